// Spinner adjustments: init calls that record without moving, preview steps forward and back by
// the spinner value, the three step rules, the shared state and last value, the commit through
// MeshWAdjustUndo with one-step undo to the init positions, on both kinds of object.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "flow_testing.h"
#include "hostctl/hostctl.h"
#include "loops/loops.h"
#include "host_trace_scope.h"

namespace {

using namespace flowtest;

class SpinnerTest : public FlowToolTest {
protected:
    // Init call of `fn` with argument 1 = `select`.
    static Value* Init(PrimitiveFn fn, bool select) { return Call(fn, {Bool(select), Flt(0.0f), Int(0), Int(1)}); }
    static Value* Spin(PrimitiveFn fn, float value, Value* stepOrPercent) {
        return Call(fn, {Bool(false), Flt(value), stepOrPercent, Int(0)});
    }
    // Preview notices: modifier geometry notice, or Editable Poly geometry notice.
    int PreviewNotices() const {
        return TraceCount(IsModifier() ? "NotifyModifierGeometryChanged 2" : "NotifyPolyChanged 2");
    }
};

// A selected vertex of a flat grid moves along its normal (+z) by step * 0.02 per call: forward
// only when the value rises strictly above the last one.
TEST_P(SpinnerTest, FlowSpinnerAtVertexLevelStepsForwardAndBack) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(3, 3), 1);
    const int v = GridVert(3, 1, 1);
    SelectFlags(m, 1, {v});
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Init(MeshWSetFlowSpinner, false), &ok);
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(Refreshes(), 0);
    EXPECT_EQ(PreviewNotices(), 0);

    struct Step {
        float value;
        int step;
        float z;  // expected after the call
    };
    const std::vector<Step> steps = {
        {1.0f, 1, 0.02f},    // 1 > 0 (the value at load): forward
        {1.0f, 1, 0.0f},     // equal: back
        {0.5f, 1, -0.02f},   // lower: back
        {2.0f, 3, 0.04f},    // higher, three steps: forward 0.06
        {-1.0f, 2, 0.0f},    // lower, two steps: back 0.04
    };
    int calls = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(Spin(MeshWSetFlowSpinner, s.value, Int(s.step)), &ok);
        ++calls;
        EXPECT_NEAR(m.P(v).z, s.z, 1e-6);
        EXPECT_EQ(Moved(start, Positions(m)), s.z != 0.0f ? std::vector<int>{v} : std::vector<int>{});
        EXPECT_EQ(PreviewNotices(), calls);
        EXPECT_EQ(Refreshes(), calls);
    }
    EXPECT_EQ(VertRecords(), 0);
}

// At edge level on a cylinder the loop vertices move along a quarter of a tenth of (T - mid)
// per unit step, radially outward, from wherever they are. The middle vertex 12 predicts along
// the continuation edges as MeshWSetFlow does; at the bottom vertex 0 the cross neighbours have
// three edges, all sides of faces with fewer than five sides, so the prediction follows the
// plane of the face beyond (normal at 45 degrees): P - mid = Q * 1.15 * 0.5 there.
TEST_P(SpinnerTest, FlowSpinnerAtEdgeLevelMovesAlongTheFlowDirection) {
    MNMesh& m = BuildAt(MakeCylinder(12, 2, false), 2);
    SelectFlags(m, 2, {EdgeOf(m, 0, 12)});
    EXPECT_EQ(Init(MeshWSetFlowSpinner, true), &ok);
    EXPECT_EQ(Selected(m, 2), (std::vector<int>{EdgeOf(m, 0, 12), EdgeOf(m, 12, 24)}));
    const Point3 shifted(0.5f, 0.25f, 1.0f);
    SetPos(m, 12, shifted);
    EXPECT_EQ(Spin(MeshWSetFlowSpinner, 1.0f, Int(1)), &ok);
    const double Q = std::sin(kPi / 6);
    const double alongContinuation = 0.35 * Q * std::sqrt(0.5);  // |T - mid| at vertex 12
    const double alongTangent = 0.35 * Q * 1.15 * 0.5;           // |T - mid| at vertex 0
    EXPECT_TRUE(Near(m.P(12), shifted + Point3(float(0.25 * 0.1 * alongContinuation), 0.0f, 0.0f), 1e-6f));
    EXPECT_TRUE(Near(m.P(0), Point3(float(1.0 + 0.25 * 0.1 * alongTangent), 0.0f, 0.0f), 1e-6f));
}

