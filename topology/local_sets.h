// The local-set toolkit of the topology generators: small ascending index sets standing for a
// seed's neighbourhood, their algebra and conversions, and the whole-mesh reads built once per
// call that let a rule look up faces, vertex edges and edge strips quickly.
//
// Exactness: the local operations here give, element for element, what the whole-set toolkit
// operations of the same name give for a set holding only the named elements (dead elements and
// out-of-range references treated as the toolkit treats them), so a rule written with them takes
// exactly the edges its whole-set form takes, at the cost of the seed's neighbourhood instead of
// the whole mesh.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "host/core/bitarray.h"
#include "host/mesh/mnmesh.h"

namespace topology_detail {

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

}  // namespace topology_detail
