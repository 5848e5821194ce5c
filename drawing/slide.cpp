// Loop placing and loop sliding: a new loop cut across an edge ring at the proportion of the
// mouse point, and the selected loop slid along its cross edges toward the side the mouse is on
// (collect on mouse down, previews on mouse moves, apply or reset on release).
#include <algorithm>
#include <vector>

#include "drag.h"
#include "mesh_reads.h"
#include "drawing.h"
#include "pick_session.h"
#include "slide_internal.h"
#include "tool_state.h"
#include "toolkit.h"

#include "host/core/tab.h"
#include "host/scene/poly.h"
#include "host/script/value.h"
#include "host/view/viewport.h"

using namespace drawing_detail;

namespace {

// The collected loop between the calls of a slide. It records no object: the next call uses it
// with whatever object is being edited.
struct SlideLoopState {
    Tab<int> loopVerts;          // loop vertices (3 or 4 edges), ascending
    Tab<Point3> startObjectPos;  // per loop vertex: object position at collect
    Tab<Point3> startWorldPos;   // per loop vertex: world position at collect
    Tab<Point3> slidPos;         // per loop vertex: object position last written by a slide
    // [0] anchor world position, [1] and [2] side neighbours' world positions, [3] and [4] unit
    // screen directions from the anchor to the two neighbours.
    Tab<Point3> anchorData;
    BitArray sideEdges1;  // cross edges on the side of neighbour 1
    BitArray sideEdges2;  // cross edges on the other side
    DragSession drag;
};

SlideLoopState slideState;

ToolStateResetRegistrar resetSlideState([] { slideState = SlideLoopState(); });

// Empties the loop, so that a following slide or apply moves nothing.
void ClearCollectedLoop() {
    slideState.loopVerts.ZeroCount();
    slideState.startObjectPos.ZeroCount();
    slideState.startWorldPos.ZeroCount();
    slideState.slidPos.ZeroCount();
}

Point3 Flat(const Point3& p) { return Point3(p.x, p.y, 0.0f); }

// A world point's client pixel as floats (z 0); the session's drawing transform is the identity.
Point3 Screen(const drawing_detail::PickSession& s, const Point3& world) {
    const IPoint3 p = s.Graphics()->WorldToScreen(world);
    return Point3(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
}

bool IsLoopVert(int v) {
    const Tab<int>& L = slideState.loopVerts;
    return std::binary_search(L.begin(), L.end(), v);
}

// The cross edges of `v` (its edges outside the extended loop), ascending.
void CrossEdges(const MNMesh& m, int v, const BitArray& loop, std::vector<int>& out) {
    out.clear();
    if (const Tab<int>* E = VertEdgeList(m, v))
        for (int e : *E)
            if (!loop.Test(e)) out.push_back(e);
    std::sort(out.begin(), out.end());
}

// The lowest vertex that is a far end of an edge of `v` in `side` and not a loop vertex; -1 when
// there is none.
int SideNeighbour(const MNMesh& m, int v, const BitArray& side) {
    int best = -1;
    if (const Tab<int>* E = VertEdgeList(m, v))
        for (int e : *E) {
            if (!ValidEdge(m, e) || !side.Test(e)) continue;
            const MNEdge& ed = *m.E(e);
            for (int w : {ed.v1, ed.v2})
                if (!IsLoopVert(w) && (best < 0 || w < best)) best = w;
        }
    return best;
}

// Splits the cross edges of the loop vertices into the two sides, seeded by the first two cross
// edges of the first loop vertex: a cross edge joins the side of the first side edge (in
// ascending order) among the sides of its faces that border the run. Passes repeat until every
// loop vertex is placed, or until a pass places none (a cross edge sharing no run face with a
// placed edge can never be placed).
void PropagateSides(const MNMesh& m, const BitArray& loop, const BitArray& runFaces, BitArray& A,
                    BitArray& B) {
    const Tab<int>& L = slideState.loopVerts;
    std::vector<char> done(static_cast<size_t>(L.Count()), 0);
    int doneCount = 0;
    std::vector<int> cross, sides;
    for (;;) {
        const int before = doneCount;
        for (int k = 0; k < L.Count(); ++k) {
            if (done[static_cast<size_t>(k)]) continue;
            CrossEdges(m, L[k], loop, cross);
            bool placed = cross.empty();
            for (int j : cross) {
                const MNEdge& ej = *m.E(j);
                sides.clear();
                for (int f : {ej.f1, ej.f2}) {
                    if (f < 0 || !runFaces.Test(f)) continue;
                    const MNFace& face = *m.F(f);
                    for (int s : face.edg) sides.push_back(s);
                }
                std::sort(sides.begin(), sides.end());
                for (int s : sides) {
                    if (A.Test(s)) {
                        A.Set(j);
                        placed = true;
                        break;
                    }
                    if (B.Test(s)) {
                        B.Set(j);
                        placed = true;
                        break;
                    }
                }
            }
            if (placed) {
                done[static_cast<size_t>(k)] = 1;
                ++doneCount;
            }
        }
        if (doneCount == L.Count() || doneCount == before) return;
    }
}

}  // namespace

// ---- placing --------------------------------------------------------------------------------

Value* MeshWPlaceLoop(Value** args, int count) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    MNMesh& m = *t.mesh;
    const int e = ArgIndex(args, count, 0, m.nume, "MeshWPlaceLoop");
    const Point3 point = ArgPoint3(args, count, 1, "MeshWPlaceLoop") * Inverse(NodeTransformNow(t.node));
    if (!LiveEdge(m, e)) return &ok;