// On a flat grid P equals mid, so the move vectors are zero and spinner calls move nothing.
TEST_P(SpinnerTest, FlowSpinnerOnAFlatLoopMovesNothing) {
    MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2);
    SelectFlags(m, 2, GridColumnEdges(m, 4, 4, 2));
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Init(MeshWSetFlowSpinner, false), &ok);
    EXPECT_EQ(Spin(MeshWSetFlowSpinner, 1.0f, Int(4)), &ok);
    EXPECT_EQ(Positions(m), start);
}

// At face and object level nothing is converted, written or refreshed, and the last value stays.
TEST_P(SpinnerTest, FlowSpinnerAtOtherLevelsDoesNothing) {
    HostTraceScope hostTrace;
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        MNMesh& m = BuildAt(MakeQuadGrid(3, 3), 1);
        SelectFlags(m, 1, {GridVert(3, 1, 1)});
        EXPECT_EQ(Init(MeshWSetFlowSpinner, false), &ok);
        EXPECT_EQ(Spin(MeshWSetFlowSpinner, 5.0f, Int(1)), &ok);
        m.selLevel = level;
        HostTraceClear();
        EXPECT_EQ(Call(MeshWSetFlowSpinner, {Text("a"), Text("b"), Text("c"), Text("d")}), &ok);
        EXPECT_EQ(PreviewNotices(), 0);
        EXPECT_EQ(Refreshes(), 0);
        // The last value is still 5: 4 steps back.
        m.selLevel = 1;
        EXPECT_EQ(Spin(MeshWSetFlowSpinner, 4.0f, Int(1)), &ok);
        EXPECT_NEAR(m.P(GridVert(3, 1, 1)).z, 0.0f, 1e-6);
        ResetToolState();
    }
}

TEST_P(SpinnerTest, SpinnerCallBeforeAnyInitOnlyNotifies) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 1);
    SelectFlags(m, 1, {4});
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Spin(MeshWAdjustSpinner1, 1.0f, Flt(50.0f)), &ok);
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(PreviewNotices(), 1);
    EXPECT_EQ(Refreshes(), 1);
    // The value was kept: a rise to 0.5 is now a fall.
    EXPECT_EQ(Init(MeshWSetFlowSpinner, false), &ok);
    EXPECT_EQ(Spin(MeshWSetFlowSpinner, 0.5f, Int(1)), &ok);
    EXPECT_NEAR(m.P(4).z, -0.02f, 1e-6);
}

// Rungs between two rows of a grid: at 100 percent both ends land on the rung's midpoint.
TEST_P(SpinnerTest, AdjustSpinner1BringsRungEndsTogether) {
    struct Case {
        const char* name;
        bool selectLoop;
        bool wholeRows;
    };
    const std::vector<Case> cases = {{"rows selected", false, true}, {"one edge per row, grown", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2);
        std::vector<int> edges;
        if (c.wholeRows) {
            edges = GridRowEdges(m, 4, 1);
            for (int e : GridRowEdges(m, 4, 2)) edges.push_back(e);
        } else {
            edges = {EdgeOf(m, GridVert(4, 1, 1), GridVert(4, 2, 1)), EdgeOf(m, GridVert(4, 2, 2), GridVert(4, 3, 2))};
        }
        SelectFlags(m, 2, edges);
        const std::vector<Point3> start = Positions(m);
        EXPECT_EQ(Init(MeshWAdjustSpinner1, c.selectLoop), &ok);
        EXPECT_EQ(Positions(m), start);
        EXPECT_EQ(Spin(MeshWAdjustSpinner1, 1.0f, Flt(100.0f)), &ok);
        std::vector<int> moved;
        for (int v = 0; v < m.numv; ++v) {
            const int j = v / 5;
            if (j == 1 || j == 2) moved.push_back(v);
        }
        EXPECT_EQ(Moved(start, Positions(m)), moved);
        for (int i = 0; i <= 4; ++i) {
            EXPECT_TRUE(Near(m.P(GridVert(4, i, 1)), Point3(float(i), 1.5f, 0.0f), 1e-6f)) << i;
            EXPECT_TRUE(Near(m.P(GridVert(4, i, 2)), Point3(float(i), 1.5f, 0.0f), 1e-6f)) << i;
        }
        std::vector<int> rows = GridRowEdges(m, 4, 1);
        for (int e : GridRowEdges(m, 4, 2)) rows.push_back(e);
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(Selected(m, 2), rows);
        ResetToolState();
    }
}

