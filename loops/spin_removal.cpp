// Edge spin and loop removal: each selected inner edge turned one step inside the face its two
// faces make, and whole edge loops removed together with the vertices they leave between two
// edges.
#include <algorithm>
#include <vector>

#include "loops.h"
#include "recipe.h"
#include "restore.h"

#include "host/script/value.h"
#include "host/undo/hold.h"

using namespace loops_detail;

namespace {

// Two vertex numbers; edges are looked up again by their ends after every topology change.
struct VertPair {
    int a;
    int b;
};

// The corner after (forward) or before vertex `v` in the face's corner order, or -1.
int CornerBeside(const MNFace& face, int v, bool forward) {
    const int deg = std::min(face.deg, face.vtx.Count());
    if (deg < 3) return -1;
    const int pos = face.VertIndex(v);
    if (pos < 0 || pos >= deg) return -1;
    return face.vtx[forward ? (pos + 1) % deg : (pos + deg - 1) % deg];
}

// Removes the edges E, then those of their end vertices (made the vertex selection first) that
// the removal left with exactly two edges. An end vertex that had two edges before (a corner of
// an open border, whose open edges are never removed) keeps its place.
void RemoveLoopEdges(const PolyEditTarget& t, const BitArray& E) {
    MNMesh& m = *t.mesh;
    const BitArray VL = EdgesToVerts(m, E);
    const BitArray ownTwoEdged = WithEdgeCount(m, VL, 2);
    if (t.isModifier) {
        if (t.epolyMod) t.epolyMod->SetModifierSelection(1, VL, nullptr);
    } else {
        RecordDirectSelectionWrite(t, 1);
        m.VertexSelect(VL);
    }
    RemoveEdgesOp(t, E);
    RemoveVertsOp(t, SubtractSelection(WithEdgeCount(m, CurrentSelection(m, 1), 2), ownTwoEdged));
}

}  // namespace

Value* MeshWSpinEdge(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int savedLevel = SaveModifierLevel(t);
    const bool forward = ArgBool(args, count, 0, "MeshWSpinEdge");
    if (m.selLevel != 2) return &ok;

    if (!t.isModifier && theHold.Holding()) theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, 2));

    // The end pairs of the selected inner edges; open edges are not spun.
    const BitArray SE = CurrentSelection(m, 2);
    std::vector<VertPair> selected;
    for (int j = Lowest(SE); j >= 0 && j < m.nume; j = NextAfter(SE, j)) {
        if (!LiveEdge(m, j)) continue;
        const MNEdge& ed = *m.E(j);
        if (ed.f2 >= 0) selected.push_back({ed.v1, ed.v2});
    }

    // Each edge in turn: remove it, then connect the corners beside its two ends in the face its
    // faces merged into. A pair that no longer shares an edge, whose edge the host kept, or that
    // shares no face afterwards gets no spun edge.
    std::vector<VertPair> spun;
    for (const VertPair& pq : selected) {
        const int o = m.FindEdgeFromVertToVert(pq.a, pq.b);
        if (o < 0) continue;
        RemoveEdgesOp(t, SetOf(m.nume, {o}));
        if (m.FindEdgeFromVertToVert(pq.a, pq.b) >= 0) continue;
        const int k = LowestSharedFace(m, pq.a, pq.b);
        if (k < 0) continue;
        const MNFace& face = *m.F(k);
        const int d = CornerBeside(face, pq.a, forward);
        const int e = CornerBeside(face, pq.b, forward);
        if (d < 0 || e < 0) continue;
        ConnectVertsOp(t, SetOf(m.numv, {d, e}));
        spun.push_back({d, e});
    }

    // The spun edges become the edge selection; a connection the host did not make sets nothing.
    BitArray NS(m.nume);
    for (const VertPair& de : spun) {
        const int e = m.FindEdgeFromVertToVert(de.a, de.b);
        if (e >= 0 && e < NS.GetSize()) NS.Set(e);
    }
    if (t.isModifier) {
        if (t.epolyMod) {
            t.epolyMod->SetModifierSelection(2, NS, nullptr);
            t.epolyMod->SetModifierSelectionLevel(savedLevel);
        }
    } else {
        ApplySelection(t.node, t.epoly, m, 2, NS);
        if (t.epoly) t.epoly->RefreshPolyObject();
    }
    return &ok;
}

Value* MeshWRemoveLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int savedLevel = SaveModifierLevel(t);
    const bool noLoop = ArgBool(args, count, 0, "MeshWRemoveLoop");
    const int level = m.selLevel;

    // Records of the selections this tool writes directly into an Editable Poly's mesh.
    const bool record = !t.isModifier && theHold.Holding();
    auto put = [&](int lv) { theHold.Put(new MeshWSelectRestore(t.node, t.epoly, t.mesh, lv)); };

    if (level == 1 || level == 2) {
        if (record) {
            put(1);
            if (level == 1) put(2);
        }
        // Vertex level: the edges whose two ends are selected; edge level: the selected edges.
        BitArray E = level == 1 ? ConvertSelectionStrict(1, 2, m, CurrentSelection(m, 1)) : CurrentSelection(m, 2);
        if (!noLoop) m.SelectEdgeLoop(E);
        RemoveLoopEdges(t, E);
    } else if (level == 3) {
        if (record) {
            put(1);
            put(2);
            put(3);
        }
        // The sides of the selected faces that are not in the rings through their inner edges:
        // for a strip of quads, its two side loops.
        const BitArray FS = CurrentSelection(m, 3);
        const BitArray FE = FacesToEdges(m, FS);
        BitArray IE = ConvertSelectionStrict(3, 2, m, FS);
        m.SelectEdgeRing(IE);
        BitArray E = SubtractSelection(FE, IE);
        if (!noLoop) m.SelectEdgeLoop(E);
        RemoveLoopEdges(t, E);
        SelectionWriteBack(t, 3, BitArray(m.numf));
    }

    FinishRecipe(t, savedLevel);
    return &ok;
}
