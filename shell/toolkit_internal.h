// Small helpers shared by the toolkit's own source files.
#pragma once

#include "mesh_reads.h"

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

namespace shell_detail {

// Add the stored neighbours of one element to `out`; indices outside `out` are skipped.
inline void AddCorners(const MNFace& f, BitArray& out) {
    for (int k = 0, n = CornerCount(f); k < n; ++k) out.SetIfInside(f.vtx[k]);
}
inline void AddSides(const MNFace& f, BitArray& out) {
    for (int k = 0, n = SideCount(f); k < n; ++k) out.SetIfInside(f.edg[k]);
}
inline void AddEnds(const MNEdge& e, BitArray& out) {
    out.SetIfInside(e.v1);
    out.SetIfInside(e.v2);
}
inline void AddFaces(const MNEdge& e, BitArray& out) {
    out.SetIfInside(e.f1);
    if (e.f2 != -1) out.SetIfInside(e.f2);
}
inline void AddListed(const Tab<int>* list, BitArray& out) {
    if (list)
        for (int k = 0; k < list->Count(); ++k) out.SetIfInside((*list)[k]);
}

// Whether a corner of `f` (an end of `e`) is set in `verts`.
inline bool AnyCornerIn(const MNFace& f, const BitArray& verts) {
    for (int k = 0, n = CornerCount(f); k < n; ++k)
        if (verts.Test(f.vtx[k])) return true;
    return false;
}
inline bool AnyEndIn(const MNEdge& e, const BitArray& verts) { return verts.Test(e.v1) || verts.Test(e.v2); }

// Sets MN_SEL on every element of `level` (1-3) whose bit is set in `sel` and clears it on the
// others, also beyond the end of `sel`; other levels write nothing. No record, no notice.
void WriteSelectedFlags(MNMesh& mesh, int level, const BitArray& sel);

}  // namespace shell_detail
