// Patch generators: stars and crosses about random faces, chaos of single edges, tatters of
// growing vertex patches, and the simplifier that avoids what its previous call merged.
#include <cstdint>

#include "frame.h"
#include "generator.h"
#include "local_sets.h"
#include "tool_state.h"
#include "toolkit.h"
#include "topology.h"

#include "host/core/random.h"
#include "host/scene/poly.h"
#include "host/script/value.h"

using namespace topology_detail;

namespace {

// The edges that the previous MeshWTopoSimplify call left inside its merged faces; kept between
// calls, never cleared, empty when the library loads.
BitArray SimplifyProtectedEdges;

ToolStateResetRegistrar resetSimplify([] { SimplifyProtectedEdges = BitArray(); });

// The face-seeded pattern step of the star and the cross: A taken into R, its faces into U, their
// sides into K.
void TakeFacePattern(const FaceSides& m, const Local& A, BitArray& R, BitArray& K, BitArray& U) {
    SetAll(R, A);
    const Local FA = FacesOfEdges(m.Mesh(), A);
    SetAll(K, SidesOfFaces(m, FA));
    SetAll(U, FA);
}

// Tatter's vertex candidates: the selected vertices, the ends of the selected edges or the
// corners of the selected faces (touching, not strict); all at object level.
BitArray TouchedVerts(const MNMesh& m, bool useSelection) {
    if (!useSelection) return AllOf(m.numv);
    switch (m.selLevel) {
        case 1: return CurrentSelection(m, 1);
        case 2: return EdgesToVerts(m, CurrentSelection(m, 2));
        case 3: return FacesToVerts(m, CurrentSelection(m, 3));
        default: return AllOf(m.numv);
    }
}

// One step of vertex growth (GrowSelection at vertex level) on a local set: the other end of
// every edge with exactly one end in the set is added.
Local GrowVerts(const MNMesh& m, const EdgeIncidence& around, const Local& P) {
    Local out = P;
    for (int v : P)
        around.ForEachAt(v, [&](int e) {
            const MNEdge& ed = *m.E(e);
            out.push_back(ed.OtherVert(v));
        });
    Local inside;
    for (int x : out)
        if (ValidVert(m, x)) inside.push_back(x);
    Normalize(inside);
    return inside;
}

// One step of face growth (GrowSelection at face level) on a local set: every face with a
// corner among the set's corners is added.
Local GrowFaces(const MNMesh& m, const Local& F) { return Plus(F, FacesOfVerts(m, CornersOfFaces(m, F))); }

// The relaxation sweeps of a relax level: 2, 6, 12, 24 for 1 to 4, any other level as is.
int SweepsOf(int relaxLevel) {
    switch (relaxLevel) {
        case 1: return 2;
        case 2: return 6;
        case 3: return 12;
        case 4: return 24;
        default: return relaxLevel;
    }
}

}  // namespace

Value* MeshWTopoStar(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoStar");
    PutRecords(t, {Record::kEdgeSelection, Record::kVertices});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray C = FaceCandidates(m, useSelection);
    const BitArray EC = FacesToEdges(m, C);
    const EdgeStrips rings(m, EdgeStrips::kRings);
    BitArray R(m.nume), K(m.nume), U(m.numf);
    const FaceSides sides(m);
    VisitPermutation(gen, C, [&](int f) {
        if (U[f]) return;
        // Rule: f's sides and the ring edges one step beyond them (the far sides of the faces
        // across f's sides), among the candidates' sides.
        const Local E = SidesOfFaces(sides, {f});
        TakeFacePattern(sides, In(NotIn(rings.OnStripsOf(E, FaceBand(sides, E)), K), EC), R, K, U);
    }, sides.FaceAhead());
    WriteSelection(t, 3, EdgesToFaces(m, R));
    RemoveEdges(t, R);
    RelaxSelectedFaces(t, 1);
    return &ok;
}

