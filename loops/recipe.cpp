// Steps shared by the loop-building recipes.
#include "recipe.h"

namespace loops_detail {

BitArray WithEdgeCount(const MNMesh& m, const BitArray& verts, int n) {
    BitArray out(m.numv > 0 ? m.numv : 0);
    // The set may have been made before the vertex count changed, so the scan stops at the shorter
    // of the two lengths.
    const int limit = verts.GetSize() < out.GetSize() ? verts.GetSize() : out.GetSize();
    for (int v = verts.NextSet(0); v >= 0 && v < limit; v = verts.NextSet(v + 1))
        if (const Tab<int>* list = VertEdgeList(m, v))
            if (list->Count() == n) out.Set(v);
    return out;
}

float EdgeLength(const MNMesh& m, int e) {
    if (!LiveEdge(m, e)) return 0.0f;
    const MNEdge& ed = *m.E(e);
    if (!LiveVert(m, ed.v1) || !LiveVert(m, ed.v2)) return 0.0f;
    return (m.P(ed.v1) - m.P(ed.v2)).Length();
}

int LongerPiece(const MNMesh& m, int v) {
    const Tab<int>* list = VertEdgeList(m, v);
    if (!list || list->Count() < 2) return -1;
    const int e0 = (*list)[0], e1 = (*list)[1];
    // A dead piece measures 0 and so loses to a live one of any length; lengths 2 and 3 give e1.
    return EdgeLength(m, e0) > EdgeLength(m, e1) ? e0 : e1;
}

int LowestSharedFace(const MNMesh& m, int a, int b, int* count) {
    int lowest = -1, n = 0;
    const int nl = static_cast<int>(m.vfac.size());
    // The face lists are sized apart from the vertex count, so both bounds are tested before
    // either list is read.
    if (a >= 0 && b >= 0 && a < m.numv && b < m.numv && a < nl && b < nl) {
        const Tab<int>& fa = VertFaces(m, a);
        const Tab<int>& fb = VertFaces(m, b);
        for (int i = 0; i < fa.Count(); ++i) {
            const int f = fa[i];
            if (!ValidFace(m, f)) continue;
            bool shared = false;
            for (int j = 0; j < fb.Count() && !shared; ++j) shared = fb[j] == f;
            if (!shared) continue;
            ++n;
            // List order is not relied on: lists {7, 3, 5} and {5, 7} give 5 with a count of 2.
            if (lowest < 0 || f < lowest) lowest = f;
        }
    }
    if (count) *count = n;
    return lowest;
}

BitArray EdgesBetween(const MNMesh& m, const BitArray& faces) {
    return SubtractSelection(ConvertSelectionStrict(3, 2, m, faces), GetOpenEdges(m));
}

BitArray EdgesInside(const MNMesh& m, const BitArray& verts) {
    // Going through faces drops an edge whose ends are both in the set while a neighbouring face
    // has a corner outside it.
    return ConvertSelectionStrict(3, 2, m, ConvertSelectionStrict(1, 3, m, verts));
}

}  // namespace loops_detail
