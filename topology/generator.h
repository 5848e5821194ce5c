// The skeleton shared by every topology generator: undo records in a tool's order, candidate
// sets taken from the selection, the two random visiting schemes over the host generator, local
// stand-ins for the whole-set operations of a seed's rule, the removal with its two-edge vertex
// clean-up, the select-and-relax tail, and the relaxation itself.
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
// Exactness: the local operations here give, element for element, what the whole-set toolkit
// operations of the same name give for a set holding only the named elements (dead elements and
// out-of-range references treated as the toolkit treats them), so a rule written with them takes
// exactly the edges its whole-set form takes, at the cost of the seed's neighbourhood instead of
// the whole mesh.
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

// ---- local sets ---------------------------------------------------------------------------------
// A handful of element indices, ascending and distinct: the local form of a set that holds only
// a seed's neighbourhood. Each conversion gives exactly the elements that the toolkit conversion
// of the same name gives for a set holding the listed elements.

// Up to kInline indices are held in place, so the neighbourhood sets of a seed's rule cost no
// heap allocation; longer sets spill to the heap.
class Local {
public:
    using value_type = int;
    using iterator = int*;
    using const_iterator = const int*;
    static constexpr int kInline = 30;

    Local() = default;
    explicit Local(int n, int value = 0) { assign(n, value); }
    Local(std::initializer_list<int> items) { insert(end(), items.begin(), items.end()); }
    Local(const Local& o) { insert(end(), o.begin(), o.end()); }
    Local& operator=(const Local& o) {
        if (this != &o) {
            clear();
            insert(end(), o.begin(), o.end());
        }
        return *this;
    }
    ~Local() { delete[] heap_; }

    int* begin() { return data(); }
    int* end() { return data() + size_; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + size_; }
    int* data() { return heap_ ? heap_ : inline_; }
    const int* data() const { return heap_ ? heap_ : inline_; }
    size_t size() const { return static_cast<size_t>(size_); }
    bool empty() const { return size_ == 0; }
    int& operator[](size_t i) { return data()[i]; }
    int operator[](size_t i) const { return data()[i]; }
    void clear() { size_ = 0; }
    void push_back(int x) {
        Reserve(size_ + 1);
        data()[size_++] = x;
    }
    void assign(int n, int value) {
        clear();
        for (int i = 0; i < n; ++i) push_back(value);
    }
    // Appends [b, e) (the position must be end()).
    void insert(int* /*at end*/, const int* b, const int* e) {
        const int n = static_cast<int>(e - b);
        Reserve(size_ + n);
        int* out = data() + size_;
        for (int i = 0; i < n; ++i) out[i] = b[i];
        size_ += n;
    }
    // Drops everything from `from` to the end.
    void erase(int* from, int* /*end*/) { size_ = static_cast<int>(from - data()); }
    bool operator==(const Local& o) const {
        if (size_ != o.size_) return false;
        for (int i = 0; i < size_; ++i)
            if (data()[i] != o.data()[i]) return false;
        return true;
    }
    bool operator!=(const Local& o) const { return !(*this == o); }

private:
    void Reserve(int n) {
        if (n <= capacity_) return;
        int cap = capacity_ * 2;
        if (cap < n) cap = n;
        int* grown = new int[static_cast<size_t>(cap)];
        for (int i = 0; i < size_; ++i) grown[i] = data()[i];
        delete[] heap_;
        heap_ = grown;
        capacity_ = cap;
    }
    int inline_[kInline];
    int* heap_ = nullptr;
    int size_ = 0;
    int capacity_ = kInline;
};

// Sorts and removes repeats.
void Normalize(Local& s);
// The union, difference and intersection of two local sets.
Local Plus(const Local& a, const Local& b);
Local Minus(const Local& a, const Local& b);
Local And(const Local& a, const Local& b);
// The elements of `s` that are (are not) set in `set`.
Local In(const Local& s, const BitArray& set);
Local NotIn(const Local& s, const BitArray& set);
// Sets every element of `s` in `set` (elements outside its length are skipped).
void SetAll(BitArray& set, const Local& s);

Local FacesOfEdges(const MNMesh& m, const Local& edges);   // EdgesToFaces
Local SidesOfFaces(const MNMesh& m, const Local& faces);   // FacesToEdges
Local EndsOfEdges(const MNMesh& m, const Local& edges);    // EdgesToVerts
Local CornersOfFaces(const MNMesh& m, const Local& faces); // FacesToVerts
Local EdgesOfVerts(const MNMesh& m, const Local& verts);   // VertsToEdges
Local FacesOfVerts(const MNMesh& m, const Local& verts);   // VertsToFaces
// The face band: the sides of the faces of the edges.
inline Local FaceBand(const MNMesh& m, const Local& edges) { return SidesOfFaces(m, FacesOfEdges(m, edges)); }

// The mesh with the sides of every face read once into one slot of eight ints per face (the
// count, then up to seven sides; larger faces are read from the mesh), for the rule loops that
// look up the sides of many faces in random order: one cache line per face instead of the face
// and its side list. Built before a loop over a mesh that does not change during it; it stands
// for the mesh everywhere else.
class FaceSides {
public:
    // With `vertEdges`, also the edge list of every vertex (as EdgesOfVerts takes it) in slots
    // of its own.
    explicit FaceSides(const MNMesh& m, bool vertEdges = false);
    operator const MNMesh&() const { return m_; }
    const MNMesh& Mesh() const { return m_; }
    // Appends the sides of face f (inside the face count) as SidesOfFaces takes them.
    void Append(int f, Local& out) const;
    // Appends the edges of vertex v (inside the vertex count) as EdgesOfVerts takes them.
    void AppendVertEdges(int v, Local& out) const;