// The cross neighbours of a row move halfway to their loop vertex when the value rises, then
// away by half their current distance when it falls.
TEST_P(SpinnerTest, AdjustSpinner2MovesCrossNeighboursByAPercentage) {
    MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2);
    SelectFlags(m, 2, {EdgeOf(m, GridVert(4, 1, 2), GridVert(4, 2, 2))});
    EXPECT_EQ(Init(MeshWAdjustSpinner2, true), &ok);
    EXPECT_EQ(Selected(m, 2), GridRowEdges(m, 4, 2));
    EXPECT_EQ(Spin(MeshWAdjustSpinner2, 1.0f, Flt(50.0f)), &ok);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_TRUE(Near(m.P(GridVert(4, i, 1)), Point3(float(i), 1.5f, 0.0f), 1e-6f)) << i;
        EXPECT_TRUE(Near(m.P(GridVert(4, i, 3)), Point3(float(i), 2.5f, 0.0f), 1e-6f)) << i;
        EXPECT_TRUE(Near(m.P(GridVert(4, i, 2)), Point3(float(i), 2.0f, 0.0f), 0.0f)) << i;
    }
    EXPECT_EQ(Spin(MeshWAdjustSpinner2, 0.0f, Flt(50.0f)), &ok);
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(Near(m.P(GridVert(4, i, 1)), Point3(float(i), 1.25f, 0.0f), 1e-6f)) << i;
}

// Loop vertices with other than three or four edges record nothing; of more than two far ends
// the first two in index order move.
TEST_P(SpinnerTest, AdjustSpinner2TakesThreeAndFourEdgedLoopVerticesOnly) {
    struct Case {
        int valence;
        std::vector<int> moved;
    };
    // The spoke 0-1 of a pole: the loop stops at both ends. Vertex 1 (three edges) pulls the
    // quad corners 2 and 2n beside it; a pole of three edges pulls the spoke ends 3 and 5, one of
    // four (where the loop runs on through it to spoke end 5) pulls 3 and 7.
    const std::vector<Case> cases = {{5, {2, 10}}, {4, {2, 3, 7, 8}}, {3, {2, 3, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valence);
        MNMesh& m = BuildAt(MakePole(c.valence), 2);
        SelectFlags(m, 2, {EdgeOf(m, 0, 1)});
        const std::vector<Point3> start = Positions(m);
        EXPECT_EQ(Init(MeshWAdjustSpinner2, false), &ok);
        EXPECT_EQ(Spin(MeshWAdjustSpinner2, 1.0f, Flt(100.0f)), &ok);
        EXPECT_EQ(Moved(start, Positions(m)), c.moved);
        ResetToolState();
    }
}

// Where several rungs or loop vertices record the same vertex, the last one in index order wins:
// Spinner1 keeps the midpoint of the highest-numbered rung, Spinner2 the position of the
// highest-numbered loop vertex. At 100 percent and a rising value each vertex lands on its target.
TEST_P(SpinnerTest, LaterRecordsReplaceEarlierOnes) {
    {
        SCOPED_TRACE("Spinner1: a row-2 vertex on the rungs down to row 1 and up to row 3");
        MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2);
        std::vector<int> edges;
        for (int j : {1, 2, 3})
            for (int e : GridRowEdges(m, 4, j)) edges.push_back(e);
        SelectFlags(m, 2, edges);
        EXPECT_EQ(Init(MeshWAdjustSpinner1, false), &ok);
        EXPECT_EQ(Spin(MeshWAdjustSpinner1, 1.0f, Flt(100.0f)), &ok);
        for (int i = 0; i <= 4; ++i) {
            SCOPED_TRACE(i);
            const int down = EdgeOf(m, GridVert(4, i, 1), GridVert(4, i, 2));
            const int up = EdgeOf(m, GridVert(4, i, 2), GridVert(4, i, 3));
            const float y = up > down ? 2.5f : 1.5f;
            EXPECT_TRUE(Near(m.P(GridVert(4, i, 2)), Point3(float(i), y, 0.0f), 1e-6f));
            EXPECT_TRUE(Near(m.P(GridVert(4, i, 1)), Point3(float(i), 1.5f, 0.0f), 1e-6f));
            EXPECT_TRUE(Near(m.P(GridVert(4, i, 3)), Point3(float(i), 2.5f, 0.0f), 1e-6f));
        }
        ResetToolState();
    }
    {
        SCOPED_TRACE("Spinner2: column 2 between the loops of columns 1 and 3");
        MNMesh& m = BuildAt(MakeQuadGrid(4, 3), 2);
        SelectFlags(m, 2, {EdgeOf(m, GridVert(4, 1, 1), GridVert(4, 1, 2)), EdgeOf(m, GridVert(4, 3, 1), GridVert(4, 3, 2))});
        const std::vector<Point3> start = Positions(m);
        EXPECT_EQ(Init(MeshWAdjustSpinner2, false), &ok);
        EXPECT_EQ(Spin(MeshWAdjustSpinner2, 1.0f, Flt(100.0f)), &ok);
        std::vector<int> moved;
        for (int j : {1, 2}) {
            SCOPED_TRACE(j);
            EXPECT_TRUE(Near(m.P(GridVert(4, 0, j)), Point3(1.0f, float(j), 0.0f), 1e-6f));
            EXPECT_TRUE(Near(m.P(GridVert(4, 2, j)), Point3(3.0f, float(j), 0.0f), 1e-6f));
            EXPECT_TRUE(Near(m.P(GridVert(4, 4, j)), Point3(3.0f, float(j), 0.0f), 1e-6f));
            for (int i : {0, 2, 4}) moved.push_back(GridVert(4, i, j));
        }
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(Moved(start, Positions(m)), moved);
    }
}

