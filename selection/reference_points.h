// Reference points of mesh elements, object space, single precision: a vertex's position, an
// edge's midpoint (half the sum of its ends) and a face's centre (the sum of its corners in
// corner order times 1 / degree). Shared by the geometric and symmetry selections.
#pragma once

#include "mesh_reads.h"

#include "host/mesh/mnmesh.h"

namespace selection_detail {

// Each returns false, leaving `out` unchanged, when the element has no point: an index outside the
// mesh, an edge without two ends (a dead edge), a face without corners (a dead face).
inline bool VertexPoint(const MNMesh& m, int v, Point3& out) {
    if (!ValidVert(m, v)) return false;
    out = m.P(v);
    return true;
}

inline bool EdgeMidpoint(const MNMesh& m, int e, Point3& out) {
    if (!ValidEdge(m, e)) return false;
    const MNEdge& ed = *m.E(e);
    if (!ValidVert(m, ed.v1) || !ValidVert(m, ed.v2)) return false;
    out = (m.P(ed.v1) + m.P(ed.v2)) * 0.5f;
    return true;
}

inline bool FaceCentre(const MNMesh& m, int f, Point3& out) {
    if (!ValidFace(m, f)) return false;
    const MNFace& fc = *m.F(f);
    if (fc.deg <= 0 || fc.vtx.Count() < fc.deg) return false;
    Point3 sum(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < fc.deg; ++k) {
        if (!ValidVert(m, fc.vtx[k])) return false;
        sum += m.P(fc.vtx[k]);
    }
    out = sum * (1.0f / static_cast<float>(fc.deg));
    return true;
}

// The point of element i at `level`: 1 vertex, 2 edge, any other level a face.
inline bool ReferencePoint(const MNMesh& m, int level, int i, Point3& out) {
    if (level == 1) return VertexPoint(m, i, out);
    if (level == 2) return EdgeMidpoint(m, i, out);
    return FaceCentre(m, i, out);
}

// The element count of the set ReferencePoint works on at `level` (a face set at any level but
// 1 and 2).
inline int ReferenceCount(const MNMesh& m, int level) {
    return level == 1 ? m.numv : (level == 2 ? m.nume : m.numf);
}

}  // namespace selection_detail
