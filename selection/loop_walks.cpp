// Loop walks: every (step + 1)-th element along the loops or rings through the selection, and the
// selection with the end elements of its runs removed.
#include <cstdint>
#include <string>
#include <vector>

#include "selection.h"
#include "walk_rules.h"

#include "frame.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "toolkit.h"

using selection_detail::EdgeMarks;
using selection_detail::OneEdgeSet;

namespace {

// Number of edges in the vertex's incident-edge list that are set in `edges`.
int CountInList(const MNMesh& m, int v, const BitArray& edges) {
    const Tab<int>* list = VertEdgeList(m, v);
    int n = 0;
    if (list)
        for (int k = 0; k < list->Count(); ++k) n += edges.Test((*list)[k]) ? 1 : 0;
    return n;
}

// Sets the list entries at positions 0, stride, 2 * stride, ... (stride >= 1).
void Mark(const Tab<int>& list, int64_t stride, BitArray& marks) {
    for (int64_t p = 0; p < list.Count(); p += stride) marks.SetIfInside(list[static_cast<int>(p)]);
}

void Restart(Tab<int>& list, int origin) {
    list.ZeroCount();
    list.Append(origin);
}

// Vertices: from every edge with both ends selected, the walks along its loop from the end that
// `side` names, one per loop edge there.
BitArray DotVerts(const MNMesh& m, int64_t stride, bool side, bool acrossNgons) {
    BitArray marks(LevelCount(m, 1));
    const BitArray origins = ConvertSelectionStrict(1, 2, m, CurrentSelection(m, 1));
    OneEdgeSet loop(m);
    EdgeMarks visited(m.nume);
    Tab<int> a, b;
    for (int j = origins.NextSet(0); j >= 0 && j < m.nume; j = origins.NextSet(j + 1)) {
        loop.MakeLoop(j, acrossNgons);
        const MNEdge& ej = *m.E(j);
        const int s = side ? ej.v1 : ej.v2;
        Restart(a, s);
        Restart(b, s);
        visited.Clear();
        if (const Tab<int>* edges = VertEdgeList(m, s)) {
            bool first = true;
            for (int k = 0; k < edges->Count(); ++k) {
                const int e = (*edges)[k];
                if (!loop.Has(e)) continue;
                selection_detail::VertexLoopWalk(m, loop, s, e, visited, first ? a : b);
                first = false;
            }
        }
        Mark(a, stride, marks);
        Mark(b, stride, marks);
    }
    return marks;
}

// Edges: from every selected edge, both ways along its ring (`side`) or its loop.
//
// The two edge walks are step by step: where a walk goes next depends only on the edge it is on
// and the vertex (loop) or face (ring) it goes on through, and it stops where no step is left or
// where it comes back to its own origin. So every origin whose walk begins in a state that an
// earlier walk passed through walks the rest of that walk: to its end for an open walk, round to
// itself for a closed one. Each walk is made once and shared; the marks of all its origins are
// then found together in one pass over it. A walk that is neither (one that runs into a cycle
// away from its origin, or meets an edge twice) is used for its own origin only.
class EdgeWalks {
public:
    EdgeWalks(const MNMesh& m, int64_t stride, bool ring, bool acrossNgons, BitArray& marks)
        : m_(m), stride_(stride), ring_(ring), acrossNgons_(acrossNgons), marks_(marks),
          seen_(m.nume) {}

    // The walk of origin `e` going on through `via` (an end vertex, or a face of `e`).
    void Walk(int e, int via) {
        const int dir = Direction(e, via);
        if (dir >= 0 && !slot_.empty()) {
            const Slot& at = slot_[Key(e, dir)];
            if (at.walk >= 0) {
                walks_[static_cast<size_t>(at.walk)].origins.push_back(at.pos);
                return;
            }
        }
        Shared w;
        const bool shareable = Trace(e, via, w);
        if (!shareable) {
            Mark(w.edges);
            return;
        }
        if (slot_.empty()) slot_.assign(2 * static_cast<size_t>(m_.nume), Slot());
        const int id = static_cast<int>(walks_.size());
        for (size_t p = 0; p < w.edges.size(); ++p) {
            const int d = Direction(w.edges[p], w.via[p]);
            if (d < 0) continue;
            Slot& at = slot_[Key(w.edges[p], d)];
            if (at.walk < 0) at = Slot{id, static_cast<int>(p)};
        }
        w.origins.push_back(0);
        w.via.clear();
        w.via.shrink_to_fit();
        walks_.push_back(std::move(w));
    }