    // Hints that start fetching what a visit of an edge or a face reads (no effect on results):
    // the edge, or the faces of an edge already fetched; the face's slot, or the edges of a slot
    // already fetched.
    void FetchEdge(int e) const {
        if (e >= 0 && e < m_.nume && e < static_cast<int>(m_.e.size())) __builtin_prefetch(m_.E(e));
    }
    void FetchFacesOfEdge(int e) const {
        if (e < 0 || e >= m_.nume || e >= static_cast<int>(m_.e.size())) return;
        const MNEdge& ed = *m_.E(e);
        FetchFace(ed.f1);
        FetchFace(ed.f2);
    }
    void FetchFace(int f) const {
        if (f >= 0 && static_cast<size_t>(f) * kSlot < slots_.size()) __builtin_prefetch(&slots_[static_cast<size_t>(f) * kSlot]);
    }
    void FetchEdgesOfFace(int f) const {
        if (f < 0 || static_cast<size_t>(f) * kSlot >= slots_.size()) return;
        const int* slot = &slots_[static_cast<size_t>(f) * kSlot];
        for (int k = 0; k < slot[0]; ++k) FetchEdge(slot[1 + k]);
    }
    void FetchVertsOfEdge(int e) const {
        if (e < 0 || e >= m_.nume || e >= static_cast<int>(m_.e.size())) return;
        const MNEdge& ed = *m_.E(e);
        for (int v : {ed.v1, ed.v2})
            if (v >= 0 && static_cast<size_t>(v) * kSlot < vslots_.size()) __builtin_prefetch(&vslots_[static_cast<size_t>(v) * kSlot]);
    }
    // The look-ahead of VisitPermutation for edge seeds whose rule starts from their ends.
    auto EdgeEndsAhead() const {
        return [this](int e, int stage) { stage == 0 ? FetchEdge(e) : FetchVertsOfEdge(e); };
    }
    // The look-ahead of VisitPermutation for edge and face seeds.
    auto EdgeAhead() const {
        return [this](int e, int stage) { stage == 0 ? FetchEdge(e) : FetchFacesOfEdge(e); };
    }
    auto FaceAhead() const {
        return [this](int f, int stage) { stage == 0 ? FetchFace(f) : FetchEdgesOfFace(f); };
    }

private:
    static constexpr int kSlot = 8;
    const MNMesh& m_;
    std::vector<int> slots_, vslots_;
};
// SidesOfFaces, EdgesOfVerts and FaceBand through the slots: the same elements.
Local SidesOfFaces(const FaceSides& m, const Local& faces);
Local EdgesOfVerts(const FaceSides& m, const Local& verts);
inline Local FaceBand(const FaceSides& m, const Local& edges) {
    return SidesOfFaces(m, FacesOfEdges(m.Mesh(), edges));
}

// Vertex to edge incidence read from the edge array (dead edges included, as the whole-set edge
// growth reads it): the edges whose end is each vertex, ascending.
class EdgeIncidence {
public:
    explicit EdgeIncidence(const MNMesh& m);
    // Calls f(e) for every edge with end `v` (repeats possible across calls for several ends).
    template <typename F>
    void ForEachAt(int v, F&& f) const {
        if (v < 0 || v + 1 >= static_cast<int>(start_.size())) return;
        for (int k = start_[static_cast<size_t>(v)]; k < start_[static_cast<size_t>(v) + 1]; ++k)
            f(edges_[static_cast<size_t>(k)]);
    }
    // Local form of GrowSelection at edge level: the edges plus every edge sharing an end
    // vertex with one of them.
    Local Grow(const MNMesh& m, const Local& edges) const;

private:
    std::vector<int> start_, edges_;
};

// The partition of the edges into whole rings (or loops), as MNMesh::SelectEdgeRing (Loop)
// extends a single edge: ring of {e} is exactly the strip of e. Built once per call in time
// linear in the edges, by following the host's one-step walks; a dead edge is a strip of its own.
class EdgeStrips {
public:
    enum Kind { kRings, kLoops };
    EdgeStrips(const MNMesh& m, Kind kind);
    int Id(int e) const { return id_[static_cast<size_t>(e)]; }
    // The strip's edges, ascending.
    const int* Begin(int id) const { return members_.data() + start_[static_cast<size_t>(id)]; }
    const int* End(int id) const { return members_.data() + start_[static_cast<size_t>(id) + 1]; }
    int Size(int id) const { return start_[static_cast<size_t>(id) + 1] - start_[static_cast<size_t>(id)]; }
    // Whether edges a and b lie on one strip.
    bool Same(int a, int b) const { return Id(a) == Id(b); }
    // Local form of "the ring (loop) of X and Y": the edges of `y` that lie on a strip of an
    // edge of `x`.
    Local OnStripsOf(const Local& x, const Local& y) const;

private:
    std::vector<int> id_, start_, members_;
};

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
void RelaxVertices(MNMesh& mesh, const BitArray& verts, int sweeps, bool isModifier,
                   PolyModifierInterface* mod);

// For every input edge: the edge and every second edge of its ring (useRing) or loop, counted
// from it in both directions, as repeated edge growth finds them (an edge joins when its
// distance from the edges taken so far, counted in shared-vertex steps, is exactly three along
// a ring or two along a loop). Result: edge count.
BitArray SelectAlternateEdges(const MNMesh& mesh, const BitArray& edges, int useRing);

}  // namespace topology_detail