// Every init call with selectLoop true writes the loops as the edge selection, with the plug-in's
// own select record and ApplySelection's on the Editable Poly (none on the modifier), and
// neither refreshes nor moves anything.
TEST_P(SpinnerTest, InitCallsWriteTheLoopsWithoutARefresh) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        PrimitiveFn fn;
    };
    const std::vector<Case> cases = {{"flow spinner", MeshWSetFlowSpinner},
                                     {"adjust spinner 1", MeshWAdjustSpinner1},
                                     {"adjust spinner 2", MeshWAdjustSpinner2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2, true);
        SelectFlags(m, 2, {EdgeOf(m, GridVert(4, 1, 2), GridVert(4, 2, 2))});
        const std::vector<Point3> start = Positions(m);
        EXPECT_EQ(Init(c.fn, true), &ok);
        EXPECT_EQ(Selected(m, 2), GridRowEdges(m, 4, 2));
        EXPECT_EQ(SelectRecords(), IsModifier() ? 0 : 2);
        EXPECT_EQ(VertRecords(), 0);
        EXPECT_EQ(Refreshes(), 0);
        EXPECT_EQ(TraceCount(IsModifier() ? "SetModifierSelection 2" : "NotifyPolyChanged 16"), 1);
        EXPECT_EQ(Positions(m), start);
        HostCtlCancelHold();
        ResetToolState();
    }
}

// A new init replaces the recorded vertices but not the last value, and puts back the previews of
// the adjustment it abandons; a failed conversion in an init call leaves the state as it was.
TEST_P(SpinnerTest, StateIsSharedAndReplacedOnlyByAnInitThatRuns) {
    MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 1);
    const int v = GridVert(4, 2, 3);
    SelectFlags(m, 1, {v});
    SelectFlags(m, 2, GridRowEdges(m, 4, 1));
    EXPECT_EQ(Init(MeshWSetFlowSpinner, false), &ok);
    EXPECT_EQ(Spin(MeshWSetFlowSpinner, 5.0f, Int(1)), &ok);
    EXPECT_NEAR(m.P(v).z, 0.02f, 1e-6);

    EXPECT_THROW(Call(MeshWAdjustSpinner1, {Text("no"), Flt(0.0f), Int(0), Int(1)}), ConversionError);
    EXPECT_EQ(Spin(MeshWSetFlowSpinner, 6.0f, Int(1)), &ok);  // still the flow spinner's vertex
    EXPECT_NEAR(m.P(v).z, 0.04f, 1e-6);

    // Rungs between rows 1 and 2 replace it; 3 < 6 is a fall, away from the rung midpoints.
    SelectFlags(m, 2, [&] {
        std::vector<int> e = GridRowEdges(m, 4, 1);
        for (int x : GridRowEdges(m, 4, 2)) e.push_back(x);
        return e;
    }());
    EXPECT_EQ(Init(MeshWAdjustSpinner1, false), &ok);
    EXPECT_EQ(m.P(v).z, 0.0f);  // the flow adjustment was never committed
    const Point3 before = m.P(GridVert(4, 1, 1));
    EXPECT_EQ(Spin(MeshWAdjustSpinner1, 3.0f, Flt(50.0f)), &ok);
    EXPECT_TRUE(Near(m.P(GridVert(4, 1, 1)), before + Point3(0.0f, -0.25f, 0.0f), 1e-6f));
    EXPECT_EQ(m.P(v).z, 0.0f);  // no longer affected
}

