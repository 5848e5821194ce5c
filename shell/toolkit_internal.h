// Small helpers shared by the toolkit's own source files.
#pragma once

#include <algorithm>
#include <utility>

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

namespace toolkit_detail {

// Bit i of `s`, clear beyond its end.
inline bool Bit(const BitArray& s, int i) { return s.Test(i); }

// Sets (clears) bit i when it lies inside `s`.
inline void SetIn(BitArray& s, int i) { s.SetIfInside(i); }
inline void ClearIn(BitArray& s, int i) { s.ClearIfInside(i); }

// Calls f(i) for every set bit i of `s` below `limit`, in increasing order.
template <typename F>
void ForEachSet(const BitArray& s, int limit, F&& f) {
    s.ForEachSetBelow(limit, std::forward<F>(f));
}

inline int VertCount(const MNMesh& m) { return std::max(0, m.numv); }
inline int EdgeCount(const MNMesh& m) { return std::max(0, m.nume); }
inline int FaceCount(const MNMesh& m) { return std::max(0, m.numf); }

inline bool ValidVert(const MNMesh& m, int i) { return i >= 0 && i < m.numv && i < static_cast<int>(m.v.size()); }
inline bool ValidEdge(const MNMesh& m, int i) { return i >= 0 && i < m.nume && i < static_cast<int>(m.e.size()); }
inline bool ValidFace(const MNMesh& m, int i) { return i >= 0 && i < m.numf && i < static_cast<int>(m.f.size()); }

// The vertex's incident edge and face lists; empty when the lists are not built.
inline const Tab<int>* VertEdgeList(const MNMesh& m, int v) {
    return (ValidVert(m, v) && v < static_cast<int>(m.vedg.size())) ? &m.vedg[static_cast<size_t>(v)] : nullptr;
}
inline const Tab<int>* VertFaceList(const MNMesh& m, int v) {
    return (ValidVert(m, v) && v < static_cast<int>(m.vfac.size())) ? &m.vfac[static_cast<size_t>(v)] : nullptr;
}

// Degree of a face, 0 for an index outside the mesh.
inline int FaceDegree(const MNMesh& m, int f) { return ValidFace(m, f) ? m.f[static_cast<size_t>(f)].deg : 0; }

// Corners and sides of a face, bounded by both the degree and the stored lists.
inline int CornerCount(const MNFace& f) { return std::max(0, std::min(f.deg, f.vtx.Count())); }
inline int SideCount(const MNFace& f) { return std::max(0, std::min(f.deg, f.edg.Count())); }

// Add the stored neighbours of one element to `out`; indices outside `out` are skipped.
inline void AddCorners(const MNFace& f, BitArray& out) {
    for (int k = 0, n = CornerCount(f); k < n; ++k) SetIn(out, f.vtx[k]);
}
inline void AddSides(const MNFace& f, BitArray& out) {
    for (int k = 0, n = SideCount(f); k < n; ++k) SetIn(out, f.edg[k]);
}
inline void AddEnds(const MNEdge& e, BitArray& out) {
    SetIn(out, e.v1);
    SetIn(out, e.v2);
}
inline void AddFaces(const MNEdge& e, BitArray& out) {
    SetIn(out, e.f1);
    if (e.f2 != -1) SetIn(out, e.f2);
}
inline void AddListed(const Tab<int>* list, BitArray& out) {
    if (list)
        for (int k = 0; k < list->Count(); ++k) SetIn(out, (*list)[k]);
}

// Whether a corner of `f` (an end of `e`) is set in `verts`.
inline bool AnyCornerIn(const MNFace& f, const BitArray& verts) {
    for (int k = 0, n = CornerCount(f); k < n; ++k)
        if (Bit(verts, f.vtx[k])) return true;
    return false;
}
inline bool AnyEndIn(const MNEdge& e, const BitArray& verts) { return Bit(verts, e.v1) || Bit(verts, e.v2); }

// Sets MN_SEL on every element of `level` (1-3) whose bit is set in `sel` and clears it on the
// others, also beyond the end of `sel`; other levels write nothing. No record, no notice.
void WriteSelectedFlags(MNMesh& mesh, int level, const BitArray& sel);

}  // namespace toolkit_detail
