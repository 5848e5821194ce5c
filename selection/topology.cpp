// Topological selection: faces by side count, vertices by edge count, the open edges, the edges
// between different smoothing groups, and the regions around three-edged vertices.
#include "selection.h"

#include "frame.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "toolkit.h"

namespace {

// Writes `sel` at `level`, refreshes the object and ends the tool.
Value* WriteAndRefresh(const PolyEditTarget& t, int level, const BitArray& sel) {
    SelectionWriteBack(t, level, sel);
    RefreshEditTarget(t);
    return &ok;
}

}  // namespace

Value* MeshWNumericFaces(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int n = ArgInt(args, count, 0, "MeshWNumericFaces");
    const int mode = ArgInt(args, count, 1, "MeshWNumericFaces");
    const bool within = ArgBool(args, count, 2, "MeshWNumericFaces");
    const MNMesh& m = *t.mesh;
    const int nf = LevelCount(m, 3);
    BitArray result(nf);
    for (int i = 0; i < nf && i < static_cast<int>(m.f.size()); ++i) {
        const MNFace& face = *m.F(i);
        const int d = face.deg;
        bool hit = false;
        switch (mode) {
            case 1: hit = d == n; break;
            case 2: hit = d < n; break;
            case 3: hit = d > n; break;
            case 4: hit = d != 4; break;
            default:
                // A face on the mesh border: one of its sides has no second face.
                for (int k = 0; k < face.edg.Count() && k < d && !hit; ++k) {
                    const int e = face.edg[k];
                    hit = e >= 0 && e < static_cast<int>(m.e.size()) &&
                          m.E(e)->f2 == -1;
                }
                break;
        }
        if (hit) result.Set(i);
    }
    if (within) result = IntersectSelections(result, CurrentSelection(m, 3));
    return WriteAndRefresh(t, 3, result);
}

Value* MeshWNumericVerts(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int n = ArgInt(args, count, 0, "MeshWNumericVerts");
    const int mode = ArgInt(args, count, 1, "MeshWNumericVerts");
    const bool within = ArgBool(args, count, 2, "MeshWNumericVerts");
    const MNMesh& m = *t.mesh;
    const int nv = LevelCount(m, 1);
    BitArray result(nv);
    for (int i = 0; i < nv; ++i) {
        const int v = EdgeCountAt(m, i);
        const bool hit = mode == 1 ? v == n : (mode == 2 ? v < n : v > n);
        if (hit) result.Set(i);
    }
    if (within) result = IntersectSelections(result, CurrentSelection(m, 1));
    return WriteAndRefresh(t, 1, result);
}

Value* MeshWNumericEdges(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool within = ArgBool(args, count, 0, "MeshWNumericEdges");
    const MNMesh& m = *t.mesh;
    BitArray result = GetOpenEdges(m);
    if (within) result = IntersectSelections(result, CurrentSelection(m, 2));
    return WriteAndRefresh(t, 2, result);
}

Value* MeshWGetHardEdges(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool within = ArgBool(args, count, 0, "MeshWGetHardEdges");
    const MNMesh& m = *t.mesh;
    const int ne = LevelCount(m, 2);
    BitArray result(ne);
    BitArray sel;
    if (within) sel = CurrentSelection(m, 2);
    for (int i = 0; i < ne && i < static_cast<int>(m.e.size()); ++i) {
        const MNEdge& e = *m.E(i);
        if (e.GetFlag(MN_DEAD) || e.f2 == -1) continue;
        if (within && !sel[i]) continue;
        const bool facesOk = e.f1 >= 0 && e.f1 < static_cast<int>(m.f.size()) &&
                             e.f2 >= 0 && e.f2 < static_cast<int>(m.f.size());
        if (!facesOk) continue;
        // Whole smoothing words are compared: any difference in any group makes the edge hard.
        if (m.F(e.f1)->smGroup != m.F(e.f2)->smGroup)
            result.Set(i);
    }
    return WriteAndRefresh(t, 2, result);
}

Value* MeshWSelectTops(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool within = ArgBool(args, count, 0, "MeshWSelectTops");
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    if (level >= 1 && level <= 3) {
        const BitArray open = GetOpenEdges(m);
        const int nv = LevelCount(m, 1);
        BitArray tops(nv);
        for (int i = 0; i < nv; ++i) {
            if (EdgeCountAt(m, i) == 3) tops.Set(i);
        }
        // The faces around the tops, shrunk once: a face stays only when none of its corners is
        // a corner of a face outside the set.
        const BitArray region = ShrinkSelection(3, m, VertsToFaces(m, tops));
        BitArray result;
        if (level == 1)
            result = SubtractSelection(FacesToVerts(m, region), EdgesToVerts(m, open));
        else if (level == 2)
            result = SubtractSelection(FacesToEdges(m, region), ConvertSelectionStrict(3, 2, m, region));
        else
            result = SubtractSelection(region, EdgesToFaces(m, open));
        if (within) result = IntersectSelections(result, CurrentSelection(m, level));
        SelectionWriteBack(t, level, result);
    }
    RefreshEditTarget(t);
    return &ok;
}
