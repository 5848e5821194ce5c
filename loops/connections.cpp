// Connecting and inserting: cutting edges and connecting the cuts. Two selected vertices joined
// across the band of faces between them, the selected edges (or their rings) cut near their
// middles at random and connected, vertices inserted evenly into the selected edges, and one step
// of the paint-connect tool, whose result the calling script hands back on its next call.
#include <algorithm>
#include <cstdint>
#include <string>

#include "loops.h"
#include "recipe.h"

#include "host/core/random.h"
#include "host/script/value.h"

using namespace loops_detail;

namespace {

// First cut of a double paint cut (single precision, bit pattern 0x3eaaaa3b); the longer piece
// is then halved.
constexpr float kPaintFirstCut = 0.33333f;

// The set faces that have exactly `degree` sides.
BitArray FacesOfDegree(const MNMesh& m, const BitArray& faces, int degree) {
    BitArray out = faces;
    for (int f = Lowest(out); f >= 0; f = NextAfter(out, f))
        if (!LiveFace(m, f) || m.F(f)->deg != degree) out.Clear(f);
    return out;
}

// A draw of the generator divided by one more than its maximum, in single precision, kept below
// 1 (the largest draws round up to 1 in single precision).
float UnitDraw(Random& rng) {
    const float r = static_cast<float>(rng.rand()) / (static_cast<float>(Random::s_rand_max) + 1.0f);
    return r < 1.0f ? r : 0.99999994f;
}

// The fraction of a random cut: from 0.5 + spread (at r = 0) towards 0.5 - spread, in single
// precision. A spread beyond half the edge is taken as half (sign kept), so the cut never leaves
// the edge; within that range the fraction is the formula's own.
float RandomCutFraction(float spread, float r) {
    const float s = std::max(-0.5f, std::min(0.5f, spread));
    const float hi = 0.5f + s;
    const float lo = 0.5f - s;
    return hi + r * (lo - hi);
}

}  // namespace

Value* MeshWDistanceConnect(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int savedLevel = SaveModifierLevel(t);
    const int level = m.selLevel;
    if (level != 1 && level != 2) return &undefined;

    if (level == 2) {
        // Two selected edges: their middles become the two vertices (each division selects its
        // new vertex).
        SelectionWriteBack(t, 1, BitArray(m.numv));
        const BitArray SE = CurrentSelection(m, 2);
        if (SE.NumberSet() != 2) return &undefined;
        const int edgeCount = m.nume;
        for (int i = Lowest(SE); i >= 0 && i < edgeCount; i = NextAfter(SE, i)) DivideEdgeAt(t, i, 0.5f);
    }

    const BitArray SV = CurrentSelection(m, 1);
    if (SV.NumberSet() != 2) return &undefined;
    const int a = Lowest(SV);
    const int b = NextAfter(SV, a);

    // The rings leaving the five-sided faces around a (away from a's own edges and their
    // neighbours) cross the rings leaving those around b at the edges to cut.
    const BitArray G = GrowSelection(2, m, VertsToEdges(m, SV));
    BitArray RA = SubtractSelection(FacesToEdges(m, FacesOfDegree(m, GetVertFaces(m, a), 5)), G);
    m.SelectEdgeRing(RA);
    BitArray RB = FacesToEdges(m, FacesOfDegree(m, GetVertFaces(m, b), 5));
    m.SelectEdgeRing(RB);
    const BitArray X = IntersectSelections(RA, RB);

    BitArray NV(m.numv);
    const int edgeCount = m.nume;
    for (int k = Lowest(X); k >= 0 && k < edgeCount; k = NextAfter(X, k))
        SetGrowing(NV, DivideEdgeAt(t, k, 0.5f), m.numv);
    SetGrowing(NV, a, m.numv);
    SetGrowing(NV, b, m.numv);

    SelectionWriteBack(t, 2, BitArray(m.nume));
    SelectionWriteBack(t, 1, BitArray(m.numv));
    ConnectVertsOp(t, NV);

    FinishRecipe(t, savedLevel);
    return &ok;
}

Value* MeshWRandomConnect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int savedLevel = SaveModifierLevel(t);
    const char* fn = "MeshWRandomConnect";
    const float spread = ArgFloat(args, count, 0, fn);
    const bool ring = ArgBool(args, count, 1, fn);
    const bool ring2 = ArgBool(args, count, 2, fn);
    Random rng;

    if (m.selLevel == 2) {
        BitArray SE = CurrentSelection(m, 2);
        if (ring || ring2) m.SelectEdgeRing(SE);
        SelectionWriteBack(t, 2, BitArray(m.nume));

        // One draw per cut edge, in edge order; edges made by the cuts are not visited.
        BitArray NV(m.numv);
        const int edgeCount = m.nume;
        for (int i = Lowest(SE); i >= 0 && i < edgeCount; i = NextAfter(SE, i)) {
            const float f = RandomCutFraction(spread, UnitDraw(rng));
            SetGrowing(NV, DivideEdgeAt(t, i, f), m.numv);
        }
        ConnectVertsOp(t, NV);
    }

    FinishRecipe(t, savedLevel);
    return &ok;
}

