// Loop end and corner builders: the six-sided faces beside a loop's end rebuilt into quads, the
// face at a loop's corner rebuilt around a new centre vertex, and the loop-wide forms that prepare
// corners or ends and run the single builders through script text.
//
// Each builder is a fixed recipe of the toolkit's topology operations, steered by selection
// algebra; it reads every count, list and flag back from the mesh after each operation. A step
// that finds nothing to work on (no side to divide, no edge between the rebuilt pieces) ends the
// face's recipe, or the whole recipe, without touching anything else of the mesh. The helper
// vertices a recipe leaves between two edges are removed at its end; corners of the rebuilt face
// that were already between two edges before (an open border's corners) stay.
#include <utility>
#include <vector>

#include "loops.h"
#include "recipe.h"

#include "host/script/value.h"

using namespace loops_detail;

namespace {

// First division of the side opposite a loop's end (single precision, bit pattern 0x3f2d82d7);
// the longer piece is then halved, which places the two cuts near the thirds of the side.
constexpr float kEndFirstCut = 0.6777777f;

// Face-selection write of an empty set: the end of each face's recipe.
void ClearFaceSelection(const PolyEditTarget& t) { SelectionWriteBack(t, 3, BitArray(t.mesh->numf)); }

// The loop-end recipe on six-sided face k, whose corners in `inputVerts` are the loop's end.
void RebuildLoopEnd(const PolyEditTarget& t, int k, const BitArray& inputVerts) {
    MNMesh& m = *t.mesh;
    SelectionWriteBack(t, 3, SetOf(m.numf, {k}));

    // The side of face k that touches neither the input corners nor their neighbours: with the
    // two ends of one side as input, the side opposite it.
    const BitArray A = IntersectSelections(GetFaceVerts(m, k), inputVerts);
    const BitArray FE = GetFaceEdges(m, k);
    const BitArray B = EdgesToVerts(m, VertsToEdges(m, A));
    const BitArray D = SubtractSelection(FE, VertsToEdges(m, B));
    const int opposite = Lowest(D);
    if (opposite < 0) {
        ClearFaceSelection(t);
        return;
    }

    // Corners that already sit between two edges (on an open border, say) are the mesh's own and
    // are kept when the recipe drops its helper vertices at the end.
    const BitArray ownTwoEdged = WithEdgeCount(m, GetFaceVerts(m, k), 2);

    // Two cuts on the opposite side: one at kEndFirstCut, one halving the longer piece.
    const int r = DivideEdgeAt(t, opposite, kEndFirstCut);
    const int piece = LongerPiece(m, r);
    const int s = piece >= 0 ? DivideEdgeAt(t, piece, 0.5f) : -1;
    if (r < 0 || s < 0) {
        ClearFaceSelection(t);
        return;
    }

    // Cut the face from the input corners to the two new vertices and merge the middle again.
    const BitArray NV = SetOf(m.numv, {r, s});
    const BitArray P = CombineSelections(NV, A);
    ConnectVertsOp(t, P);
    RemoveEdgesOp(t, EdgesInside(m, P));

    // Connect the two cuts between the pieces (they are the selected faces now).
    const BitArray NVS = ConnectEdgesOp(t, EdgesBetween(m, CurrentSelection(m, 3)));

    // The vertices joined to r or s: the two ends of the divided side come first.
    const BitArray W = SubtractSelection(EdgesToVerts(m, VertsToEdges(m, NV)), NV);
    const int a = Lowest(W);
    const int b = NextAfter(W, a);
    if (a < 0 || b < 0) {
        ClearFaceSelection(t);
        return;
    }
    BitArray toA = NVS;
    SetGrowing(toA, a, m.numv);
    ConnectVertsOp(t, toA);
    BitArray toB = NVS;
    SetGrowing(toB, b, m.numv);
    ConnectVertsOp(t, toB);

    // Merge what lies between the side's ends, the connection and the cuts, then drop the
    // vertices of the rebuilt pieces that are left between two edges.
    const BitArray Y = CombineSelections(CombineSelections(W, NVS), NV);
    RemoveEdgesOp(t, EdgesInside(m, Y));
    RemoveVertsOp(t, SubtractSelection(WithEdgeCount(m, FacesToVerts(m, CurrentSelection(m, 3)), 2), ownTwoEdged));
    ClearFaceSelection(t);
}

}  // namespace

