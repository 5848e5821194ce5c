// The drag protocol across the interactive tools: an abandoned drag leaves the mesh as it was, a
// drag whose mesh another call changed writes nothing, previews are put back before another tool
// records, and random sequences of drags interleaved with other tools undo to the start and redo
// to the end exactly, on both kinds of object.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drag_testing.h"
#include "drawing/drawing.h"
#include "drawing_testing.h"
#include "hostctl/hostctl.h"
#include "loops/loops.h"
#include "topology/topology.h"
#include "host_trace_scope.h"

namespace {

using namespace dragtest;
using drawtest::MeshState;
using drawtest::StateOf;

// A 4 x 4 grid of unit quads at vertex level (vertex (i, j) = 5 j + i at (i, j, 0)); the brush
// of the shift is centred at the origin.
class DragProtocolTest : public DrawingToolTest {
protected:
    MNMesh& BuildGrid(bool hold = false) { return BuildAt(MakeQuadGrid(4, 4), 1, hold); }

    static BitArray AllOf(int n) {
        BitArray b(n);
        b.SetAll();
        return b;
    }
    static Value* ShiftCollect(const MNMesh& m) {
        return Call(MeshWShiftCollect, {new BitArrayValue(AllOf(m.numv)), Flt(1.5f), Flt(4.0f), Flt(1.0f),
                                        new Matrix3Value(Matrix3())});
    }
    static Value* ShiftMove(const Point3& offset) {
        std::vector<Value*> args = {new Point3Value(offset)};
        for (int i = 0; i < 6; ++i) args.push_back(Bool(false));
        args.push_back(new BitArrayValue(BitArray()));
        return Call(MeshWShiftMove, args);
    }
    static Value* MoveSetup(const MNMesh& m, std::initializer_list<int> verts) {
        return Call(MeshWMoveSetup, {new BitArrayValue(MakeBits(m.numv, verts)), Bool(true), new Array()});
    }
    static Value* MoveStep(const MNMesh& m, const std::vector<int>& verts, const Point3& by) {
        auto* a = new Array();
        BitArray set(m.numv);
        for (int v : verts) {
            set.Set(v);
            a->append(new Point3Value(m.P(v) + by));
        }
        return Call(MeshWMoveSetup, {new BitArrayValue(set), Bool(false), a});
    }
    static Value* SpinInit() { return Call(MeshWSetFlowSpinner, {Bool(false), Flt(0.0f), Int(0), Int(1)}); }
    static Value* Spin(float value) { return Call(MeshWSetFlowSpinner, {Bool(false), Flt(value), Int(5), Int(0)}); }