Value* MeshWInsertVert(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int inserts = ArgInt(args, count, 0, "MeshWInsertVert");
    MNMesh& m = *t.mesh;
    if (m.selLevel != 2) return &ok;

    const BitArray SE = CurrentSelection(m, 2);
    // Every insertion adds a vertex and an edge: refuse, before anything changes, a count whose
    // new elements would not fit the mesh's indices.
    if (inserts > 0) {
        int64_t cut = 0;
        SE.ForEachSetBelow(m.nume, [&](int) { ++cut; });
        const int64_t added = cut * static_cast<int64_t>(inserts);
        const int64_t room = static_cast<int64_t>(INT32_MAX) - std::max(m.numv, m.nume);
        if (added > room)
            throw ScriptError("MeshWInsertVert: " + std::to_string(inserts) + " vertices on each of " +
                              std::to_string(cut) + " edges would be more than a mesh can hold");
    }
    SelectionWriteBack(t, 1, BitArray(m.numv));

    // Each selected edge gets `inserts` vertices at 1/(n+1), 2/(n+1), ...: the fractions
    // 1/(n+1), 1/n, ..., 1/2, each applied to the longer piece left by the previous cut. Edges
    // made by the divisions are not visited.
    // Each division is a host operation with its own record, so an interrupt between two of
    // them leaves everything done so far in the hold.
    const int edgeCount = m.nume;
    if (inserts > 0) {
        InterruptCheck interrupt;
        for (int i = Lowest(SE); i >= 0 && i < edgeCount; i = NextAfter(SE, i)) {
            int e = i;
            for (int64_t k = static_cast<int64_t>(inserts) + 1; k >= 2 && e >= 0; --k) {
                interrupt.Now();
                const int v = DivideEdgeAt(t, e, static_cast<float>(1.0 / static_cast<double>(k)));
                e = LongerPiece(m, v);
            }
        }
    }

    // The object is left at vertex level.
    if (t.isModifier) {
        if (t.epolyMod) t.epolyMod->SetModifierSelectionLevel(1);
    } else if (t.epoly) {
        t.epoly->SetPolySelectionLevel(1);
        t.epoly->RefreshPolyObject();
    }
    return &ok;
}

Value* MeshWPaintConnect(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const char* fn = "MeshWPaintConnect";
    const bool doubleCut = ArgBool(args, count, 0, fn);
    MNMesh& m = *t.mesh;
    const int edgeCount = m.nume;
    // The previous step's result, a BitArray (another type is the host's conversion error), cut
    // to the edge count.
    const BitArray previous = ArgBitArrayCut(args, count, 1, edgeCount, fn);

    const BitArray SV = CurrentSelection(m, 1);
    const BitArray fresh = SubtractSelection(CurrentSelection(m, 2), previous);
    if (m.selLevel != 2 || fresh.IsEmpty()) return SetResult(BitArray(edgeCount));

    // Cut the lowest newly selected edge, once in the middle or twice, and connect the cut with
    // the selected vertices (the previous step's cut).
    const int i = Lowest(fresh);
    BitArray cut;
    if (doubleCut) {
        const int r = DivideEdgeAt(t, i, kPaintFirstCut);
        if (r < 0) return SetResult(BitArray(edgeCount));
        const int piece = LongerPiece(m, r);
        const int s = piece >= 0 ? DivideEdgeAt(t, piece, 0.5f) : -1;
        cut = SetOf(m.numv, {r, s});
        const BitArray P = CombineSelections(SV, cut);
        ConnectVertsOp(t, P);
        RemoveEdgesOp(t, EdgesInside(m, P));
    } else {
        const int g = DivideEdgeAt(t, i, 0.5f);
        if (g < 0) return SetResult(BitArray(edgeCount));
        cut = SetOf(m.numv, {g});
        ConnectVertsOp(t, CombineSelections(SV, cut));
    }

    // The cut becomes the vertex selection and the edges at it the edge selection.
    const BitArray out = VertsToEdges(m, cut);
    if (t.isModifier) {
        if (t.epolyMod) {
            t.epolyMod->SetModifierSelection(1, cut, nullptr);
            t.epolyMod->SetModifierSelection(2, out, nullptr);
            t.epolyMod->RefreshPolyModifier();
        }
    } else {
        RecordDirectSelectionWrite(t, 1);
        RecordDirectSelectionWrite(t, 2);
        m.VertexSelect(cut);
        m.EdgeSelect(out);
        if (t.epoly) t.epoly->NotifyPolyChanged(kPolyPartSelection);
    }
    return SetResult(out);
}