Value* MeshWBuildEnd(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int savedLevel = SaveModifierLevel(t);

    BitArray ES, VS;
    if (m.selLevel == 2) {
        ES = CurrentSelection(m, 2);
        VS = EdgesToVerts(m, ES);
    } else {
        VS = CurrentSelection(m, 1);
        ES = ConvertSelectionStrict(1, 2, m, VS);
    }
    // Faces beside the input edges, by their numbers before any change; faces made on the way
    // are not visited.
    const BitArray F = EdgesToFaces(m, ES);
    const int faceCount = m.numf;
    for (int k = Lowest(F); k >= 0 && k < faceCount; k = NextAfter(F, k)) {
        if (!LiveFace(m, k) || m.F(k)->deg != 6) continue;
        RebuildLoopEnd(t, k, VS);
    }

    FinishRecipe(t, savedLevel);
    return &ok;
}

Value* MeshWBuildCorner(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int savedLevel = SaveModifierLevel(t);

    const BitArray SV = CurrentSelection(m, 1);
    if (SV.NumberSet() != 2) return &ok;
    const int a = Lowest(SV);
    const int b = NextAfter(SV, a);
    const BitArray S = IntersectSelections(GetVertFaces(m, a), GetVertFaces(m, b));
    if (S.NumberSet() != 1) return &undefined;
    SelectionWriteBack(t, 3, S);

    // N: the corners of the shared face away from a and b; M: its sides away from them.
    const BitArray R = FacesToEdges(m, S);
    const BitArray Q = VertsToEdges(m, SV);
    const BitArray P = EdgesToVerts(m, Q);
    const BitArray O = FacesToVerts(m, S);
    const BitArray N = SubtractSelection(O, P);
    const BitArray M = SubtractSelection(R, Q);
    // The face's own corners between two edges are kept when the helper vertices are dropped.
    const BitArray ownTwoEdged = WithEdgeCount(m, O, 2);

    // Halve the far sides (edges made by the divisions are not visited) and cut the face from
    // their middles to a and b.
    BitArray L(m.numv);
    const int edgeCount = m.nume;
    for (int k = Lowest(M); k >= 0 && k < edgeCount; k = NextAfter(M, k))
        SetGrowing(L, DivideEdgeAt(t, k, 0.5f), m.numv);
    ConnectVertsOp(t, CombineSelections(L, SV));

    // Keep only the middle pieces' diagonal: remove the cuts that do not lie between two of the
    // faces bounded by cuts alone.
    const BitArray CE = EdgesBetween(m, CurrentSelection(m, 3));
    const BitArray H = ConvertSelectionStrict(2, 3, m, CE);
    SelectionWriteBack(t, 3, H);
    RemoveEdgesOp(t, SubtractSelection(CE, ConvertSelectionStrict(3, 2, m, H)));

    // The centre vertex halves the edge left between the selected pieces.
    const int centreEdge = Lowest(EdgesBetween(m, CurrentSelection(m, 3)));
    const int c = centreEdge >= 0 ? DivideEdgeAt(t, centreEdge, 0.5f) : -1;
    if (c < 0) {
        ClearFaceSelection(t);
        FinishRecipe(t, savedLevel);
        return &ok;
    }

    // Join the centre to a and b (where not joined yet) and to the far corners, then remove its
    // other spokes and the vertices left between two edges.
    BitArray LL = SubtractSelection(SV, EdgesToVerts(m, GetVertEdges(m, c)));
    SetGrowing(LL, c, m.numv);
    ConnectVertsOp(t, LL);
    BitArray LN = N;
    SetGrowing(LN, c, m.numv);
    ConnectVertsOp(t, LN);

    const BitArray spokes = GetVertEdges(m, c);
    BitArray NB2 = SubtractSelection(SubtractSelection(EdgesToVerts(m, spokes), SV), N);
    if (c < NB2.GetSize()) NB2.Clear(c);
    RemoveEdgesOp(t, IntersectSelections(spokes, VertsToEdges(m, NB2)));
    RemoveVertsOp(t, SubtractSelection(WithEdgeCount(m, FacesToVerts(m, GetVertFaces(m, c)), 2), ownTwoEdged));

    ClearFaceSelection(t);
    FinishRecipe(t, savedLevel);
    return &ok;
}

