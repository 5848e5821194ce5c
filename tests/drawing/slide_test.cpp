// Loop sliding and placing: a scripted drag (collect, previews, apply) committed as one undo step
// on both kinds of object, the slide amount against the mouse, the same-distance mode, the failure
// paths that leave no loop to slide, the reset, and loop placing across a ring.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "drag_testing.h"
#include "host_trace_scope.h"

namespace {

using namespace dragtest;

// The 4 x 2 grid of 10-unit quads; row 1 (vertices 5..9, y = 10) is the slid loop.
//
//   10 -- 11 -- 12 -- 13 -- 14     y = 20
//    |     |     |     |     |
//    5 --  6 --  7 --  8 --  9     y = 10   (the loop; the mouse starts at 7)
//    |     |     |     |     |
//    0 --  1 --  2 --  3 --  4     y = 0
//
// On screen the anchor 7 lies at (448, 176), its neighbours 2 at (448, 240) and 12 at (448, 112).
class SlideTest : public DrawingToolTest {
protected:
    MNMesh& BuildGrid(bool hold = false) {
        MNMesh& m = BuildAt(MakeQuadGrid(4, 2, 10.0f), 2, hold);
        SelectFlags(m, 2, GridRowEdges(m, 4, 1));
        return m;
    }
    static Value* Collect() { return Call(MeshWSlideLoopCollect); }
    static Value* Slide(bool same = false) { return Call(MeshWSlideLoop, {Bool(same)}); }
    static const std::vector<int>& LoopVerts() {
        static const std::vector<int> v = {5, 6, 7, 8, 9};
        return v;
    }
};

// Mouse positions against the share of the way to the neighbours (U = |1 - d| / 64 from the
// pixel distance d to the horizontal line through the anchor, at most 0.99), toward the side the
// mouse is on (a tie, the mouse on the anchor, goes to the upper neighbour 12).
TEST_P(SlideTest, SlideAmountFollowsTheMouse) {
    struct Case {
        int x, y;
        float rowY;  // expected y of every loop vertex
    };
    const std::vector<Case> cases = {
        {448, 176, 10.0f + 10.0f / 64.0f},          // on the anchor: U = 1/S, upward
        {448, 177, 10.0f},                          // one pixel off the line: U = 0
        {448, 208, 10.0f - 10.0f * 31.0f / 64.0f},  // 32 pixels down
        {500, 208, 10.0f - 10.0f * 31.0f / 64.0f},  // along the line changes nothing
        {448, 100, 10.0f + 9.9f},                   // beyond the upper neighbour: U = 0.99
        {448, 470, 10.0f - 9.9f},                   // far below
    };
    MNMesh& m = BuildGrid();
    MouseAt(448, 176);
    ASSERT_EQ(Collect(), &true_value);
    const std::vector<Point3> start = Positions(m);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MouseAt(c.x, c.y);
        EXPECT_EQ(Slide(), &ok);
        for (int v : LoopVerts()) EXPECT_TRUE(Near(m.P(v), Point3(start[v].x, c.rowY, 0.0f), 1e-4f)) << v;
        for (int v : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) EXPECT_EQ(m.P(v), start[v]);
    }
    EXPECT_EQ(VertRecords(), 0);
    EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
}

// Collect, several previews, apply: one undo returns every position exactly, one redo the slide.
TEST_P(SlideTest, DragCommitsAsOneUndoStep) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildGrid(true);
    const std::vector<Point3> start = Positions(m);
    MouseAt(448, 176);
    ASSERT_EQ(Collect(), &true_value);
    EXPECT_EQ(Selected(m, 2), GridRowEdges(m, 4, 1));
    EXPECT_EQ(ResultPoint(Call(MeshWGetSlideVert)), Point3(20.0f, 10.0f, 0.0f));
    for (int y : {190, 220, 200}) {
        MouseAt(448, y);
        Slide();
    }
    const std::vector<Point3> slid = Positions(m);
    EXPECT_EQ(Moved(start, slid), LoopVerts());
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSlideApply), &ok);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 5, true, true));
    EXPECT_EQ(Positions(m), slid);
    HostCtlAcceptHold("Slide");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), start);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Positions(m), slid);
    ExpectSound();
}