// A zero percentage moves nothing, and nothing turns into a non-number.
TEST_P(SpinnerTest, ZeroPercentMovesNothing) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2);
    SelectFlags(m, 2, GridRowEdges(m, 4, 2));
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Init(MeshWAdjustSpinner2, false), &ok);
    EXPECT_EQ(Spin(MeshWAdjustSpinner2, 1.0f, Flt(0.0f)), &ok);
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(PreviewNotices(), 1);
}

// The commit writes the last preview through the vertex write-back after putting the start
// positions back, so one undo step returns to the init positions.
TEST_P(SpinnerTest, AdjustUndoCommitsThePreviewAsOneUndoableChange) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(4, 4), 2);
    SelectFlags(m, 2, GridRowEdges(m, 4, 2));
    const std::vector<Point3> start = Positions(m);
    EXPECT_EQ(Init(MeshWAdjustSpinner2, false), &ok);
    EXPECT_EQ(Spin(MeshWAdjustSpinner2, 1.0f, Flt(50.0f)), &ok);
    EXPECT_EQ(Spin(MeshWAdjustSpinner2, 2.0f, Flt(50.0f)), &ok);
    const std::vector<Point3> preview = Positions(m);
    const std::vector<int> affected = Moved(start, preview);
    ASSERT_EQ(affected.size(), 10u);

    HostCtlBeginHold();
    HostTraceClear();
    EXPECT_EQ(Call(MeshWAdjustUndo), &ok);
    EXPECT_EQ(Positions(m), preview);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 10, true, true));
    EXPECT_EQ(VertRecords(), IsModifier() ? 0 : 1);
    HostCtlAcceptHold("adjust");

    // The state stays: another step goes on from the committed positions, and a second commit is
    // one undo step back to the first one's result, so that undo and redo walk the history exactly.
    EXPECT_EQ(Spin(MeshWAdjustSpinner2, 3.0f, Flt(50.0f)), &ok);
    const std::vector<Point3> further = Positions(m);
    EXPECT_NE(further, preview);
    HostCtlBeginHold();
    EXPECT_EQ(Call(MeshWAdjustUndo), &ok);
    EXPECT_EQ(Positions(m), further);
    HostCtlAcceptHold("adjust again");
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), preview);
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Positions(m), start);
    ASSERT_TRUE(HostCtlRedo());
    EXPECT_EQ(Positions(m), preview);
    ExpectSound();
}

// The state belongs to the mesh of its init call: on another object (here one with fewer
// vertices) spinner calls and the commit write nothing at all, no notice and no record.
TEST_P(SpinnerTest, AnotherObjectIsNotWritten) {
    HostTraceScope hostTrace;
    MNMesh& big = BuildAt(MakeQuadGrid(4, 4), 2);
    SelectFlags(big, 2, GridRowEdges(big, 4, 2));
    EXPECT_EQ(Init(MeshWAdjustSpinner2, false), &ok);  // rows 1 and 3: vertices 5-9 and 15-19

    MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 1, true);  // 9 vertices
    const std::vector<Point3> start = Positions(m);
    HostTraceClear();
    EXPECT_EQ(Spin(MeshWAdjustSpinner2, 1.0f, Flt(100.0f)), &ok);
    EXPECT_EQ(Call(MeshWAdjustUndo), &ok);
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
    EXPECT_EQ(VertRecords(), 0);
}

TEST_P(SpinnerTest, AdjustUndoBeforeAnyInitWritesNothing) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildAt(MakeQuadGrid(2, 2), 1);
    const std::vector<Point3> start = Positions(m);
    HostCtlBeginHold();
    HostTraceClear();
    EXPECT_EQ(Call(MeshWAdjustUndo), &ok);
    EXPECT_EQ(Positions(m), start);
    EXPECT_EQ(WriteProtocol(), ExpectedWriteBack(IsModifier(), 0, true, true));
}

TEST_P(SpinnerTest, NoSuitableObjectIsUndefined) {
    BuildAt(MakeQuadGrid(2, 2), 2);
    HostCtlSetEditObject(nullptr);
    for (PrimitiveFn fn : {MeshWSetFlowSpinner, MeshWAdjustSpinner1, MeshWAdjustSpinner2, MeshWAdjustUndo})
        EXPECT_EQ(Call(fn, {Text("a"), Text("b"), Text("c"), Text("d")}), &undefined);
}

FLOWTEST_BOTH_KINDS(SpinnerTest);

}  // namespace
