// The skeleton shared by every topology generator: undo records in a tool's order, candidate
// sets taken from the selection, the two random visiting schemes over the host generator, the
// removal with its two-edge vertex clean-up, the select-and-relax tail, and the relaxation
// itself. The local stand-ins for the whole-set operations of a seed's rule are in
// local_sets.h.
//
// A generator reads as its rule over this skeleton:
//     PolyEditTarget t;
//     if (!FindEditTarget(t)) return &undefined;
//     const bool useSelection = ArgBool(args, count, 0, "MeshWTopoTwos");
//     PutRecords(t, {Record::kEdgeSelection, Record::kVertSelection});
//     Random gen;
//     const MNMesh& m = *t.mesh;
//     const BitArray C = SubtractSelection(EdgeCandidates(m, useSelection, AtObjectLevel::kAll),
//                                          GetOpenEdges(m));
//     BitArray R(m.nume), K(m.nume);
//     VisitPermutation(gen, C, [&](int w) { ... rule on R and K ... });
//     RemoveWithCleanUp(t, R);
//     FinishGenerator(t, false);
//     return &ok;
//
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "frame.h"
#include "mesh_reads.h"
#include "toolkit.h"
#include "host/core/bitarray.h"
#include "host/core/random.h"
#include "host/mesh/mnmesh.h"