// With the same distance every loop vertex ends at the anchor's remaining distance from its own
// neighbour, also where the neighbours are not level (vertex 1 lowered to y = -10).
TEST_P(SlideTest, SameDistanceKeepsTheAnchorsGapEverywhere) {
    MNMesh& m = BuildGrid();
    SetPos(m, 1, Point3(10.0f, -10.0f, 0.0f));
    MouseAt(448, 176);
    ASSERT_EQ(Collect(), &true_value);
    MouseAt(448, 208);
    Slide(true);
    const float gap = 10.0f - 10.0f * 31.0f / 64.0f;
    for (int v : LoopVerts()) EXPECT_NEAR(Length(m.P(v) - m.P(v - 5)), gap, 1e-4f) << v;
    EXPECT_NEAR(m.P(6).y, -10.0f + gap, 1e-4f);
    // Without it the lowered neighbour takes its vertex twice as far.
    Slide(false);
    EXPECT_NEAR(m.P(6).y, 10.0f - 20.0f * 31.0f / 64.0f, 1e-4f);
}

// Collects that find nothing to slide return false, leave the selection as it was and leave no
// loop: a following slide and apply move nothing (the slide still notifies). A collect that finds
// no selected edge leaves the anchor of the collect before; one that finds no anchor with two
// side neighbours clears it.
TEST_P(SlideTest, FailedCollectLeavesNothingToSlide) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        std::function<void(MNMesh&)> prepare;  // selection and mouse
        Point3 slideVert;                       // MeshWGetSlideVert afterwards
    };
    const std::vector<Case> cases = {
        {"no selected edge", [](MNMesh& m) { SelectFlags(m, 2, {}); }, Point3(20.0f, 10.0f, 0.0f)},
        // A border row: its anchor has a single cross edge, so only one side neighbour.
        {"one side neighbour", [](MNMesh& m) { SelectFlags(m, 2, GridRowEdges(m, 4, 0)); MouseAt(448, 240); },
         Point3()},
        {"no vertex near the mouse", [](MNMesh&) { HostCtlSetCursorPos(200000, 200000); }, Point3()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A loop collected before must not survive a failed collect.
        MNMesh& m = BuildGrid();
        MouseAt(448, 176);
        ASSERT_EQ(Collect(), &true_value);
        c.prepare(m);
        const std::vector<int> selection = Selected(m, 2);
        const std::vector<Point3> start = Positions(m);
        EXPECT_EQ(Collect(), &false_value);
        EXPECT_EQ(Selected(m, 2), selection);
        EXPECT_EQ(ResultPoint(Call(MeshWGetSlideVert)), c.slideVert);
        MouseAt(448, 220);
        HostTraceClear();
        EXPECT_EQ(Slide(), &ok);
        EXPECT_EQ(TraceCount(IsModifier() ? "NotifyModifierGeometryChanged 2" : "NotifyPolyChanged 2"), 1);
        EXPECT_EQ(Call(MeshWSlideApply), &ok);
        EXPECT_EQ(Positions(m), start);
        EXPECT_EQ(HostCtlViewportAcquireBalance(), 0);
        ResetToolState();
    }
}

