// The local-set toolkit: the set algebra, the conversions, the face slots, the vertex to edge
// incidence and the edge strips.
#include "local_sets.h"

#include <algorithm>
#include <iterator>

#include "mesh_reads.h"

namespace topology_detail {

// ---- local sets ---------------------------------------------------------------------------------

namespace {

bool Inside(int i, int n) { return i >= 0 && i < n; }

// Null for an index that ValidFace rejects, which lets the conversions below skip such elements of
// their input and go on with the rest.
const MNFace* FaceAt(const MNMesh& m, int f) { return ValidFace(m, f) ? m.F(f) : nullptr; }
const MNEdge* EdgeAt(const MNMesh& m, int e) { return ValidEdge(m, e) ? m.E(e) : nullptr; }

}  // namespace

// The sort has to come first because std::unique drops only adjacent repeats: 5, 2, 5 becomes 2,
// 5, 5 and then 2, 5. The set algebra below needs its inputs in this ascending form.
void Normalize(Local& s) {
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
}

// Merges in one pass, which requires both inputs to be normalized; the result is then normalized
// too. The same holds for Minus and And.
Local Plus(const Local& a, const Local& b) {
    Local out;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

Local Minus(const Local& a, const Local& b) {
    Local out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

Local And(const Local& a, const Local& b) {
    Local out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Keeps the order of s, so a normalized s gives a normalized result without another sort. NotIn
// does the same.
Local In(const Local& s, const BitArray& set) {
    Local out;
    for (int i : s)
        if (set.Test(i)) out.push_back(i);
    return out;
}

Local NotIn(const Local& s, const BitArray& set) {
    Local out;
    for (int i : s)
        if (!set.Test(i)) out.push_back(i);
    return out;
}

// Adds to the bits already in the set and clears none.
void SetAll(BitArray& set, const Local& s) {
    for (int i : s) set.SetIfInside(i);
}

// Each conversion keeps only targets inside the target level's count, as the whole-set result
// (of that count) does.

Local FacesOfEdges(const MNMesh& m, const Local& edges) {
    Local out;
    for (int e : edges) {
        const MNEdge* ed = EdgeAt(m, e);
        if (!ed) continue;
        if (Inside(ed->f1, m.numf)) out.push_back(ed->f1);
        // An f2 of -1 means there is no second face, so such an edge yields at most one.
        if (ed->f2 != -1 && Inside(ed->f2, m.numf)) out.push_back(ed->f2);
    }
    Normalize(out);
    return out;
}

Local SidesOfFaces(const MNMesh& m, const Local& faces) {
    Local out;
    for (int f : faces) {
        const MNFace* fc = FaceAt(m, f);
        if (!fc) continue;
        // Bounded by the shorter of deg and the side table, so a table with fewer entries than deg
        // is not read past its end.
        for (int k = 0, n = std::min(fc->deg, fc->edg.Count()); k < n; ++k)
            if (Inside(fc->edg[k], m.nume)) out.push_back(fc->edg[k]);
    }
    Normalize(out);
    return out;
}

// Copies the side lists, and on request the vertex edge lists, into fixed slots of kSlot ints: the
// count first, then the edges. A count of -1 marks a list too long for its slot. The slots are
// filled once, so later changes to the mesh do not reach them.
FaceSides::FaceSides(const MNMesh& m, bool vertEdges) : m_(m) {
    if (vertEdges) {
        const int nv = std::max(0, m.numv);
        // Zero filling makes a vertex skipped below read as a count of 0, an empty list.
        vslots_.assign(static_cast<size_t>(nv) * kSlot, 0);
        for (int v = 0; v < nv; ++v) {
            int* slot = &vslots_[static_cast<size_t>(v) * kSlot];
            const Tab<int>* list = VertEdgeList(m, v);
            if (!list) continue;  // no edges
            int count = 0;
            for (int k = 0; k < list->Count(); ++k) {
                if (!Inside((*list)[k], m.nume)) continue;
                // Reached only when a further valid edge turns up with the slot already full, so a
                // list of exactly kSlot - 1 edges still fits.
                if (count == kSlot - 1) {
                    count = -1;  // read from the mesh
                    break;
                }
                slot[1 + count++] = (*list)[k];
            }
            slot[0] = count;
        }
    }
    const int nf = std::max(0, m.numf);
    slots_.assign(static_cast<size_t>(nf) * kSlot, 0);
    for (int f = 0; f < nf; ++f) {
        int* slot = &slots_[static_cast<size_t>(f) * kSlot];
        const MNFace* fc = FaceAt(m, f);
        if (!fc) continue;  // no sides
        int count = 0;
        for (int k = 0, n = std::min(fc->deg, fc->edg.Count()); k < n; ++k) {
            if (!Inside(fc->edg[k], m.nume)) continue;
            if (count == kSlot - 1) {
                count = -1;  // read from the mesh
                break;
            }
            slot[1 + count++] = fc->edg[k];
        }
        slot[0] = count;
    }
}

// Needs f within the face count, since it indexes the slots unchecked. Appends without sorting, so
// a caller can gather many faces and normalize once.
void FaceSides::Append(int f, Local& out) const {
    const int* slot = &slots_[static_cast<size_t>(f) * kSlot];
    if (slot[0] >= 0) {
        out.insert(out.end(), slot + 1, slot + 1 + slot[0]);
        return;
    }
    // F(f) needs no null test here: a count of -1 is written only for a face that FaceAt accepted.
    const MNFace& fc = *m_.F(f);
    for (int k = 0, n = std::min(fc.deg, fc.edg.Count()); k < n; ++k)
        if (Inside(fc.edg[k], m_.nume)) out.push_back(fc.edg[k]);
}

// Without vertex slots, or with a list that overflowed its slot, the edges come from the mesh
// under the same range test.
void FaceSides::AppendVertEdges(int v, Local& out) const {
    if (!vslots_.empty()) {
        const int* slot = &vslots_[static_cast<size_t>(v) * kSlot];
        if (slot[0] >= 0) {
            out.insert(out.end(), slot + 1, slot + 1 + slot[0]);
            return;
        }
    }
    const Tab<int>* list = VertEdgeList(m_, v);
    if (!list) return;
    for (int k = 0; k < list->Count(); ++k)
        if (Inside((*list)[k], m_.nume)) out.push_back((*list)[k]);
}

// The range test protects the slot lookup in AppendVertEdges. An edge with both ends in verts is
// appended twice, and Normalize reduces it to one.
Local EdgesOfVerts(const FaceSides& m, const Local& verts) {
    Local out;
    const int nv = m.Mesh().numv;
    for (int v : verts)
        if (Inside(v, nv)) m.AppendVertEdges(v, out);
    Normalize(out);
    return out;
}

Local SidesOfFaces(const FaceSides& m, const Local& faces) {
    Local out;
    const int nf = m.Mesh().numf;
    for (int f : faces)
        if (Inside(f, nf)) m.Append(f, out);
    Normalize(out);
    return out;
}

// Edges 3-7 and 7-9 give 3, 7, 7, 9 and, once normalized, 3, 7, 9.
Local EndsOfEdges(const MNMesh& m, const Local& edges) {
    Local out;
    for (int e : edges) {
        const MNEdge* ed = EdgeAt(m, e);
        if (!ed) continue;
        if (Inside(ed->v1, m.numv)) out.push_back(ed->v1);
        if (Inside(ed->v2, m.numv)) out.push_back(ed->v2);
    }
    Normalize(out);
    return out;
}

Local CornersOfFaces(const MNMesh& m, const Local& faces) {
    Local out;
    for (int f : faces) {
        const MNFace* fc = FaceAt(m, f);
        if (!fc) continue;
        for (int k = 0, n = std::min(fc->deg, fc->vtx.Count()); k < n; ++k)
            if (Inside(fc->vtx[k], m.numv)) out.push_back(fc->vtx[k]);
    }
    Normalize(out);
    return out;
}

Local EdgesOfVerts(const MNMesh& m, const Local& verts) {
    Local out;
    for (int v : verts) {
        const Tab<int>* list = VertEdgeList(m, v);
        if (!list) continue;
        for (int k = 0; k < list->Count(); ++k)
            if (Inside((*list)[k], m.nume)) out.push_back((*list)[k]);
    }
    Normalize(out);
    return out;
}

Local FacesOfVerts(const MNMesh& m, const Local& verts) {
    Local out;
    for (int v : verts) {
        const Tab<int>* list = VertFaceList(m, v);
        if (!list) continue;
        for (int k = 0; k < list->Count(); ++k)
            if (Inside((*list)[k], m.numf)) out.push_back((*list)[k]);
    }
    Normalize(out);
    return out;
}

// Packs the edges of all vertices into one array, those of v lying from start_[v] up to start_[v +
// 1]. With edge 0 joining vertices 0 and 1, and edge 1 joining 1 and 2, the counts 0, 1, 2, 1 sum
// to starts 0, 1, 3, 4, and edges_ holds 0, 0, 1, 1.
EdgeIncidence::EdgeIncidence(const MNMesh& m) {
    const int nv = std::max(0, std::min(m.numv, static_cast<int>(m.v.size())));
    const int ne = std::max(0, std::min(m.nume, static_cast<int>(m.e.size())));
    start_.assign(static_cast<size_t>(nv) + 1, 0);
    // Shared by the counting and the filling pass, which must see the same pairs for the fill to
    // match the starts. An edge whose two ends are the same vertex is listed once.
    auto ends = [&](int e, auto&& f) {
        const MNEdge& ed = *m.E(e);
        if (Inside(ed.v1, nv)) f(ed.v1);
        if (Inside(ed.v2, nv) && ed.v2 != ed.v1) f(ed.v2);
    };
    for (int e = 0; e < ne; ++e) ends(e, [&](int v) { ++start_[static_cast<size_t>(v) + 1]; });
    for (int v = 0; v < nv; ++v) start_[static_cast<size_t>(v) + 1] += start_[static_cast<size_t>(v)];
    edges_.resize(static_cast<size_t>(start_[static_cast<size_t>(nv)]));
    // A separate write position per vertex leaves start_ intact. Edges are visited in ascending
    // order, so each vertex's list is ascending as well.
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (int e = 0; e < ne; ++e) ends(e, [&](int v) { edges_[static_cast<size_t>(fill[static_cast<size_t>(v)]++)] = e; });
}

// Starts from the input itself, so edges without a usable end stay in the result, then adds the
// edges meeting at their ends: one step of growth.
Local EdgeIncidence::Grow(const MNMesh& m, const Local& edges) const {
    Local out = edges;
    for (int v : EndsOfEdges(m, edges)) ForEachAt(v, [&](int e) { out.push_back(e); });
    Normalize(out);
    return out;
}

// Splits the edges into disjoint strips by following ring or loop steps both ways from each edge
// not yet assigned. Strip i owns members_ from start_[i] up to start_[i + 1].
EdgeStrips::EdgeStrips(const MNMesh& m, Kind kind) {
    const int ne = std::max(0, std::min(m.nume, static_cast<int>(m.e.size())));
    id_.assign(static_cast<size_t>(ne), -1);
    start_.push_back(0);
    std::vector<int> stack;
    for (int s = 0; s < ne; ++s) {
        if (id_[static_cast<size_t>(s)] >= 0) continue;
        // start_ already holds the opening 0, so its size less one is the number of finished
        // strips.
        const int id = static_cast<int>(start_.size()) - 1;
        const size_t first = members_.size();
        id_[static_cast<size_t>(s)] = id;
        stack.push_back(s);
        while (!stack.empty()) {
            const int cur = stack.back();
            stack.pop_back();
            members_.push_back(cur);
            const MNEdge& ed = *m.E(cur);
            // A ring step leaves through one of the edge's faces, a loop step through one of its
            // ends.
            const int next[2] = {kind == kRings ? m.EdgeRingNext(cur, ed.f1) : m.EdgeLoopNext(cur, ed.v1),
                                 kind == kRings ? m.EdgeRingNext(cur, ed.f2) : m.EdgeLoopNext(cur, ed.v2)};
            for (int n : next) {
                if (n < 0 || n >= ne || id_[static_cast<size_t>(n)] >= 0) continue;
                // Marked when pushed, not when popped, so an edge reached from two sides is
                // stacked once and a closed strip comes to an end.
                id_[static_cast<size_t>(n)] = id;
                stack.push_back(n);
            }
        }
        // The stack yields the two directions in mixed order. Only the part from first on is
        // sorted, leaving earlier strips untouched.
        std::sort(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
        start_.push_back(static_cast<int>(members_.size()));
    }
}

// Returns the edges of y that share a strip with some edge of x, in the order of y. With strips 0,
// 4 and 1, 2, 3, an x of 4 and a y of 0, 2 give just 0.
Local EdgeStrips::OnStripsOf(const Local& x, const Local& y) const {
    Local ids;
    for (int e : x)
        if (e >= 0 && e < static_cast<int>(id_.size())) ids.push_back(Id(e));
    // The binary search below needs the ids sorted.
    Normalize(ids);
    Local out;
    for (int e : y)
        if (e >= 0 && e < static_cast<int>(id_.size()) && std::binary_search(ids.begin(), ids.end(), Id(e)))
            out.push_back(e);
    return out;
}

}  // namespace topology_detail