Value* MeshWBuildCornerLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useExisting = ArgBool(args, count, 0, "MeshWBuildCornerLoop");
    MNMesh& m = *t.mesh;
    if (m.selLevel != 2) return &undefined;

    if (!useExisting) {
        // A new loop through the middles of the selected edges.
        const BitArray SE = CurrentSelection(m, 2);
        const int edgeCount = m.nume;
        SelectionWriteBack(t, 2, BitArray(edgeCount));
        BitArray L(m.numv);
        for (int i = Lowest(SE); i >= 0 && i < edgeCount; i = NextAfter(SE, i))
            SetGrowing(L, DivideEdgeAt(t, i, 0.5f), m.numv);
        ConnectVertsOp(t, L);
    }

    // The selected edges between a triangle and a five-sided face are the corners: record their
    // end vertices and remove them all at once.
    const BitArray SE2 = CurrentSelection(m, 2);
    BitArray T(m.nume);
    std::vector<std::pair<int, int>> corners;
    for (int i = Lowest(SE2); i >= 0 && i < m.nume; i = NextAfter(SE2, i)) {
        if (!LiveEdge(m, i)) continue;
        const MNEdge& ed = *m.E(i);
        if (!LiveFace(m, ed.f1) || !LiveFace(m, ed.f2)) continue;
        const int d1 = m.F(ed.f1)->deg;
        const int d2 = m.F(ed.f2)->deg;
        if ((d1 == 3 && d2 == 5) || (d1 == 5 && d2 == 3)) {
            T.Set(i);
            corners.emplace_back(ed.v1, ed.v2);
        }
    }
    RemoveEdgesOp(t, T);

    // One corner build per recorded pair, with the pair as the vertex selection. Numbers that an
    // earlier build's removals took past the end of the mesh are skipped.
    for (const auto& pair : corners) {
        if (pair.first >= m.numv || pair.second >= m.numv) continue;
        SelectionWriteBack(t, 1, SetOf(m.numv, {pair.first, pair.second}));
        RunScriptText("MeshWBuildCorner()");
    }
    return &ok;
}

Value* MeshWBuildEndLoops(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    if (m.selLevel != 2) return &undefined;

    // Two new loops across the selected edges: two segments, no pinch, no slide.
    if (t.isModifier) {
        RunScriptText("(modpanel.getcurrentobject()).connectEdgeSegments = 2");
        RunScriptText(
            "try((modpanel.getcurrentobject()).connectEdgePinch = 0 ; "
            "(modpanel.getcurrentobject()).connectEdgeSlide = 0)catch()");
        if (t.epolyMod) t.epolyMod->ModifierButtonOp(kModOpConnectEdge);
    } else {
        RunScriptText("$.connectEdgeSegments = 2");
        RunScriptText("try($.connectEdgePinch = 0 ; $.connectEdgeSlide = 0)catch()");
        RunScriptText("$.EditablePoly.ConnectEdges ()");
    }

    // The loops' ends: the edges between two new-loop vertices that have three edges each.
    const BitArray SV = EdgesToVerts(m, CurrentSelection(m, 2));
    const BitArray ends = ConvertSelectionStrict(1, 2, m, WithEdgeCount(m, SV, 3));
    SelectionWriteBack(t, 2, ends);
    if (!ends.IsEmpty()) RunScriptText("MeshWBuildEnd()");
    return &ok;
}