// Only the run holding the lowest selected edge is collected, and it becomes the edge selection:
// of two loops the lower row, of one loop broken into two runs the run with the lower edges.
TEST_P(SlideTest, CollectTakesTheRunOfTheLowestSelectedEdge) {
    struct Case {
        const char* name;
        std::vector<int> cells;  // selected edges of row 1 by cell (i), and of row 2 by cell + 10
        std::vector<int> run;    // expected selection afterwards, by the same numbering
    };
    const std::vector<Case> cases = {
        {"two loops", {0, 1, 2, 3, 10, 11, 12, 13}, {0, 1, 2, 3}},
        {"one loop, two runs", {0, 1, 3}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildGrid();
        auto edges = [&](const std::vector<int>& cells) {
            std::vector<int> out;
            for (int k : cells) out.push_back(GridRowEdges(m, 4, k >= 10 ? 2 : 1)[static_cast<size_t>(k % 10)]);
            std::sort(out.begin(), out.end());
            return out;
        };
        SelectFlags(m, 2, edges(c.cells));
        MouseAt(ClientX(10.0f), ClientY(10.0f));
        ASSERT_EQ(Collect(), &true_value);
        EXPECT_EQ(Selected(m, 2), edges(c.run));
    }
}

// A run whose vertices have neither three nor four edges has no loop vertex: the single quad's
// corners have two. The anchor of the collect before stays, with nothing left to slide.
TEST_P(SlideTest, RunWithoutLoopVerticesFails) {
    BuildGrid();
    MouseAt(448, 176);
    ASSERT_EQ(Collect(), &true_value);
    MNMesh& m = BuildAt(MakeQuadGrid(1, 1, 10.0f), 2);
    SelectFlags(m, 2, {EdgeOf(m, 0, 1)});
    MouseAt(ClientX(5.0f), ClientY(0.0f));
    EXPECT_EQ(Collect(), &false_value);
    EXPECT_EQ(Selected(m, 2), std::vector<int>{EdgeOf(m, 0, 1)});
    EXPECT_EQ(ResultPoint(Call(MeshWGetSlideVert)), Point3(20.0f, 10.0f, 0.0f));
    const std::vector<Point3> start = Positions(m);
    MouseAt(ClientX(5.0f), ClientY(5.0f));
    EXPECT_EQ(Slide(), &ok);
    EXPECT_EQ(Call(MeshWSlideApply), &ok);
    EXPECT_EQ(Positions(m), start);
}

// Anchor and target on one pixel (the grid turned to stand along the view axis, so its cross
// edges point at the viewer) give no slide direction: the loop stays where it started, also in
// the same-distance mode, and nothing is written as NaN.
TEST_P(SlideTest, ZeroPixelDistanceMovesNothing) {
    MNMesh& m = BuildGrid();
    HostCtlSetNodeTransform(Scene().node, RotateXMatrix(kPi / 2));
    MouseAt(448, 240);
    ASSERT_EQ(Collect(), &true_value);
    const std::vector<Point3> start = Positions(m);
    MouseAt(448, 300);
    for (bool same : {false, true}) {
        Slide(same);
        EXPECT_EQ(Positions(m), start);
    }
}

// A side propagation that cannot place every loop vertex ends (vertex 1's cross edge 1-2 shares
// only the run face with side edges that were never seeded), and a loop vertex without a
// neighbour on the chosen side stays where it started.
//
//    5 ---- 3 ---- 2 ---- 9
//    |  f1  |  f2  |  f3  |
//    4 ---- 0 ==== 1 ---- 8      0 = 1 the selected open edge (f2 only)
//    |  f0  |
//    6 ---- 7
TEST_P(SlideTest, UnplaceableCrossEdgesEndThePropagation) {
    MNMesh src;
    ASSERT_TRUE(src.Build({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-10, 0, 0}, {-10, 10, 0},
                           {-10, -10, 0}, {0, -10, 0}, {20, 0, 0}, {20, 10, 0}},
                          {{6, 7, 0, 4}, {4, 0, 3, 5}, {0, 1, 2, 3}, {1, 8, 9, 2}}));
    MNMesh& m = BuildAt(src, 2);
    SelectFlags(m, 2, {EdgeOf(m, 0, 1)});
    MouseAt(ClientX(0.0f), ClientY(0.0f));
    ASSERT_EQ(Collect(), &true_value);
    const std::vector<Point3> start = Positions(m);
    MouseAt(ClientX(-5.0f), ClientY(0.0f));
    Slide();
    EXPECT_EQ(m.P(1), start[1]);
    for (int v = 0; v < m.numv; ++v) EXPECT_TRUE(Finite(m.P(v))) << v;
}

