// Walk rules that follow an edge loop or an edge ring element by element, shared by the loop
// walks (loop_walks.cpp) and the path between two elements (paths.cpp).
//
// Each walk appends the elements it reaches, in walk order, to a walk list whose first entry the
// caller has made the origin. Walks read only the elements along their way (per-vertex edge
// lists, edge ends and faces, face sides), never the whole mesh. The two walks without a visited
// set (edge ring, edge loop) stop after as many steps as they have states, twice the edge count:
// a walk on a sound mesh ends long before, and one on broken topology cannot run forever.
#pragma once

#include <vector>

#include "host/core/tab.h"
#include "host/mesh/mnmesh.h"

namespace selection_detail {

// A set of edges for one call that is emptied in constant time: every member carries the current
// stamp, and Clear takes a new one.
class EdgeMarks {
public:
    explicit EdgeMarks(int edgeCount);
    void Clear();
    void Set(int e);
    bool Has(int e) const;

private:
    std::vector<unsigned> stamp_;
    unsigned current_ = 1;
};

// The loop set or ring set of one edge: exactly the edges that the host's loop selection (or the
// loop selection across n-gons) or ring selection gives for a set holding only that edge, found
// by following the one loop or ring locally.
class OneEdgeSet {
public:
    explicit OneEdgeSet(const MNMesh& m);
    // The loop of `edge` (MNMesh::SelectEdgeLoop); with `acrossNgons`, also the region of edges
    // between two faces of which one has more than four sides that SelectLoopAcrossNgons grows
    // from `edge` when `edge` is such an edge. Each region is grown once per call and kept.
    void MakeLoop(int edge, bool acrossNgons);
    // The ring of `edge` (MNMesh::SelectEdgeRing).
    void MakeRing(int edge);
    bool Has(int e) const;

private:
    const MNMesh& m_;
    EdgeMarks marks_;
    std::vector<int> regionOf_;  // region label per edge, -1 none; allocated on first need
    int regions_ = 0;
    int region_ = -1;            // the current set's region, -1 none
};

// Vertex loop walk over loop set `loop` from start vertex `s` through its first edge `e0`, with
// the origin's visited set. Follows edges of the set vertex to vertex; stops at an edge outside
// the set, at `s` again, after a vertex of valence other than 3 or 4 (which stays in the list)
// and where no unvisited continuation is left. With `target` >= 0 the walk also stops right after
// appending `target`, before its valence is looked at; returns whether it did.
bool VertexLoopWalk(const MNMesh& m, const OneEdgeSet& loop, int s, int e0, EdgeMarks& visited,
                    Tab<int>& list, int target = -1);

// One step of the edge ring walk: the side of four-sided face `face` opposite edge `cur` (the
// first side, in side order, touching neither end of `cur`); -1 when `face` is not four-sided (or
// no face), `cur` is no edge, or a degenerate quad has no opposite side.
int EdgeRingOpposite(const MNMesh& m, int cur, int face);

// One step of the edge loop walk at end `x` of edge `cur`: the last edge at x that is no side of
// cur's faces (with `acrossNgons`, faces of more than four sides do not count), with `remaining`
// the number of such edges; -1 (and remaining 0) at valence 5 or more, and -1 when none remains.
int EdgeLoopCandidate(const MNMesh& m, int cur, int x, bool acrossNgons, int& remaining);

// Steps after which the ring and loop walks stop (see above).
long long WalkStepBound(const MNMesh& m);

// Edge ring walk from edge `start` into its face `face`: across four-sided faces from a side to
// the opposite side (the first side, in side order, touching neither end of the current edge).
// Stops at a face that is not four-sided (also no face), after an open side or `start` again
// (both stay in the list), and where a degenerate quad has no opposite side.
void EdgeRingWalk(const MNMesh& m, int start, int face, Tab<int>& list);

// Edge loop walk from edge `start` at its end `x`: at each vertex of valence below 5, the single
// edge that is no side of the current edge's faces (with `acrossNgons`, faces of more than four
// sides do not count) continues the walk. Stops at valence 5 or more, where no edge or several
// edges remain, and at `start`. With `target` >= 0, a remaining edge equal to `target` (the last
// such edge in list order) is appended and ends the walk even when several edges remain; returns
// whether that happened.
bool EdgeLoopWalk(const MNMesh& m, int start, int x, bool acrossNgons, Tab<int>& list,
                  int target = -1);

// Face strip walk over ring set `ring` from face `s0` through its side `e0`: into the face across
// the current edge, then out through its first side (in side order) that is not the edge it came
// in by, is in the set and is unvisited. Stops at an open edge, at a face that is not four-sided
// or is `s0` (neither appended), and where no continuation is left. With `target` >= 0 the walk
// appends `target` as soon as it enters it, whatever its degree, and stops; returns whether it
// did.
bool FaceStripWalk(const MNMesh& m, const OneEdgeSet& ring, int s0, int e0, EdgeMarks& visited,
                   Tab<int>& list, int target = -1);

}  // namespace selection_detail