    const MNEdge& clicked = *m.E(e);
    const Point3 p1 = m.P(clicked.v1), p2 = m.P(clicked.v2);
    const float L = Length(p1 - p2);
    const float d1 = Length(point - p1), d2 = Length(point - p2);
    if (d1 >= L || d2 >= L) return &ok;
    const float f = d1 / L;

    // The ring, walked outward from the clicked edge one step of faces per pass; an edge reached
    // in a pass takes the side of the end vertex that touches a vertex already on the side.
    const int numeAtStart = m.nume;
    BitArray ring(m.nume);
    ring.Set(e);
    m.SelectEdgeRing(ring);
    BitArray walked(m.nume);
    walked.Set(e);
    BitArray sideVerts(m.numv);
    sideVerts.Set(clicked.v1);
    std::vector<std::pair<int, int>> decided = {{e, clicked.v1}};  // edge, its side vertex
    std::vector<int> frontier = {e}, fresh;
    auto touchesSide = [&](int c) {
        if (sideVerts.Test(c)) return true;
        if (const Tab<int>* E = VertEdgeList(m, c))
            for (int x : *E)
                if (ValidEdge(m, x) && sideVerts.Test(OtherEnd(m, x, c))) return true;
        return false;
    };
    while (!frontier.empty()) {
        fresh.clear();
        for (int w : frontier) {
            const MNEdge& ew = *m.E(w);
            for (int face : {ew.f1, ew.f2}) {
                if (face < 0) continue;
                for (int s : m.F(face)->edg)
                    if (ring.Test(s) && !walked.Test(s)) fresh.push_back(s);
            }
        }
        std::sort(fresh.begin(), fresh.end());
        fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
        for (int i : fresh) {
            const MNEdge& ei = *m.E(i);
            for (int c : {ei.v1, ei.v2}) {
                if (!touchesSide(c)) continue;
                sideVerts.Set(c);
                decided.push_back({i, c});
                break;
            }
        }
        for (int i : fresh) walked.Set(i);
        frontier.swap(fresh);
    }

    // Cuts at the same proportion from the side vertex of every decided edge.
    std::sort(decided.begin(), decided.end());
    std::vector<int> cuts;
    for (const auto& d : decided) {
        const int i = d.first;
        if (i >= numeAtStart) continue;
        float s = d.second == m.E(i)->v1 ? f : 1.0f - f;
        if (!(s >= 0.002f)) s = 0.002f;
        else if (s > 0.998f) s = 0.998f;
        const int v = DivideEdgeAt(t, i, s);
        if (v >= 0) cuts.push_back(v);
    }
    BitArray newVerts(m.numv);
    for (int v : cuts) newVerts.SetIfInside(v);

    // The edge selection is emptied before the cuts are connected into the new loop.
    SelectBeforeHostCommand(t, 2, BitArray(m.nume));
    ConnectVertsOp(t, newVerts);
    return &ok;
}

// ---- sliding --------------------------------------------------------------------------------

