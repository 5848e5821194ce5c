// Random merges: bricks of two quads, faces merged about a vertex, holes, and pairs of faces,
// plain or relaxed into a skin.
#include "frame.h"
#include "generator.h"
#include "local_sets.h"
#include "toolkit.h"
#include "topology.h"

#include "host/core/random.h"
#include "host/script/value.h"

using namespace topology_detail;

namespace {

// The vertex seeds of MeshWTopoBrick2: the selected vertices off the selection's rim, the
// vertices all of whose edges or faces are selected; none at object level.
BitArray InnerVertCandidates(const MNMesh& m, bool useSelection) {
    if (!useSelection) return AllOf(m.numv);
    switch (m.selLevel) {
        case 1:
            return ShrinkSelection(1, m, CurrentSelection(m, 1));
        case 2:
            return ConvertSelectionStrict(2, 1, m, CurrentSelection(m, 2));
        case 3:
            return ConvertSelectionStrict(3, 1, m, CurrentSelection(m, 3));
        default:
            return BitArray(m.numv);
    }
}

// The pairs of MeshWTopoTwos and MeshWTopoSkin: inner candidate edges in random order, each
// taken unless blocked, blocking its face band.
BitArray PairEdges(const MNMesh& m, Random& gen, bool useSelection) {
    const BitArray C = SubtractSelection(EdgeCandidates(m, useSelection, AtObjectLevel::kAll), GetOpenEdges(m));
    BitArray R(m.nume), K(m.nume);
    const FaceSides sides(m);
    VisitPermutation(gen, C, [&](int w) {
        if (K[w]) return;
        R.Set(w);
        SetAll(K, FaceBand(sides, {w}));
    }, sides.EdgeAhead());
    return R;
}

}  // namespace

Value* MeshWTopoBrick(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoBrick");
    PutRecords(t, {Record::kEdgeSelection, Record::kVertSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    // Seeds: nume draws among the edge candidates (none at object level), ascending.
    const BitArray D = IntersectSelections(DrawSeeds(gen, m.nume, m.nume),
                                           EdgeCandidates(m, useSelection, AtObjectLevel::kNone));
    BitArray R(m.nume), K(m.nume);
    const FaceSides sides(m);
    VisitInOrder(D, [&](int i) {
        if (K[i]) return;
        // Rule: faces with 7 sides together (two quads) merge; their sides block.
        const Local S = FaceBand(sides, {i});
        if (S.size() != 7) return;
        R.Set(i);
        SetAll(K, S);
    });
    RemoveWithCleanUp(t, R);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoBrick2(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoBrick2");
    PutRecords(t, {Record::kEdgeSelection, Record::kVertSelection});
    Random gen;
    const MNMesh& m = *t.mesh;
    // Seeds: numv draws among the inner vertex candidates, ascending; K holds vertices.
    const BitArray D = IntersectSelections(DrawSeeds(gen, m.numv, m.numv), InnerVertCandidates(m, useSelection));
    BitArray Q(m.numv), K(m.numv);
    const FaceSides sides(m);
    VisitInOrder(D, [&](int v) {
        if (K[v]) return;
        // Rule: faces about the vertex with 12 sides together (four quads) merge; every corner
        // of them blocks.
        const Local S = SidesOfFaces(sides, FacesOfVerts(m, {v}));
        if (S.size() != 12) return;
        Q.Set(v);
        SetAll(K, EndsOfEdges(m, S));
    });
    RemoveWithCleanUp(t, VertsToEdges(m, Q));
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoHoles(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoHoles");
    PutRecords(t, {Record::kEdgeSelection, Record::kVertices});
    Random gen;
    const MNMesh& m = *t.mesh;
    // Seeds: numv / 14 vertex draws, unblocked; rule: all their edges (among the candidates).
    BitArray R = VertsToEdges(m, DrawSeeds(gen, m.numv, m.numv / 14));
    if (useSelection) R = IntersectSelections(R, EdgeCandidates(m, true, AtObjectLevel::kNone));
    WriteSelection(t, 3, EdgesToFaces(m, R));
    RemoveEdges(t, R);
    RelaxSelectedFaces(t, 20);
    return &ok;
}

Value* MeshWTopoTwos(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoTwos");
    PutRecords(t, {Record::kEdgeSelection, Record::kVertSelection});
    Random gen;
    const BitArray R = PairEdges(*t.mesh, gen, useSelection);
    RemoveWithCleanUp(t, R);
    FinishGenerator(t, false);
    return &ok;
}

Value* MeshWTopoSkin(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool useSelection = ArgBool(args, count, 0, "MeshWTopoSkin");
    PutRecords(t, {Record::kEdgeSelection, Record::kVertSelection, Record::kVertices});
    Random gen;
    const MNMesh& m = *t.mesh;
    const BitArray R = PairEdges(m, gen, useSelection);
    TwoEdgeCleanUp W(m, EdgesToVerts(m, R));
    WriteSelection(t, 3, EdgesToFaces(m, R));
    RemoveEdges(t, R);
    W.Run(t);
    RelaxSelectedFaces(t, 10);
    return &ok;
}