// Reset after an apply empties the loop without touching the object; apply right after collect
// writes the start positions again.
TEST_P(SlideTest, ResetAndApplyWithoutSlide) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildGrid(true);
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(ResultPoint(Call(MeshWGetSlideVert)), Point3());
    MouseAt(448, 176);
    ASSERT_EQ(Collect(), &true_value);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSlideApply), &ok);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 5, true, true));
    EXPECT_EQ(Positions(m), start);

    MouseAt(448, 220);
    Slide();
    const std::vector<Point3> slid = Positions(m);
    EXPECT_NE(slid, start);
    EXPECT_EQ(Call(MeshWSlideApply), &ok);
    HostTraceClear();
    EXPECT_EQ(Call(MeshWSlideReset), &ok);
    EXPECT_EQ(HostTraceRecords(), std::vector<std::string>{});
    EXPECT_EQ(ResultPoint(Call(MeshWGetSlideVert)), Point3());
    Slide();
    Call(MeshWSlideApply);
    EXPECT_EQ(Positions(m), slid);
}

TEST_P(SlideTest, WithoutAnEditedObjectEveryFrameCallIsUndefined) {
    BuildGrid();
    HostCtlClearSelection();
    for (PrimitiveFn fn : {MeshWSlideLoopCollect, MeshWSlideLoop, MeshWSlideApply, MeshWPlaceLoop})
        EXPECT_EQ(Call(fn, {Int(1), P3(0, 0, 0)}), &undefined);
    EXPECT_EQ(Call(MeshWSlideReset), &ok);
}

FLOWTEST_BOTH_KINDS(SlideTest);

// ---- placing --------------------------------------------------------------------------------

class PlaceLoopTest : public DrawingToolTest {};

// On a quad cylinder (the ring of a vertical edge runs around it) every ring edge is cut at the
// same height, a quarter up from the ring's bottom side, and the cuts close into one loop.
TEST_P(PlaceLoopTest, CutsTheRingAtOneProportionFromOneSide) {
    struct Case {
        float along;   // point position along the clicked edge from its first vertex
        float height;  // expected cut fraction from the first vertex's side
    };
    const std::vector<Case> cases = {{0.25f, 0.25f}, {0.0001f, 0.002f}, {0.9999f, 0.998f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.along);
        MNMesh& m = BuildAt(MakeCylinder(8, 1, false), 2);
        SelectFlags(m, 2, {EdgeOf(m, 0, 1)});
        const MNMesh before = m;
        const int e = EdgeOf(m, 0, 8);  // vertex 0 at the bottom, 8 above it
        const MNEdge& ed = m.e[static_cast<size_t>(e)];
        const Point3 a = m.P(ed.v1), b = m.P(ed.v2);
        EXPECT_EQ(Call(MeshWPlaceLoop, {Int(e + 1), P3(0, 0, 0)}), &ok);  // outside: no change
        EXPECT_EQ(m.numv, before.numv);
        const Point3 point = a + (b - a) * c.along;
        EXPECT_EQ(Call(MeshWPlaceLoop, {Int(e + 1), new Point3Value(point)}), &ok);
        ASSERT_EQ(m.numv, before.numv + 8);
        // Measured from the clicked edge's first vertex, whichever end of the cylinder it is.
        const float height = a.z + (b.z - a.z) * c.height;
        for (int v = before.numv; v < m.numv; ++v) EXPECT_NEAR(m.P(v).z, height, 1e-5f) << v;
        // The cuts form one closed loop of 8 new edges, each joining two cuts.
        int joined = 0;
        for (int i = before.nume; i < m.nume; ++i) {
            const MNEdge& ne = m.e[static_cast<size_t>(i)];
            if (ne.v1 >= before.numv && ne.v2 >= before.numv) ++joined;
        }
        EXPECT_EQ(joined, 8);
        // The old selection is gone; only the new loop's edges may be selected.
        for (int i : Selected(m, 2)) EXPECT_GE(i, before.nume);
        ExpectSound();
    }
}