    // One statement as the command-line host runs it: inside an undo transaction of its own.
    static void Step(const std::function<void()>& call) {
        HostCtlBeginHold();
        call();
        HostCtlAcceptHold("step");
    }
    void UndoAll() {
        while (HostCtlUndo()) {
        }
    }
    void RedoAll() {
        while (HostCtlRedo()) {
        }
    }
};

// A reset (or a new start) after previews that nothing committed puts their vertices back, with
// no record; the slide runs on the grid's middle row.
TEST_P(DragProtocolTest, AbandonedDragsLeaveTheMeshAsItWas) {
    struct Case {
        const char* name;
        std::function<void(MNMesh&)> drag;  // start and previews
        std::function<void()> abandon;
    };
    const std::vector<Case> cases = {
        {"shift reset", [](MNMesh& m) { ShiftCollect(m), ShiftMove({0, 0, 1}), ShiftMove({0, 0, 2}); },
         [] { Call(MeshWShiftReset); }},
        {"slide reset",
         [](MNMesh& m) {
             SelectFlags(m, 2, GridRowEdges(m, 4, 2));
             MouseAt(ClientX(2), ClientY(2));
             ASSERT_EQ(Call(MeshWSlideLoopCollect), &true_value);
             MouseAt(ClientX(2), ClientY(2.6f));
             Call(MeshWSlideLoop, {Bool(false)});
         },
         [] { Call(MeshWSlideReset); }},
        {"shift abandoned by a move setup",
         [](MNMesh& m) { ShiftCollect(m), ShiftMove({0, 0, 1}); },
         [] { Call(MeshWMoveSetup, {new BitArrayValue(BitArray(25)), Bool(true), new Array()}); }},
        {"spinner abandoned by a shift collect",
         [](MNMesh& m) {
             SelectFlags(m, 1, {6, 7, 12});
             SpinInit(), Spin(1.0f), Spin(2.0f);
         },
         [] { Call(MeshWShiftCollect, {new BitArrayValue(BitArray(25)), Flt(1), Flt(2), Flt(1), new Matrix3Value(Matrix3())}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetToolState();
        MNMesh& m = BuildGrid(true);
        c.drag(m);
        const MeshState before = StateOf(m);
        EXPECT_NE(Positions(m), Positions(MakeQuadGrid(4, 4)));  // the previews moved something
        const int records = VertRecords();
        c.abandon();
        MeshState want = StateOf(MakeQuadGrid(4, 4));
        want.selectedVerts = before.selectedVerts;
        want.selectedEdges = before.selectedEdges;
        EXPECT_TRUE(StateOf(m) == want);
        EXPECT_EQ(VertRecords(), records);
        // Nothing is left to commit: an apply after the reset moves nothing.
        Call(MeshWShiftApply);
        Call(MeshWSlideApply);
        EXPECT_EQ(Positions(m), want.positions);
    }
}

// Another call between a drag's start or previews and its next step: the step, the commit and a
// reset write nothing (not even a notice), and undoing everything returns the start exactly.
TEST_P(DragProtocolTest, ADragOnAChangedMeshWritesNothing) {
    HostTraceScope hostTrace;
    struct Drag {
        const char* name;
        std::function<void(MNMesh&)> start, step;
        PrimitiveFn commit, reset;
    };
    const std::vector<Drag> drags = {
        {"shift", [](MNMesh& m) { ShiftCollect(m); }, [](MNMesh&) { ShiftMove({0, 0, 1}); }, MeshWShiftApply,
         MeshWShiftReset},
        {"move", [](MNMesh& m) { MoveSetup(m, {12, 13}); }, [](MNMesh& m) { MoveStep(m, {12, 13}, {0, 0, 1}); },
         MeshWMoveApply, nullptr},
        {"spinner", [](MNMesh&) { SpinInit(); }, [](MNMesh&) { Spin(1.0f); }, MeshWAdjustUndo, nullptr},
    };
    struct Other {
        const char* name;
        std::function<void(MNMesh&)> call;
    };
    const std::vector<Other> others = {
        {"divide an edge", [](MNMesh&) { Call(MeshWDivideEdge, {Int(1), Flt(0.5f)}); }},
        {"a selection", [](MNMesh&) { Call(MeshWSetSel, {Int(1), new BitArrayValue(MakeBits(25, {3, 12}))}); }},
        {"a vertex write", [](MNMesh&) { Call(MeshWSetSingleVert, {Int(13), P3(2, 2, 3)}); }},
        {"a relax", [](MNMesh&) { Call(MeshWTopoRelax, {Int(2)}); }},
    };
    for (const Drag& d : drags)
        for (const Other& o : others)
            for (bool previewFirst : {false, true}) {
                SCOPED_TRACE(std::string(d.name) + " / " + o.name + (previewFirst ? " after a preview" : ""));
                ResetToolState();
                MNMesh& m = BuildGrid();
                SelectFlags(m, 1, {6, 7, 12});
                const MeshState start = StateOf(m);
                Step([&] { d.start(m); });
                if (previewFirst) Step([&] { d.step(m); });
                Step([&] { o.call(m); });
                const MeshState after = StateOf(m);
                HostTraceClear();
                Step([&] {
                    d.step(m);
                    Call(d.commit);
                    if (d.reset) Call(d.reset);
                });
                EXPECT_TRUE(StateOf(m) == after);
                EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
                UndoAll();
                EXPECT_TRUE(StateOf(m) == start);
                ExpectSound();
            }
}

// An undo in the middle of a drag changes the mesh under it: the drag's next calls write nothing.
TEST_P(DragProtocolTest, UndoInTheMiddleOfADragMakesItStale) {
    HostTraceScope hostTrace;
    MNMesh& m = BuildGrid();
    Step([&] { Call(MeshWSetSel, {Int(1), new BitArrayValue(MakeBits(25, {6}))}); });
    Step([&] { MoveSetup(m, {6}); });
    ASSERT_TRUE(HostCtlUndo());
    const std::vector<Point3> before = Positions(m);
    HostTraceClear();
    Step([&] { MoveStep(m, {6}, {0, 0, 1}), Call(MeshWMoveApply); });
    EXPECT_EQ(Positions(m), before);
    EXPECT_EQ(WriteProtocol(), std::vector<std::string>{});
}

// Another tool's record while previews are pending starts from the committed positions: the
// previews are put back first, and the relax works on the mesh as committed.
TEST_P(DragProtocolTest, AnotherToolsRecordStartsFromCommittedPositions) {
    MNMesh& reference = BuildGrid();
    SelectFlags(reference, 1, {6, 7, 8, 12});
    Step([] { Call(MeshWTopoRelax, {Int(1)}); });
    const MeshState relaxedFromStart = StateOf(reference);

    ResetToolState();
    MNMesh& m = BuildGrid();
    SelectFlags(m, 1, {6, 7, 8, 12});
    const MeshState start = StateOf(m);
    Step([&] { ShiftCollect(m), ShiftMove({0, 0, 2}); });
    Step([] { Call(MeshWTopoRelax, {Int(1)}); });
    EXPECT_TRUE(StateOf(m) == relaxedFromStart);
    Step([] { Call(MeshWShiftApply); });
    EXPECT_TRUE(StateOf(m) == relaxedFromStart);
    UndoAll();
    EXPECT_TRUE(StateOf(m) == start);
    RedoAll();
    EXPECT_TRUE(StateOf(m) == relaxedFromStart);
}

// A second commit of one drag records from the first one's result, previewed since or not, so
// undo and redo walk the history exactly.
TEST_P(DragProtocolTest, ASecondCommitRecordsFromTheFirstOnesResult) {
    MNMesh& m = BuildGrid();
    const std::vector<Point3> start = Positions(m);
    Step([&] { MoveSetup(m, {6, 7}), MoveStep(m, {6, 7}, {0, 0, 1}); });
    Step([] { Call(MeshWMoveApply); });
    const std::vector<Point3> first = Positions(m);
    Step([] { Call(MeshWMoveApply); });  // nothing previewed since
    Step([&] { MoveStep(m, {6}, {0, 0, 1}), Call(MeshWMoveApply); });
    const std::vector<Point3> third = Positions(m);
    EXPECT_EQ(Moved(first, third), std::vector<int>{6});
    for (const std::vector<Point3>* want : {&first, &first, &start}) {
        ASSERT_TRUE(HostCtlUndo());
        EXPECT_EQ(Positions(m), *want);
    }
    for (const std::vector<Point3>* want : {&first, &first, &third}) {
        ASSERT_TRUE(HostCtlRedo());
        EXPECT_EQ(Positions(m), *want);
    }
}

// Seeded random sequences: drags (shift, move, spinner) whose starts, previews, commits and resets
// are interleaved with other tools, each call a transaction of its own, and undo or redo between
// drags. Undoing everything gives the start exactly, redoing everything the end.
TEST_P(DragProtocolTest, RandomInterleavedSequencesUndoAndRedoExactly) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetToolState();
        MNMesh& m = BuildGrid();
        SelectFlags(m, 1, {6, 12, 18});
        const MeshState start = StateOf(m);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto offset = [&] { return Point3(0.1f * pick(9) - 0.4f, 0.1f * pick(9) - 0.4f, 0.2f * pick(7)); };
        auto anyVert = [&] { return pick(m.numv); };
        // A set of the two vertices, long enough for both even after the mesh lost vertices.
        auto Pair = [&](int a, int b) { return new BitArrayValue(MakeBits(std::max({m.numv, a + 1, b + 1}), {a, b})); };
        const std::vector<std::function<void()>> others = {
            [&] { Call(MeshWSetSel, {Int(1), Pair(anyVert(), anyVert())}); },
            [&] { Call(MeshWDivideEdge, {Int(1 + pick(m.nume)), Flt(0.25f + 0.1f * pick(5))}); },
            [&] { Call(MeshWTopoRelax, {Int(1 + pick(2))}); },
            [&] { Call(MeshWSetSingleVert, {Int(1 + anyVert()), new Point3Value(offset())}); },
            // Renumbers the vertices after the removed one.
            [&] {
                const int v = anyVert();
                Call(MeshWRemoveVerts, {Pair(v, v)});
            },
        };
        for (int drag = 0; drag < 10; ++drag) {
            const int kind = pick(3);
            const int v = anyVert(), w = anyVert();
            // The start.
            if (kind == 0) Step([&] { ShiftCollect(m); });
            if (kind == 1) Step([&] { Call(MeshWMoveSetup, {Pair(v, w), Bool(true), new Array()}); });
            if (kind == 2) Step([&] { SpinInit(); });
            // Previews, with other tools between them now and then.
            const int steps = 1 + pick(4);
            for (int s = 0; s < steps; ++s) {
                if (pick(2) == 0) Step(others[static_cast<size_t>(pick(static_cast<int>(others.size())))]);
                if (kind == 0) Step([&] { ShiftMove(offset()); });
                if (kind == 1) Step([&] {
                    auto* a = new Array();
                    a->append(new Point3Value(offset()));
                    a->append(new Point3Value(offset()));
                    Call(MeshWMoveSetup, {Pair(v, w), Bool(false), a});
                });
                if (kind == 2) Step([&] { Spin(static_cast<float>(pick(5))); });
            }
            // The end: commit, reset where the tool has one, or nothing (the next start abandons).
            const int end = pick(3);
            if (end == 0 && kind == 0) Step([] { Call(MeshWShiftApply); });
            if (end == 0 && kind == 1) Step([] { Call(MeshWMoveApply); });
            if (end == 0 && kind == 2) Step([] { Call(MeshWAdjustUndo); });
            if (end == 1 && kind == 0) Step([] { Call(MeshWShiftReset); });
            // Between drags: another tool, or an undo or redo once nothing is pending (an undo in
            // the middle of a drag cannot put its previews back).
            const bool ended = end == 0 || (end == 1 && kind == 0);
            const int between = pick(4);
            if (between == 0) Step(others[static_cast<size_t>(pick(static_cast<int>(others.size())))]);
            if (between == 1 && ended) HostCtlUndo();
            if (between == 2 && ended) HostCtlRedo();
        }
        // A last start abandons whatever is still pending.
        Step([&] { ShiftCollect(m); });
        const MeshState end = StateOf(m);
        const int depth = HostCtlUndoDepth();  // steps undone at the end may wait above it
        ExpectSound();
        UndoAll();
        EXPECT_TRUE(StateOf(m) == start);
        for (int k = 0; k < depth; ++k) ASSERT_TRUE(HostCtlRedo());
        EXPECT_TRUE(StateOf(m) == end);
    }
}

FLOWTEST_BOTH_KINDS(DragProtocolTest);

}  // namespace