Value* MeshWSlideLoopCollect(Value** /*args*/, int /*count*/) {
    const drawing_detail::PickSession view;
    if (!view.Valid()) return &undefined;
    const PolyEditTarget& t = view.Target();
    MNMesh& m = *t.mesh;
    const Point3 mouse(view.Mouse().x, view.Mouse().y, 0.0f);
    const Matrix3& TM = view.ObjectToWorld();

    SlideLoopState& S = slideState;
    S.drag.Begin(t);
    // Every way out stamps the mesh as the collect leaves it (its edge selection written).
    struct StampOnExit {
        DragSession& drag;
        const PolyEditTarget& t;
        ~StampOnExit() { drag.Stamp(t); }
    } stampOnExit{S.drag, t};
    BitArray selected;
    m.getEdgesByFlag(selected, MN_SEL);
    const std::vector<std::vector<int>> runs = SplitEdgesIntoLoopRunLists(m, selected, 0);
    ClearCollectedLoop();
    if (runs.empty()) return &false_value;
    // Entries of an earlier collect stay; new ones start at zero.
    const int kept = std::min(S.anchorData.Count(), 5);
    S.anchorData.SetCount(5);
    for (int i = kept; i < 5; ++i) S.anchorData[i] = Point3();

    const std::vector<int>& runList = runs[0];
    BitArray run(m.nume);
    for (int e : runList) run.SetIfInside(e);
    BitArray loop = run;
    m.SelectEdgeLoop(loop);

    std::vector<int> ends;
    for (int e : runList) {
        const MNEdge& ed = *m.E(e);
        ends.push_back(ed.v1);
        ends.push_back(ed.v2);
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    for (int v : ends) {
        const Tab<int>* E = VertEdgeList(m, v);
        if (E && (E->Count() == 4 || E->Count() == 3)) S.loopVerts.Append(1, &v);
    }
    if (S.loopVerts.Count() == 0) return &false_value;

    // Sides: seeded by the first two cross edges of the first loop vertex.
    BitArray A(m.nume), B(m.nume);
    std::vector<int> cross;
    CrossEdges(m, S.loopVerts[0], loop, cross);
    if (cross.size() >= 1) A.Set(cross[0]);
    if (cross.size() >= 2) B.Set(cross[1]);
    BitArray runFaces(m.numf);
    for (int e : runList) {
        const MNEdge& ed = *m.E(e);
        runFaces.SetIfInside(ed.f1);
        if (ed.f2 >= 0) runFaces.SetIfInside(ed.f2);
    }
    const int n = S.loopVerts.Count();
    S.startObjectPos.SetCount(n);
    S.slidPos.SetCount(n);
    S.startWorldPos.SetCount(n);
    PropagateSides(m, loop, runFaces, A, B);

    // The anchor: the loop vertex nearest the mouse on screen.
    float best = 50000.0f;
    int anchor = -1;
    for (int k = 0; k < n; ++k) {
        const int v = S.loopVerts[k];
        S.startObjectPos[k] = m.P(v);
        S.slidPos[k] = m.P(v);
        S.startWorldPos[k] = m.P(v) * TM;
        const float D = Length(mouse - Screen(view, S.startWorldPos[k]));
        if (D < best) {
            best = D;
            anchor = v;
            S.anchorData[0] = S.startWorldPos[k];
        }
    }
    // Without an anchor, or an anchor without two side neighbours, there is nothing to slide
    // toward: the collect fails and leaves no loop behind.
    int nb1 = -1, nb2 = -1;
    if (anchor >= 0) {
        std::vector<int> nb;
        CrossEdges(m, anchor, loop, cross);
        for (int e : cross) {
            const MNEdge& ed = *m.E(e);
            for (int w : {ed.v1, ed.v2})
                if (!IsLoopVert(w)) nb.push_back(w);
        }
        std::sort(nb.begin(), nb.end());
        nb.erase(std::unique(nb.begin(), nb.end()), nb.end());
        if (nb.size() >= 2) nb1 = nb[0], nb2 = nb[1];
    }
    if (nb2 < 0) {
        ClearCollectedLoop();
        S.anchorData[0] = Point3();
        return &false_value;
    }

    S.anchorData[1] = m.P(nb1) * TM;
    S.anchorData[2] = m.P(nb2) * TM;
    const Point3 s0 = Screen(view, S.anchorData[0]), s1 = Screen(view, S.anchorData[1]),
                 s2 = Screen(view, S.anchorData[2]);
    S.anchorData[3] = Normalize(Flat(s1 - s0));
    S.anchorData[4] = Normalize(Flat(s2 - s0));
    bool nb1OnA = false;
    if (const Tab<int>* E = VertEdgeList(m, nb1))
        for (int e : *E) nb1OnA = nb1OnA || A.Test(e);
    S.sideEdges1 = nb1OnA ? A : B;
    S.sideEdges2 = nb1OnA ? B : A;

    SelectionWriteBack(t, 2, run);
    return &true_value;
}

Value* MeshWSlideLoop(Value** args, int count) {
    const drawing_detail::PickSession view;
    if (!view.Valid()) return &undefined;
    const PolyEditTarget& t = view.Target();
    const MNMesh& m = *t.mesh;
    const Point3 mouse(view.Mouse().x, view.Mouse().y, 0.0f);
    const Matrix3& TM = view.ObjectToWorld();
    const Matrix3 toObject = Inverse(TM);
    const bool sameDistance = ArgBool(args, count, 0, "MeshWSlideLoop");

    SlideLoopState& S = slideState;
    if (!S.drag.Current(t)) return &ok;
    DragWrites writes;
    const int n = std::min(S.loopVerts.Count(),
                           std::min(S.startWorldPos.Count(), std::min(S.startObjectPos.Count(), S.slidPos.Count())));
    if (n > 0 && S.anchorData.Count() >= 5) {
        const Point3 A = S.anchorData[0];
        const Point3 sA = Screen(view, A);
        const Point3 dm = Normalize(Flat(sA - mouse));
        const bool toSecond = DotProd(dm, S.anchorData[3]) >= DotProd(dm, S.anchorData[4]);
        const Point3 target = toSecond ? S.anchorData[2] : S.anchorData[1];
        const BitArray& side = toSecond ? S.sideEdges2 : S.sideEdges1;

        // U: the share of the way to the neighbours, from the mouse's pixel distance to the line
        // through the anchor across the slide direction. Anchor and target on one pixel give no
        // direction: the loop stays where it started.
        const Point3 sT = Screen(view, target);
        const float Sd = Length(sT - sA);
        float U = 0.0f;
        if (Sd > 0.0f) {
            const Point3 dT = Normalize(Flat(sA - sT));
            const Point3 perp = Normalize(CrossProd(dT, Point3(0.0f, 0.0f, 1.0f)));
            const Point3 Pp = sA + perp * 1000.0f, Pm = sA - perp * 1000.0f;
            const Point3 D = Pp - Pm;
            const float d = Length(CrossProd(D, mouse - Pp)) / Length(D);
            U = std::fabs(1.0f - d) / Sd;
            if (U > 0.99f) U = 0.99f;
        }
        const float X = Length(target - (A + (target - A) * U));
        const bool still = !(Sd > 0.0f);

        writes.Reserve(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const int v = S.loopVerts[k];
            if (!ValidVert(m, v)) continue;
            const Point3 W = S.startWorldPos[k];
            const int nb = SideNeighbour(m, v, side);
            // A vertex without a neighbour on that side, or a slide without a direction, stays
            // where it started.
            Point3 pos = S.startObjectPos[k];
            if (nb >= 0 && !still) {
                const Point3 nW = m.P(nb) * TM;
                const Point3 now = sameDistance ? nW + Normalize(W - nW) * X : W + (nW - W) * U;
                pos = now * toObject;
            }
            S.slidPos[k] = pos;
            writes.Add(v, pos);
        }
    }
    S.drag.Preview(t, writes);
    return &ok;
}

Value* MeshWSlideApply(Value** /*args*/, int /*count*/) {
    PolyEditTarget t;
    if (!FindEditTarget(t)) return &undefined;
    SlideLoopState& S = slideState;
    const int n = std::min(S.loopVerts.Count(), std::min(S.startObjectPos.Count(), S.slidPos.Count()));
    DragWrites writes;
    writes.Reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) writes.Add(S.loopVerts[k], S.startObjectPos[k], S.slidPos[k]);
    S.drag.Commit(t, writes);
    return &ok;
}

Value* MeshWSlideReset(Value** /*args*/, int /*count*/) {
    slideState.drag.Abandon();
    slideState.loopVerts.ZeroCount();
    slideState.anchorData.ZeroCount();
    slideState.startWorldPos.ZeroCount();
    slideState.sideEdges1.SetSize(1);
    slideState.sideEdges1.ClearAll();
    slideState.sideEdges2.SetSize(1);
    slideState.sideEdges2.ClearAll();
    return &ok;
}

CollectedSlideLoop drawing_detail::CollectedSlideLoopForTests() {
    CollectedSlideLoop out;
    out.loopVerts.assign(slideState.loopVerts.begin(), slideState.loopVerts.end());
    out.sideEdges1 = slideState.sideEdges1;
    out.sideEdges2 = slideState.sideEdges2;
    return out;
}

Value* MeshWGetSlideVert(Value** /*args*/, int /*count*/) {
    if (slideState.anchorData.Count() > 1) return Point3Result(slideState.anchorData[0]);
    return Point3Result(Point3());
}