    // Marks every shared walk's origins: origin p marks p, p + stride, ... for as long as its own
    // walk goes (to the end of an open walk; one round for a closed one).
    void Finish() {
        for (const Shared& w : walks_) {
            const int64_t L = static_cast<int64_t>(w.edges.size());
            if (stride_ >= L) {
                for (int p : w.origins) marks_.SetIfInside(w.edges[static_cast<size_t>(p)]);
                continue;
            }
            const int64_t n = w.closed ? 2 * L : L;
            std::vector<int> diff(static_cast<size_t>(n + stride_), 0);
            for (int p : w.origins) {
                const int64_t last = w.closed ? p + L - 1 : L - 1;
                const int64_t count = (last - p) / stride_ + 1;
                ++diff[static_cast<size_t>(p)];
                --diff[static_cast<size_t>(p + count * stride_)];
            }
            for (int64_t i = 0; i < n; ++i) {
                if (i >= stride_) diff[static_cast<size_t>(i)] += diff[static_cast<size_t>(i - stride_)];
                if (diff[static_cast<size_t>(i)] > 0) marks_.SetIfInside(w.edges[static_cast<size_t>(i % L)]);
            }
        }
    }

private:
    struct Shared {
        std::vector<int> edges, via;  // the walk's edges, and where each goes on through
        bool closed = false;
        std::vector<int> origins;     // positions of the origins walking it
    };
    struct Slot {
        int walk = -1, pos = 0;
    };

    size_t Key(int e, int dir) const { return 2 * static_cast<size_t>(e) + static_cast<size_t>(dir); }

    int Direction(int e, int via) const {
        if (via < 0) return -1;
        const MNEdge& ed = *m_.E(e);
        if (ring_) return via == ed.f1 ? 0 : (via == ed.f2 ? 1 : -1);
        return via == ed.v1 ? 0 : (via == ed.v2 ? 1 : -1);
    }

    // The literal walk from origin `e`; true when it can be shared: it ended where no step was
    // left (open) or came back to `e` in the state it left from (closed), meeting no edge twice.
    bool Trace(int e, int via, Shared& w) {
        w.edges.assign(1, e);
        w.via.assign(1, via);
        seen_.Clear();
        seen_.Set(e);
        bool distinct = true;
        int cur = e;
        for (long long step = 0, bound = selection_detail::WalkStepBound(m_); step < bound; ++step) {
            int next = -1, nextVia = -1;
            bool last = false;
            if (ring_) {
                next = selection_detail::EdgeRingOpposite(m_, cur, via);
                if (next < 0) return distinct;
                const MNEdge& oe = *m_.E(next);
                last = oe.f2 == -1;
                nextVia = oe.f1 == via ? oe.f2 : oe.f1;
                if (next == e) {
                    // The ring has closed; the origin listed again marks nothing new.
                    w.closed = !last && nextVia == w.via[0];
                    if (!w.closed) {
                        w.edges.push_back(next);
                        w.via.push_back(-1);
                    }
                    return distinct && (w.closed || last);
                }
            } else {
                int remaining = 0;
                next = selection_detail::EdgeLoopCandidate(m_, cur, via, acrossNgons_, remaining);
                if (next < 0 || remaining != 1) return distinct;
                const MNEdge& ne = *m_.E(next);
                nextVia = ne.v1 == via ? ne.v2 : ne.v1;
                if (next == e) {
                    w.closed = nextVia == w.via[0];
                    return distinct && w.closed;
                }
            }
            if (seen_.Has(next)) distinct = false;
            seen_.Set(next);
            w.edges.push_back(next);
            // A walk that ends on an open side ends there whatever state it is in: no origin is
            // filed at that last edge.
            w.via.push_back(last ? -1 : nextVia);
            if (last) return distinct;
            cur = next;
            via = nextVia;
        }
        return false;  // went round without coming back: its own walk only
    }

    void Mark(const std::vector<int>& list) {
        for (int64_t p = 0; p < static_cast<int64_t>(list.size()); p += stride_) marks_.SetIfInside(list[static_cast<size_t>(p)]);
    }

