// The path between two selected elements along their common edge loop (vertices, edges) or edge
// ring (faces): the shorter way, or the longer one on request.
#include "selection.h"
#include "walk_rules.h"

#include "frame.h"
#include "host/script/value.h"
#include "mesh_reads.h"
#include "toolkit.h"

using selection_detail::EdgeMarks;
using selection_detail::OneEdgeSet;

namespace {

// Which walks reached the second element: bit 1 the first walk, bit 2 a later one.
struct Hits {
    int state = 0;  // 0 none, 1 the first walk only, 2 a later walk only, 3 both
    void Record(bool firstWalk) {
        if (firstWalk)
            state = 1;
        else
            state = state == 1 ? 3 : 2;
    }
};

// The elements of the lower and the higher of exactly two selected elements, or false.
bool TwoSelected(const BitArray& s, int& first, int& second) {
    if (s.NumberSet() != 2) return false;
    first = s.NextSet(0);
    second = s.NextSet(first + 1);
    return true;
}

// The chosen walk list as a set of `size` bits; with no hit, the selection as read.
BitArray Choose(const Hits& hits, bool longer, const Tab<int>& a, const Tab<int>& b,
                const BitArray& selection, int size) {
    const Tab<int>* chosen = nullptr;
    switch (hits.state) {
        case 3:
            if (longer)
                chosen = a.Count() > b.Count() ? &a : &b;
            else
                chosen = a.Count() < b.Count() ? &a : &b;
            break;
        case 1: chosen = &a; break;
        case 2: chosen = &b; break;
        default: return selection;
    }
    BitArray out(size);
    for (int k = 0; k < chosen->Count(); ++k) {
        const int i = (*chosen)[k];
        if (i >= 0 && i < size) out.Set(i);
    }
    return out;
}

// Vertex level: the walks along the first loop through an edge at the first vertex that also
// holds an edge at the second. False (undefined) when no such loop exists.
bool VertexPath(const MNMesh& m, const BitArray& s, int a, int b, bool acrossNgons, bool longer,
                BitArray& result) {
    const Tab<int>* atA = VertEdgeList(m, a);
    const Tab<int>* atB = VertEdgeList(m, b);
    if (!atA || !atB) return false;
    OneEdgeSet loop(m);
    bool common = false;
    for (int k = 0; k < atA->Count() && !common; ++k) {
        loop.MakeLoop((*atA)[k], acrossNgons);
        for (int i = 0; i < atB->Count() && !common; ++i) common = loop.Has((*atB)[i]);
    }
    if (!common) return false;

    Tab<int> listA, listB;
    listA.Append(a);
    listB.Append(a);
    EdgeMarks visited(m.nume);
    Hits hits;
    bool firstWalk = true;
    for (int k = 0; k < atA->Count(); ++k) {
        const int e = (*atA)[k];
        if (!loop.Has(e)) continue;
        if (selection_detail::VertexLoopWalk(m, loop, a, e, visited, firstWalk ? listA : listB, b))
            hits.Record(firstWalk);
        firstWalk = false;
    }
    result = Choose(hits, longer, listA, listB, s, LevelCount(m, 1));
    return true;
}

// Edge level: both ways along the loop of the first edge, each stopping at the second edge.
BitArray EdgePath(const MNMesh& m, const BitArray& s, int w, int second, bool acrossNgons, bool longer) {
    Tab<int> listA, listB;
    listA.Append(w);
    listB.Append(w);
    Hits hits;
    const MNEdge& ed = *m.E(w);
    if (selection_detail::EdgeLoopWalk(m, w, ed.v1, acrossNgons, listA, second)) hits.Record(true);
    if (selection_detail::EdgeLoopWalk(m, w, ed.v2, acrossNgons, listB, second)) hits.Record(false);
    return Choose(hits, longer, listA, listB, s, LevelCount(m, 2));
}

// Face level: both ways along the strip of the first ring through a side of the first face that
// also holds a side of the second. False (undefined) when there is no such ring or the first face
// does not have exactly two sides in it.
bool FacePath(const MNMesh& m, const BitArray& s, int a, int b, bool longer, BitArray& result) {
    const MNFace& fa = *m.F(a);
    const MNFace& fb = *m.F(b);
    const int na = SideCount(fa), nb = SideCount(fb);
    OneEdgeSet ring(m);
    bool common = false;
    for (int k = 0; k < na && !common; ++k) {
        ring.MakeRing(fa.edg[k]);
        for (int i = 0; i < nb && !common; ++i) common = ring.Has(fb.edg[i]);
    }
    if (!common) return false;
    int sides[2] = {-1, -1}, n = 0;
    for (int k = 0; k < na; ++k) {
        if (!ring.Has(fa.edg[k])) continue;
        if (n < 2) sides[n] = fa.edg[k];
        ++n;
    }
    if (n != 2) return false;

    Tab<int> listA, listB;
    listA.Append(a);
    listB.Append(a);
    EdgeMarks visited(m.nume);
    Hits hits;
    if (selection_detail::FaceStripWalk(m, ring, a, sides[0], visited, listA, b)) hits.Record(true);
    if (selection_detail::FaceStripWalk(m, ring, a, sides[1], visited, listB, b)) hits.Record(false);
    result = Choose(hits, longer, listA, listB, s, LevelCount(m, 3));
    return true;
}

}  // namespace

Value* MeshWStepLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    const bool acrossNgons = ArgBool(args, count, 0, "MeshWStepLoop");
    const bool longer = ArgBool(args, count, 1, "MeshWStepLoop");
    const MNMesh& m = *t.mesh;
    const int level = m.selLevel;
    if (level < 1 || level > 3) {
        RefreshEditTarget(t);
        return &ok;
    }
    const BitArray s = CurrentSelection(m, level);
    int first = -1, second = -1;
    if (!TwoSelected(s, first, second)) return &undefined;
    BitArray result;
    switch (level) {
        case 1:
            if (!VertexPath(m, s, first, second, acrossNgons, longer, result)) return &undefined;
            break;
        case 2:
            result = EdgePath(m, s, first, second, acrossNgons, longer);
            break;
        default:
            if (!FacePath(m, s, first, second, longer, result)) return &undefined;
            break;
    }
    SelectionWriteBack(t, level, result);
    RefreshEditTarget(t);
    return &ok;
}