Value* MeshWTopoCross(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoCross");
    PutRecords(t, {Record::kEdgeSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray C = FaceCandidates(m, useSelection);
    const BitArray EC = FacesToEdges(m, C);
    BitArray R(m.nume), K(m.nume), U(m.numf);
    const FaceSides sides(m);
    VisitPermutation(gen, C, [&](int f) {
        if (U[f]) return;
        // Rule: f's free sides among the candidates' sides.
        TakeFacePattern(sides, In(NotIn(SidesOfFaces(sides, {f}), K), EC), R, K, U);
    }, sides.FaceAhead());
    RemoveEdges(t, R);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoChaos(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoChaos");
    PutRecords(t, {Record::kVertSelection, Record::kEdgeSelection, Record::kVertices});
    Random gen;
    MNMesh& m = *t.mesh;
    const BitArray C = SubtractSelection(EdgeCandidates(m, useSelection, AtObjectLevel::kAll), GetOpenEdges(m));
    WriteSelection(t, 3, EdgesToFaces(m, C));
    BitArray R(m.nume), K(m.nume);
    const FaceSides sides(m);
    VisitPermutation(gen, C, [&](int e) {
        if (K[e]) return;
        // Rule: e alone, blocking its faces' sides.
        R.Set(e);
        SetAll(K, FaceBand(sides, {e}));
    }, sides.EdgeAhead());
    TwoEdgeCleanUp W(m, EdgesToVerts(m, R));
    RemoveEdges(t, R);
    W.Run(t);
    RelaxVertices(m, SelectedFaceCornersOffBorder(m), 4, t.isModifier, t.epolyMod);
    // The merged faces tessellated by edge.
    if (t.isModifier) {
        t.epolyMod->SetModifierSelectionLevel(4);
        RunScriptText(
            "cursel = modpanel.getcurrentobject(); cursel.SetOperation #Tessellate; cursel.tessellateByFace = 0; "
            "cursel.Commit()");
    } else {
        t.epoly->NotifyPolyChanged(2);
        RunScriptText("$.tesselateBy = 0; $.EditablePoly.tessellate #Face");
        t.epoly->RefreshPolyObject();
    }
    return &ok;
}

Value* MeshWTopoTatter(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const char* fn = "MeshWTopoTatter";
    const bool useSelection = ArgBool(args, count, 0, fn);
    const int size = ArgInt(args, count, 1, fn);
    const int sizeSteps = ArgInt(args, count, 2, fn);
    const int sweeps = SweepsOf(ArgInt(args, count, 3, fn));
    PutRecords(t, {Record::kEdgeSelection, Record::kVertSelection, Record::kVertices});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray C = TouchedVerts(m, useSelection);
    const EdgeIncidence around(m);
    BitArray R(m.nume), K(m.nume), U(m.numv);
    int64_t L = 0;  // the size step: 0, 1, ..., sizeSteps - 1 over the passes
    const FaceSides sides(m, true);
    InterruptCheck interrupt;
    VisitPermutation(gen, C, [&](int v) {
        if (!U[v]) {
            // Rule: the patch grown from v, (size - 1) + L steps (no further once it stops
            // growing), limited to the candidates; its edges not yet blocked are removed.
            Local P{v};
            for (int64_t n = static_cast<int64_t>(size) - 1 + L; n > 0; --n) {
                interrupt.Step(static_cast<int64_t>(P.size()));
                const Local grown = GrowVerts(m, around, P);
                if (grown == P) break;
                P = grown;
            }
            P = In(P, C);
            const Local F = GrowFaces(m, FacesOfVerts(m, P));
            const Local A = NotIn(EdgesOfVerts(sides, P), K);
            SetAll(K, SidesOfFaces(sides, F));
            SetAll(R, A);
            SetAll(U, CornersOfFaces(m, F));
        }
        L = L == static_cast<int64_t>(sizeSteps) - 1 ? 0 : L + 1;
    });
    WriteSelection(t, 3, EdgesToFaces(m, R));
    RemoveEdges(t, R);
    RelaxSelectedFaces(t, sweeps);
    return &ok;
}

Value* MeshWTopoSimplify(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoSimplify");
    const bool removeVerts = ArgBool(args, count, 1, "MeshWTopoSimplify");
    PutRecords(t, {Record::kEdgeSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    // Seeds: ceil(numv / 14) draws (a draw, then another while the count is below numv / 14).
    BitArray D(m.numv);
    const double x = static_cast<double>(m.numv) * 0.07142857142857142;
    if (x > 0)
        for (int i = 0; i < x; ++i) D.Set(Draw(gen, m.numv));
    if (useSelection) {
        BitArray limit;  // object level: an empty set of length 0
        if (m.selLevel >= 1 && m.selLevel <= 3) limit = TouchedVerts(m, true);
        D = IntersectSelections(D, limit);
    }
    // The edges of the seeds, less those inside the faces the previous call merged; a stored set
    // of another length never reaches past this mesh's edges.
    BitArray E = VertsToEdges(m, D);
    if (!SimplifyProtectedEdges.IsEmpty()) E = CutToCount(SubtractSelection(E, SimplifyProtectedEdges), m.nume);
    const BitArray W = EdgesToVerts(m, E);
    TwoEdgeCleanUp cleanUp(m, W);
    WriteSelection(t, 3, VertsToFaces(m, W));
    RemoveEdges(t, E);
    SimplifyProtectedEdges = FacesToEdges(m, CurrentSelection(m, 3));
    WriteSelection(t, 3, BitArray(m.numf));
    if (removeVerts) cleanUp.Run(t);
    FinishGenerator(t, false);
    return &ok;
}