    const MNMesh& m_;
    int64_t stride_;
    bool ring_, acrossNgons_;
    BitArray& marks_;
    EdgeMarks seen_;
    std::vector<Slot> slot_;  // per edge and direction: the shared walk through it
    std::vector<Shared> walks_;
};

BitArray DotEdges(const MNMesh& m, int64_t stride, bool side, bool acrossNgons) {
    BitArray marks(LevelCount(m, 2));
    const BitArray selected = CurrentSelection(m, 2);
    EdgeWalks walks(m, stride, side, acrossNgons, marks);
    for (int e = selected.NextSet(0); e >= 0 && e < m.nume; e = selected.NextSet(e + 1)) {
        const MNEdge& ed = *m.E(e);
        if (side) {
            walks.Walk(e, ed.f1);
            if (ed.f2 != -1) walks.Walk(e, ed.f2);
        } else {
            walks.Walk(e, ed.v1);
            walks.Walk(e, ed.v2);
        }
    }
    walks.Finish();
    return marks;
}

// Faces: from every edge between two selected faces, both ways along the face strip of its ring,
// starting in the face that `side` names. A start face with no second side in the ring ends the
// scan: the strips marked so far are the result.
BitArray DotFaces(const MNMesh& m, int64_t stride, bool side) {
    BitArray marks(LevelCount(m, 3));
    const BitArray origins = ConvertSelectionStrict(3, 2, m, CurrentSelection(m, 3));
    OneEdgeSet ring(m);
    EdgeMarks visited(m.nume);
    Tab<int> a, b;
    for (int j = origins.NextSet(0); j >= 0 && j < m.nume; j = origins.NextSet(j + 1)) {
        ring.MakeRing(j);
        const MNEdge& ej = *m.E(j);
        const int s0 = side ? ej.f2 : ej.f1;
        if (!ValidFace(m, s0)) break;
        const MNFace& face = *m.F(s0);
        int e1 = -1;
        for (int k = 0, n = SideCount(face); k < n && e1 < 0; ++k) {
            const int x = face.edg[k];
            if (x != j && ring.Has(x)) e1 = x;
        }
        if (e1 < 0) break;
        Restart(a, s0);
        Restart(b, s0);
        visited.Clear();
        selection_detail::FaceStripWalk(m, ring, s0, j, visited, a);
        selection_detail::FaceStripWalk(m, ring, s0, e1, visited, b);
        Mark(a, stride, marks);
        Mark(b, stride, marks);
    }
    return marks;
}

// The selection at `level` without the end elements of its runs, all found from the selection
// as read.
BitArray WithoutRunEnds(const MNMesh& m, int level) {
    const BitArray s = CurrentSelection(m, level);
    BitArray result(s);
    switch (level) {
        case 1: {
            // An end has exactly one selected neighbour.
            const BitArray inner = ConvertSelectionStrict(1, 2, m, s);
            for (int v = s.NextSet(0); v >= 0; v = s.NextSet(v + 1))
                if (CountInList(m, v, inner) == 1) result.Clear(v);
            break;
        }
        case 2:
            // An end is alone at one end vertex and has company at the other.
            for (int e = s.NextSet(0); e >= 0 && e < m.nume; e = s.NextSet(e + 1)) {
                const MNEdge& ed = *m.E(e);
                const int k = CountInList(m, ed.v1, s), l = CountInList(m, ed.v2, s);
                if ((k == 1 && l > 1) || (l == 1 && k > 1)) result.Clear(e);
            }
            break;
        case 3:
            // An end shares exactly one side with another selected face.
            for (int f = s.NextSet(0); f >= 0 && f < m.numf; f = s.NextSet(f + 1)) {
                const MNFace& face = *m.F(f);
                int k = 0;
                for (int i = 0, n = SideCount(face); i < n; ++i) {
                    const int x = face.edg[i];
                    if (!ValidEdge(m, x)) continue;
                    const MNEdge& ed = *m.E(x);
                    if (ed.f2 != -1 && s.Test(ed.f2) && ed.f2 != f) ++k;
                    if (s.Test(ed.f1) && ed.f1 != f) ++k;
                }
                if (k == 1) result.Clear(f);
            }
            break;
        default:
            break;
    }
    return result;
}

}  // namespace

Value* MeshWDotLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const int step = ArgInt(args, count, 0, "MeshWDotLoop");
    const bool side = ArgBool(args, count, 1, "MeshWDotLoop");
    const bool acrossNgons = ArgBool(args, count, 2, "MeshWDotLoop");
    // A negative step would give a marking stride of zero or less, which never moves on.
    if (step < 0)
        throw ScriptError("MeshWDotLoop: the step must be 0 or more, got " + std::to_string(step));
    const int64_t stride = static_cast<int64_t>(step) + 1;
    const MNMesh& m = *t.mesh;
    switch (m.selLevel) {
        case 1: SelectionWriteBack(t, 1, DotVerts(m, stride, side, acrossNgons)); break;
        case 2: SelectionWriteBack(t, 2, DotEdges(m, stride, side, acrossNgons)); break;
        case 3: SelectionWriteBack(t, 3, DotFaces(m, stride, side)); break;
        default: break;
    }
    RefreshEditTarget(t);
    return &ok;
}

Value* MeshWShrinkLoop(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    if (level >= 1 && level <= 3) SelectionWriteBack(t, level, WithoutRunEnds(m, level));
    RefreshEditTarget(t);
    return &ok;
}