// Points not strictly nearer each end than the edge is long change nothing: on either end (the
// other end then lies exactly one edge length away), beyond an end, or off to the side.
TEST_P(PlaceLoopTest, PointsOutsideTheEdgeChangeNothing) {
    MNMesh& m = BuildAt(MakeQuadGrid(3, 1, 10.0f), 2);
    const int e = EdgeOf(m, 1, 5);
    const Point3 a = m.P(1), b = m.P(5);
    const int numv = m.numv, nume = m.nume;
    for (const Point3& p : {a, b, a + (a - b) * 0.5f, a + (b - a) * 0.5f + Point3(10.0f, 0.0f, 0.0f)}) {
        SCOPED_TRACE(Str(p));
        EXPECT_EQ(Call(MeshWPlaceLoop, {Int(e + 1), new Point3Value(p)}), &ok);
        EXPECT_EQ(m.numv, numv);
        EXPECT_EQ(m.nume, nume);
    }
}

// A ring edge stored the other way round is cut from the same side all the same: reversing the
// clicked edge's own stored direction (click from the top vertex) gives cuts a quarter down.
TEST_P(PlaceLoopTest, SideFollowsTheClickedEdgesFirstVertex) {
    MNMesh& m = BuildAt(MakeQuadGrid(3, 1, 10.0f), 2);
    // The ring of the vertical edges 1-5, 2-6 ... runs across the strip.
    const int e = EdgeOf(m, 1, 5);
    const MNEdge ed = m.e[static_cast<size_t>(e)];
    const Point3 first = m.P(ed.v1), second = m.P(ed.v2);
    const int numv = m.numv;
    EXPECT_EQ(Call(MeshWPlaceLoop, {Int(e + 1), new Point3Value(first + (second - first) * 0.25f)}), &ok);
    ASSERT_EQ(m.numv, numv + 4);
    const float y = first.y + (second.y - first.y) * 0.25f;
    for (int v = numv; v < m.numv; ++v) EXPECT_NEAR(m.P(v).y, y, 1e-4f) << v;
    ExpectSound();
}

// A ring stops at a triangle or n-gon: the strip's hexagon ends the ring of its left neighbour's
// vertical edges, so only the cells up to it are cut.
TEST_P(PlaceLoopTest, RingEndsAtAnNgon) {
    MNMesh& m = BuildAt(MakeStripWithNgon(), 2);
    const int e = EdgeOf(m, 0, 6);
    const int numv = m.numv;
    EXPECT_EQ(Call(MeshWPlaceLoop, {Int(e + 1), P3(0.0f, 0.5f, 0.0f)}), &ok);
    EXPECT_EQ(m.numv, numv + 3);  // edges 0-6, 1-7, 2-8 (the hexagon's left side)
    ExpectSound();
}

TEST_P(PlaceLoopTest, EdgeNumbersOutsideTheMeshChangeNothing) {
    MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 2);
    const MNMesh before = m;
    for (int edge : {0, -1, m.nume + 1})
        EXPECT_EQ(Call(MeshWPlaceLoop, {Int(edge), P3(0.5f, 0.0f, 0.0f)}), &ok);
    EXPECT_EQ(m.numv, before.numv);
    EXPECT_EQ(m.nume, before.nume);
}

FLOWTEST_BOTH_KINDS(PlaceLoopTest);

}  // namespace