namespace topology_detail {

// ---- undo records -------------------------------------------------------------------------------

// One record a generator puts at its start: a MeshWSelectRestore of a level, or the
// MeshWVertRestore of the edited object.
enum class Record { kVertSelection, kEdgeSelection, kFaceSelection, kVertices };

// Editable Poly while the hold is holding: puts the records in the order given (each built from
// the target's node, interface, mesh and level, or its object). The modifier keeps its own undo:
// nothing is put there.
void PutRecords(const PolyEditTarget& t, std::initializer_list<Record> records);

// ---- candidates ---------------------------------------------------------------------------------

// What an edge candidate set holds at object level with useSelection.
enum class AtObjectLevel { kNone, kAll };

// Edges (edge count). With useSelection, by the mesh's selection level: vertex level the edges
// with both ends selected, edge level the selected edges, face level the edges with two faces
// both selected, object level none or all. Without useSelection, all edges.
BitArray EdgeCandidates(const MNMesh& m, bool useSelection, AtObjectLevel atObject);
// Faces (face count). With useSelection: vertex level the faces with all corners selected, edge
// level the faces with all sides selected, face level the selected faces, object level all.
// Without useSelection, all faces.
BitArray FaceCandidates(const MNMesh& m, bool useSelection);
// A set of `n` elements, all set.
BitArray AllOf(int n);
// The ends of the open edges (vertex count).
BitArray BorderVerts(const MNMesh& m);

// ---- visiting -----------------------------------------------------------------------------------

// The host generator reduced to a choice among `n` (n >= 1): its next value modulo n.
inline int Draw(Random& gen, int n) { return gen.rand() % n; }

// Draw scheme: a set of `n` elements in which `draws` draws of Draw(gen, n) are set (no draw when
// n is 0). A caller limits it to its candidates and visits it in ascending order.
BitArray DrawSeeds(Random& gen, int n, int draws);

// Ascending visit of the set bits.
template <typename F>
void VisitInOrder(const BitArray& seeds, F&& visit) {
    InterruptCheck interrupt;
    seeds.ForEachSet([&](int i) {
        interrupt.Step();
        visit(i);
    });
}

// The candidate list of the permutation scheme: the candidates' indices in ascending order, from
// which entry k is taken out while the entries behind it move down by one. Entry k (the k-th
// remaining candidate) is found through counts of the remaining candidates per bit word, per 64
// words and per 4096 words, so taking every entry costs n times a few short scans instead of the
// shifting list's n squared, in the same order.
class CandidateList {
public:
    explicit CandidateList(const BitArray& candidates);
    int Count() const { return remaining_; }
    // Removes entry k (0 <= k < Count()) and returns the element it held.
    int TakeAt(int k);

private:
    // The remaining candidates as bits, 64 to a word, and their counts (all small enough to stay
    // in cache even for millions of candidates).
    std::vector<uint64_t> words_;        // bit j of word w: element 64 w + j remains
    std::vector<uint8_t> wordCount_;     // per word
    std::vector<uint16_t> groupCount_;   // per 64 words
    std::vector<int> blockCount_;        // per 4096 words
    int remaining_ = 0;
};

// Permutation scheme: while candidates remain, entry Draw(gen, count) is taken out and visited.
// Every candidate is visited exactly once; `visit` applies the tool's own seed test.
template <typename F>
void VisitPermutation(Random& gen, const BitArray& candidates, F&& visit) {
    CandidateList T(candidates);
    InterruptCheck interrupt;
    while (T.Count() > 0) {
        interrupt.Step();
        visit(T.TakeAt(Draw(gen, T.Count())));
    }
}

// The same visits in the same order, the candidates drawn two visits ahead (the visits never
// draw, so the draws are the same), so that the mesh data a visit reads can be fetched early:
// `ahead(x, 0)` is called two visits before x is visited, `ahead(x, 1)` one visit before.
template <typename F, typename A>
void VisitPermutation(Random& gen, const BitArray& candidates, F&& visit, A&& ahead) {
    CandidateList T(candidates);
    auto take = [&] { return T.Count() > 0 ? T.TakeAt(Draw(gen, T.Count())) : -1; };
    int cur = take();
    int next = take();
    if (next >= 0) ahead(next, 0);
    InterruptCheck interrupt;
    while (cur >= 0) {
        interrupt.Step();
        const int after = take();
        if (after >= 0) ahead(after, 0);
        if (next >= 0) ahead(next, 1);
        visit(cur);
        cur = next;
        next = after;
    }
}

// ---- write-back ---------------------------------------------------------------------------------

// Removes the edges through RemoveEdgesOp, once and whole (also when empty), the set cut to the
// edge count.
void RemoveEdges(const PolyEditTarget& t, const BitArray& R);

// The two-edge vertex clean-up around a removal: W = ends of R taken before it; after it, the
// vertices of W that now have exactly two edges are removed through RemoveVertsOp (also when
// none is left), W cut to the new vertex count. W is carried across the removal by identity, not
// by index: the removal itself never removes a vertex, but the compaction after it drops the
// vertices that were dead before, and the survivors move down past them. Should the vertex count
// change in any other way, W no longer names known vertices and nothing is removed rather than
// the wrong ones.
class TwoEdgeCleanUp {
public:
    // W as the tool takes it before the removal (as a rule the ends of R).
    TwoEdgeCleanUp(const MNMesh& m, BitArray W);
    // After the removal: W reduced as above, then RemoveVertsOp(W).
    void Run(const PolyEditTarget& t);

private:
    BitArray W_;
    int numvBefore_;
    std::vector<int> deadBefore_;  // the vertices dead before the removal, ascending
};

// RemoveEdges(R) followed by the two-edge clean-up of R's ends.
void RemoveWithCleanUp(const PolyEditTarget& t, const BitArray& R);

// Selection write-back of a level without any refresh (modifier: SetModifierSelection;
// Editable Poly: ApplySelection, a record while holding), the set cut to the level's count.
void WriteSelection(const PolyEditTarget& t, int level, const BitArray& sel);

// The relaxation set of the tail: the corners of the faces that now carry the selected flag,
// minus the border vertices, read from the mesh as it is now.
BitArray SelectedFaceCornersOffBorder(const MNMesh& m);

// The end of every generator: Editable Poly NotifyPolyChanged(2) when vertices were relaxed,
// then RefreshPolyObject; the modifier is never refreshed.
void FinishGenerator(const PolyEditTarget& t, bool relaxed);

// The select-and-relax tail after the removal: relax the corners of the selected faces off the
// border for `sweeps`, then FinishGenerator(relaxed). The caller selects the faces of R before
// its removal (WriteSelection(t, 3, faces of R)).
void RelaxSelectedFaces(const PolyEditTarget& t, int sweeps);

// ---- relaxation ---------------------------------------------------------------------------------

// Moves every vertex of `verts` (vertex count) to the mean of itself and its edge neighbours,
// `sweeps` times, in ascending vertex order; sums run in ascending neighbour order in single
// precision and are scaled by 1 / count. A vertex without edges keeps its position.
// Editable Poly: written into the mesh at once (later vertices see earlier ones); the caller
// puts the vertex record before and signals the change after. Modifier: VertexWriteModeSetting
// saved and set to 4; the sweeps run on the position buffer, the last one handing each mean to
// SetModifierVertexPosition (the hold suspended from the second write to the last when there are
// three or more, always resumed); CommitPolyModifier after every sweep; the setting restored.
// A failing write drops the writes queued (CancelPolyModifier) and propagates.
void RelaxVertices(MNMesh& mesh, const BitArray& verts, int sweeps, bool isModifier,
                   PolyModifierInterface* mod);

// For every input edge: the edge and every second edge of its ring (useRing) or loop, counted
// from it in both directions, as repeated edge growth finds them (an edge joins when its
// distance from the edges taken so far, counted in shared-vertex steps, is exactly three along
// a ring or two along a loop). Result: edge count.
BitArray SelectAlternateEdges(const MNMesh& mesh, const BitArray& edges, int useRing);

}  // namespace topology_detail
