// Walk rules along edge loops and edge rings, and the loop and ring sets of one edge they follow.
#include "walk_rules.h"

#include <algorithm>

#include "host/core/bitarray.h"
#include "mesh_reads.h"
#include "toolkit.h"

namespace selection_detail {

namespace {

bool InEdgeList(const MNMesh& m, int v, int e) {
    const Tab<int>* list = VertEdgeList(m, v);
    if (!list) return false;
    for (int k = 0; k < list->Count(); ++k)
        if ((*list)[k] == e) return true;
    return false;
}

// A four-sided face with its four sides stored.
bool IsQuadFace(const MNMesh& m, int f) {
    return ValidFace(m, f) && m.F(f)->deg == 4 && m.F(f)->edg.Count() >= 4;
}

// An edge between two faces of which one has more than four sides: the edges that the loop
// across n-gons grows over.
bool NgonInnerEdge(const MNMesh& m, int e) {
    if (!ValidEdge(m, e)) return false;
    const MNEdge& ed = *m.E(e);
    return ed.f2 != -1 && (FaceDegree(m, ed.f1) > 4 || FaceDegree(m, ed.f2) > 4);
}

// Whether `x` is a side of one of `cur`'s faces (the side set of the edge loop walk); with
// `acrossNgons` faces of more than four sides are left out.
bool InSideSet(const MNMesh& m, int cur, int x, bool acrossNgons) {
    if (!ValidEdge(m, cur)) return false;
    const MNEdge& ed = *m.E(cur);
    const int faces[2] = {ed.f1, ed.f2};
    for (int f : faces) {
        if (!ValidFace(m, f)) continue;
        const MNFace& face = *m.F(f);
        if (acrossNgons && face.deg > 4) continue;
        for (int k = 0, n = SideCount(face); k < n; ++k)
            if (face.edg[k] == x) return true;
    }
    return false;
}

// Steps after which a walk without a visited set must be going round for ever: its states are
// (edge, vertex) or (edge, face) pairs, at most two per edge.
long long StepBound(const MNMesh& m) { return 2LL * (m.nume > 0 ? m.nume : 0) + 2; }

}  // namespace

// ---- EdgeMarks ----------------------------------------------------------------------------------

EdgeMarks::EdgeMarks(int edgeCount) : stamp_(static_cast<size_t>(edgeCount > 0 ? edgeCount : 0), 0u) {}

void EdgeMarks::Clear() {
    if (++current_ == 0) {
        // The stamp wrapped: start over with every mark cleared.
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        current_ = 1;
    }
}

void EdgeMarks::Set(int e) {
    if (e >= 0 && e < static_cast<int>(stamp_.size())) stamp_[static_cast<size_t>(e)] = current_;
}

bool EdgeMarks::Has(int e) const {
    return e >= 0 && e < static_cast<int>(stamp_.size()) && stamp_[static_cast<size_t>(e)] == current_;
}

// ---- OneEdgeSet ---------------------------------------------------------------------------------

OneEdgeSet::OneEdgeSet(const MNMesh& m) : m_(m), marks_(m.nume) {}

void OneEdgeSet::MakeLoop(int edge, bool acrossNgons) {
    marks_.Clear();
    region_ = -1;
    if (!ValidEdge(m_, edge)) return;
    marks_.Set(edge);
    const MNEdge& start = *m_.E(edge);
    if (!start.GetFlag(MN_DEAD)) {
        // Both ways from the edge, as the host's loop selection goes for one edge.
        const int ends[2] = {start.v1, start.v2};
        for (int end : ends) {
            int cur = edge, vert = end;
            for (;;) {
                const int next = m_.EdgeLoopNext(cur, vert);
                if (!ValidEdge(m_, next) || marks_.Has(next)) break;
                marks_.Set(next);
                vert = m_.E(next)->OtherVert(vert);
                cur = next;
            }
        }
    }
    if (!acrossNgons || !NgonInnerEdge(m_, edge)) return;
    // The loop of an edge beside an n-gon is that edge alone (the host's loop stops at any face
    // that is not a quad), so the set is the region grown from it. Regions are connected groups
    // of such edges: every edge of one grows the same region, so each is grown once.
    if (regionOf_.empty()) regionOf_.assign(static_cast<size_t>(m_.nume), -1);
    if (regionOf_[static_cast<size_t>(edge)] < 0) {
        BitArray grown(m_.nume);
        grown.Set(edge);
        SelectLoopAcrossNgons(m_, grown);
        for (int e = grown.NextSet(0); e >= 0 && e < m_.nume; e = grown.NextSet(e + 1)) {
            if (NgonInnerEdge(m_, e) && regionOf_[static_cast<size_t>(e)] < 0)
                regionOf_[static_cast<size_t>(e)] = regions_;
        }
        ++regions_;
    }
    region_ = regionOf_[static_cast<size_t>(edge)];
}

void OneEdgeSet::MakeRing(int edge) {
    marks_.Clear();
    region_ = -1;
    if (!ValidEdge(m_, edge)) return;
    marks_.Set(edge);
    const MNEdge& start = *m_.E(edge);
    if (start.GetFlag(MN_DEAD)) return;
    const int sides[2] = {start.f1, start.f2};
    for (int face : sides) {
        int cur = edge;
        while (face >= 0) {
            const int opp = m_.EdgeRingNext(cur, face);
            if (!ValidEdge(m_, opp) || marks_.Has(opp)) break;
            marks_.Set(opp);
            face = m_.E(opp)->OtherFace(face);
            cur = opp;
        }
    }
}

bool OneEdgeSet::Has(int e) const {
    if (marks_.Has(e)) return true;
    return region_ >= 0 && e >= 0 && e < static_cast<int>(regionOf_.size()) &&
           regionOf_[static_cast<size_t>(e)] == region_;
}

// ---- walks --------------------------------------------------------------------------------------

bool VertexLoopWalk(const MNMesh& m, const OneEdgeSet& loop, int s, int e0, EdgeMarks& visited,
                    Tab<int>& list, int target) {
    int idx = e0;
    visited.Set(idx);
    int cur = s;
    for (;;) {
        if (!loop.Has(idx) || !ValidEdge(m, idx)) return false;
        const MNEdge& ed = *m.E(idx);
        cur = ed.v1 == cur ? ed.v2 : ed.v1;
        if (cur == s || !ValidVert(m, cur)) return false;  // the loop has closed
        list.Append(cur);
        if (target >= 0 && cur == target) return true;
        const int valence = EdgeCountAt(m, cur);
        if (valence < 3 || valence > 4) return false;
        // The first edge of the set on from here that neither walk has taken yet. Every pass
        // takes a new edge into `visited`, so the walk ends.
        const Tab<int>& edges = *VertEdgeList(m, cur);
        int next = -1;
        for (int k = 0; k < edges.Count() && next < 0; ++k) {
            const int e = edges[k];
            if (e != idx && loop.Has(e) && !visited.Has(e)) next = e;
        }
        if (next < 0) return false;
        idx = next;
        visited.Set(idx);
    }
}

int EdgeRingOpposite(const MNMesh& m, int cur, int face) {
    if (!IsQuadFace(m, face) || !ValidEdge(m, cur)) return -1;
    const MNFace& f = *m.F(face);
    const MNEdge& ce = *m.E(cur);
    // The side opposite `cur`: the first side touching neither of its ends.
    for (int k = 0; k < 4; ++k) {
        const int e = f.edg[k];
        if (!InEdgeList(m, ce.v1, e) && !InEdgeList(m, ce.v2, e)) return ValidEdge(m, e) ? e : -1;
    }
    return -1;  // a degenerate quad: no side is opposite
}

void EdgeRingWalk(const MNMesh& m, int start, int face, Tab<int>& list) {
    int cur = start;
    for (long long step = 0, bound = StepBound(m); step < bound; ++step) {
        const int opposite = EdgeRingOpposite(m, cur, face);
        if (opposite < 0) return;
        list.Append(opposite);
        const MNEdge& oe = *m.E(opposite);
        if (oe.f2 == -1) return;      // an open side ends the ring
        if (opposite == start) return;  // the ring has closed
        face = oe.f1 == face ? oe.f2 : oe.f1;
        cur = opposite;
    }
}

int EdgeLoopCandidate(const MNMesh& m, int cur, int x, bool acrossNgons, int& remaining) {
    remaining = 0;
    if (EdgeCountAt(m, x) >= 5) return -1;
    // The edges at x that are no side of cur's faces; the last of them continues the loop. The
    // sides are gathered once (a quad pair has eight) rather than looked up per edge.
    int sides[8];
    int n = 0;
    bool gathered = ValidEdge(m, cur);
    if (gathered) {
        const MNEdge& ed = *m.E(cur);
        const int faces[2] = {ed.f1, ed.f2};
        for (int f : faces) {
            if (!ValidFace(m, f)) continue;
            const MNFace& face = *m.F(f);
            if (acrossNgons && face.deg > 4) continue;
            const int c = SideCount(face);
            if (n + c > 8) {
                gathered = false;
                break;
            }
            for (int k = 0; k < c; ++k) sides[n++] = face.edg[k];
        }
    }
    int next = -1;
    if (const Tab<int>* edges = VertEdgeList(m, x)) {
        for (int k = 0; k < edges->Count(); ++k) {
            const int e = (*edges)[k];
            bool side = false;
            if (gathered) {
                for (int i = 0; i < n && !side; ++i) side = sides[i] == e;
            } else {
                side = InSideSet(m, cur, e, acrossNgons);
            }
            if (!side) {
                ++remaining;
                next = e;
            }
        }
    }
    return remaining > 0 && ValidEdge(m, next) ? next : -1;
}

bool EdgeLoopWalk(const MNMesh& m, int start, int x, bool acrossNgons, Tab<int>& list, int target) {
    int cur = start;
    for (long long step = 0, bound = StepBound(m); step < bound; ++step) {
        int remaining = 0;
        const int next = EdgeLoopCandidate(m, cur, x, acrossNgons, remaining);
        if (next < 0 || next == start) return false;
        if (target >= 0 && next == target) {
            list.Append(next);
            return true;
        }
        if (remaining != 1) return false;
        list.Append(next);
        const MNEdge& ne = *m.E(next);
        x = ne.v1 == x ? ne.v2 : ne.v1;
        cur = next;
    }
    return false;
}

long long WalkStepBound(const MNMesh& m) { return StepBound(m); }

bool FaceStripWalk(const MNMesh& m, const OneEdgeSet& ring, int s0, int e0, EdgeMarks& visited,
                   Tab<int>& list, int target) {
    int idx = e0;
    visited.Set(idx);
    int cur = s0;
    for (;;) {
        if (!ValidEdge(m, idx)) return false;
        const MNEdge& ed = *m.E(idx);
        if (ed.f2 == -1) return false;
        const int next = ed.f1 == cur ? ed.f2 : ed.f1;
        cur = next;
        if (target >= 0 && next == target) {
            list.Append(next);
            return true;
        }
        if (!IsQuadFace(m, next) || next == s0) return false;
        list.Append(next);
        // The first side on that belongs to the ring and has not been crossed; every pass takes
        // a new edge into `visited`, so the walk ends.
        const MNFace& f = *m.F(next);
        int out = -1;
        for (int k = 0; k < 4 && out < 0; ++k) {
            const int e = f.edg[k];
            if (e != idx && ring.Has(e) && !visited.Has(e)) out = e;
        }
        if (out < 0) return false;
        idx = out;
        visited.Set(idx);
    }
}

}  // namespace selection_detail
