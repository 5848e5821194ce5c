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
    MNMesh& BuildGrid(bool hold = false, int level = 1) { return BuildAt(MakeQuadGrid(4, 4), level, hold); }

    // A call through the registration table, as a script makes it (the row's settle included).
    static Value* Script(const char* name, std::vector<Value*> args = {}) {
        return CallGlobal(name, args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
    }
    // The vertical edges between rows 1 and 2: a ring across the faces of row 1.
    static std::vector<int> RingEdges(const MNMesh& m) {
        std::vector<int> out;
        for (int i = 0; i <= 4; ++i) out.push_back(EdgeOf(m, GridVert(4, i, 1), GridVert(4, i, 2)));
        return out;
    }
    // The selections the interleaving cases start from: vertices 6, 7 and 12, faces 5 and 6, and
    // the middle row of edges (a loop) or the ring.
    static void SelectForOthers(MNMesh& m, bool ring) {
        SelectFlags(m, 1, {6, 7, 12});
        SelectFlags(m, 2, ring ? RingEdges(m) : GridRowEdges(m, 4, 2));
        SelectFlags(m, 3, {5, 6});
    }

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

    // Another tool called in the middle of a drag, at the level its work needs, on the
    // selections of SelectForOthers (`ring`: the ring instead of the middle row). The first ones
    // are called from C++ (their record paths settle), the others through the registration table:
    // tools that call the host's commands directly (hiding, connections, removals) and tools that
    // compute from positions before they write (centring, flow, regular polygons, chain shaping).
    struct Other {
        const char* name;
        int level;
        std::function<void(MNMesh&)> call;
        bool ring = false;
    };
    static std::vector<Other> OtherTools() {
        return {
            {"divide an edge", 1, [](MNMesh&) { Call(MeshWDivideEdge, {Int(1), Flt(0.5f)}); }},
            {"a selection", 1, [](MNMesh&) { Call(MeshWSetSel, {Int(1), new BitArrayValue(MakeBits(25, {3, 12}))}); }},
            {"a vertex write", 1, [](MNMesh&) { Call(MeshWSetSingleVert, {Int(13), P3(2, 2, 3)}); }},
            {"a relax", 1, [](MNMesh&) { Call(MeshWTopoRelax, {Int(2)}); }},
            {"hiding", 1, [](MNMesh&) { Script("MeshWMultiHide", {Bool(false), Bool(false), Bool(false)}); }},
            {"end loops", 2, [](MNMesh&) { Script("MeshWBuildEndLoops"); }, true},
            {"removing edges", 2, [](MNMesh&) { Script("MeshWRemoveLoop", {Bool(true)}); }},
            {"centring", 2, [](MNMesh&) { Script("MeshWCenterLoop", {Bool(false)}); }},
            {"vertex flow", 1, [](MNMesh&) { Script("MeshWSetFlowVertex"); }},
            {"regular polygons", 1, [](MNMesh&) { Script("MeshWGeoPoly"); }},
            {"relaxing a chain", 1, [](MNMesh&) { Script("MeshWRelaxLoop", {Bool(false), Bool(false)}); }},
        };
    }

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
        {"slide",
         [](MNMesh&) {
             MouseAt(ClientX(2), ClientY(2));
             Call(MeshWSlideLoopCollect);
         },
         [](MNMesh&) {
             MouseAt(ClientX(2), ClientY(2.6f));
             Call(MeshWSlideLoop, {Bool(false)});
         },
         MeshWSlideApply, MeshWSlideReset},
    };
    const std::vector<Other> others = OtherTools();
    for (const Drag& d : drags)
        for (const Other& o : others)
            for (bool previewFirst : {false, true}) {
                SCOPED_TRACE(std::string(d.name) + " / " + o.name + (previewFirst ? " after a preview" : ""));
                ResetToolState();
                MNMesh& m = BuildGrid(false, o.level);
                SelectForOthers(m, o.ring);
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

// Another tool called while previews are pending works on the committed positions: the previews
// are put back first, so that it reads and records the mesh as committed and gives what it gives
// without the drag (which is stale from then on and commits nothing).
TEST_P(DragProtocolTest, AnotherToolWorksOnCommittedPositions) {
    for (const Other& o : OtherTools()) {
        SCOPED_TRACE(o.name);
        ResetToolState();
        MNMesh& reference = BuildGrid(false, o.level);
        SelectForOthers(reference, o.ring);
        Step([&] { o.call(reference); });
        const MeshState withoutDrag = StateOf(reference);

        ResetToolState();
        MNMesh& m = BuildGrid(false, o.level);
        SelectForOthers(m, o.ring);
        const MeshState start = StateOf(m);
        Step([&] { ShiftCollect(m), ShiftMove({0, 0, 2}); });
        EXPECT_NE(Positions(m), start.positions);  // the preview moved something
        Step([&] { o.call(m); });
        EXPECT_TRUE(StateOf(m) == withoutDrag);
        Step([] { Call(MeshWShiftApply); });
        EXPECT_TRUE(StateOf(m) == withoutDrag);
        ExpectSound();
        UndoAll();
        EXPECT_TRUE(StateOf(m) == start);
        RedoAll();
        EXPECT_TRUE(StateOf(m) == withoutDrag);
    }
}

// A panel's tracking loop picks and queries between two previews: they change no object, so the
// drag stays live and commits exactly what it commits without them, all through the table.
TEST_P(DragProtocolTest, PicksBetweenPreviewsKeepTheDragLive) {
    struct Drag {
        const char* name;
        std::function<void()> start;
        std::function<void(int)> preview;  // the k-th preview
        const char* commit;
    };
    const std::vector<Drag> drags = {
        {"shift",
         [] { Script("MeshWShiftCollect", {new BitArrayValue(AllOf(25)), Flt(1.5f), Flt(4.0f), Flt(1.0f),
                                           new Matrix3Value(Matrix3())}); },
         [](int k) {
             std::vector<Value*> args = {P3(0, 0, 0.5f * k)};
             for (int i = 0; i < 6; ++i) args.push_back(Bool(false));
             args.push_back(new BitArrayValue(BitArray()));
             Script("MeshWShiftMove", args);
         },
         "MeshWShiftApply"},
        {"move", [] { Script("MeshWMoveSetup", {BitsValue(25, {12, 13}), Bool(true), new Array()}); },
         [](int k) {
             auto* a = new Array();
             a->append(P3(2, 2, 0.5f * k));
             a->append(P3(3, 2, 0.25f * k));
             Script("MeshWMoveSetup", {BitsValue(25, {12, 13}), Bool(false), a});
         },
         "MeshWMoveApply"},
        {"slide",
         [] {
             MouseAt(ClientX(2), ClientY(2));
             Script("MeshWSlideLoopCollect");
         },
         [](int k) {
             MouseAt(ClientX(2), ClientY(2.0f + 0.3f * k));
             Script("MeshWSlideLoop", {Bool(false)});
         },
         "MeshWSlideApply"},
        {"flow spinner", [] { Script("MeshWSetFlowSpinner", {Bool(false), Flt(0), Int(0), Int(1)}); },
         [](int k) { Script("MeshWSetFlowSpinner", {Bool(false), Flt(static_cast<float>(k)), Int(5), Int(0)}); },
         "MeshWAdjustUndo"},
    };
    SceneNode* node = nullptr;
    const std::vector<std::function<void()>> picks = {
        [] { Script("MeshWGetMouseVert", {Int(0)}); },
        [] { Script("MeshWGetPSMouseVert"); },
        [] { Script("MeshWGetMouseEdge", {Int(1), Int(1), new BitArrayValue(BitArray())}); },
        [] { Script("MeshWGetMouseFace"); },
        [] { Script("MeshWGetConnectVert", {BitsValue(25, {12})}); },
        [] { Script("MeshWShiftGetVerts", {Bool(false), Bool(true)}); },
        [] { Script("MeshWGetSlideVert"); },
        [] { Script("MeshWGetSingleVert", {Int(13)}); },
        [] { Script("MeshWGetSel", {Int(1)}); },
        [] { Script("MeshWPIntersect", {new RayValue(WorldRay(Point3(2, 2, 10), Point3(0, 0, -1)))}); },
        [&node] { Script("MeshWIntersect", {new NodeValue(node), new RayValue(WorldRay(Point3(2, 2, 10), Point3(0, 0, -1)))}); },
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        MeshState withoutPicks;
        for (bool withPicks : {false, true}) {
            ResetToolState();
            MNMesh& m = BuildGrid();
            node = Scene().node;
            SelectForOthers(m, false);
            const MeshState start = StateOf(m);
            Step(d.start);
            Step([&] { d.preview(1); });
            if (withPicks)
                for (const auto& pick : picks) Step(pick);
            Step([&] { d.preview(2); });
            Step([&] { Script(d.commit); });
            EXPECT_NE(Positions(m), start.positions);  // the commit wrote the second preview
            if (!withPicks) withoutPicks = StateOf(m);
            else EXPECT_TRUE(StateOf(m) == withoutPicks);
            UndoAll();
            EXPECT_TRUE(StateOf(m) == start);
        }
    }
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

// Seeded random sequences: drags (shift, move, slide and the three spinners) whose starts,
// previews, commits and resets are interleaved with other tools and with picks, each call a
// transaction of its own, and undo or redo between drags, at vertex level (odd seeds) or edge
// level. Undoing everything gives the start exactly, redoing everything the end.
TEST_P(DragProtocolTest, RandomInterleavedSequencesUndoAndRedoExactly) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetToolState();
        MNMesh& m = BuildGrid(false, seed % 2 ? 1 : 2);
        SelectFlags(m, 1, {6, 12, 18});
        SelectFlags(m, 2, GridRowEdges(m, 4, 2));
        const MeshState start = StateOf(m);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto offset = [&] { return Point3(0.1f * pick(9) - 0.4f, 0.1f * pick(9) - 0.4f, 0.2f * pick(7)); };
        auto anyVert = [&] { return pick(m.numv); };
        // A set of the two vertices, long enough for both even after the mesh lost vertices.
        auto Pair = [&](int a, int b) { return new BitArrayValue(MakeBits(std::max({m.numv, a + 1, b + 1}), {a, b})); };
        // The edges still joining the grid's rows in `rows` (numbers shift as the mesh changes).
        auto RowEdges = [&](std::initializer_list<int> rows) {
            BitArray set(m.nume);
            for (int j : rows)
                for (int i = 0; i < 4; ++i) {
                    const int a = GridVert(4, i, j), b = GridVert(4, i + 1, j);
                    const int e = a < m.numv && b < m.numv ? m.FindEdgeFromVertToVert(a, b) : -1;
                    if (e >= 0) set.Set(e);
                }
            return new BitArrayValue(set);
        };
        auto Pick = [&](const std::vector<std::function<void()>>& calls) {
            Step(calls[static_cast<size_t>(pick(static_cast<int>(calls.size())))]);
        };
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
            // Through the table: host commands called directly, and tools that read positions
            // before they write.
            [&] { Script("MeshWMultiHide", {Bool(false), Bool(pick(3) == 0), Bool(false)}); },
            [&] { Script("MeshWBuildEndLoops"); },
            [&] { Script("MeshWRemoveLoop", {Bool(true)}); },
            [&] { Script("MeshWCenterLoop", {Bool(false)}); },
            [&] { Script("MeshWSetFlowVertex"); },
            [&] { Script("MeshWRelaxLoop", {Bool(false), Bool(false)}); },
        };
        // Picks and queries a tracking loop makes between previews: they leave the drag live.
        const std::vector<std::function<void()>> picks = {
            [&] { Script("MeshWGetMouseVert", {Int(0)}); },
            [&] { Script("MeshWGetMouseEdge", {Int(1), Int(1), new BitArrayValue(BitArray())}); },
            [&] { Script("MeshWGetMouseFace"); },
            [&] { Script("MeshWGetSingleVert", {Int(1 + anyVert())}); },
        };
        for (int drag = 0; drag < 10; ++drag) {
            const int kind = pick(6);
            const int v = anyVert(), w = anyVert();
            // The start.
            if (kind == 0) Step([&] { ShiftCollect(m); });
            if (kind == 1) Step([&] { Call(MeshWMoveSetup, {Pair(v, w), Bool(true), new Array()}); });
            if (kind == 2) Step([&] { SpinInit(); });
            if (kind == 3) Step([&] {
                Call(MeshWSetSel, {Int(2), RowEdges({2})});
                MouseAt(ClientX(2), ClientY(2));
                Call(MeshWSlideLoopCollect);
            });
            if (kind == 4) Step([&] {
                Call(MeshWSetSel, {Int(2), RowEdges({1, 2})});
                Call(MeshWAdjustSpinner1, {Bool(pick(2) == 0), Flt(0), Flt(0), Int(1)});
            });
            if (kind == 5) Step([&] {
                Call(MeshWSetSel, {Int(2), RowEdges({2})});
                Call(MeshWAdjustSpinner2, {Bool(pick(2) == 0), Flt(0), Flt(0), Int(1)});
            });
            // Previews, with other tools or picks between them now and then.
            const int steps = 1 + pick(4);
            for (int s = 0; s < steps; ++s) {
                const int before = pick(4);
                if (before == 0) Pick(others);
                if (before == 1) Pick(picks);
                if (kind == 0) Step([&] { ShiftMove(offset()); });
                if (kind == 1) Step([&] {
                    auto* a = new Array();
                    a->append(new Point3Value(offset()));
                    a->append(new Point3Value(offset()));
                    Call(MeshWMoveSetup, {Pair(v, w), Bool(false), a});
                });
                if (kind == 2) Step([&] { Spin(static_cast<float>(pick(5))); });
                if (kind == 3) Step([&] {
                    MouseAt(ClientX(2.0f + 0.1f * pick(5)), ClientY(1.4f + 0.2f * pick(7)));
                    Call(MeshWSlideLoop, {Bool(pick(2) == 0)});
                });
                if (kind == 4 || kind == 5) Step([&] {
                    const std::vector<Value*> args = {Bool(false), Flt(static_cast<float>(pick(5))),
                                                      Flt(10.0f * (1 + pick(5))), Int(0)};
                    Call(kind == 4 ? MeshWAdjustSpinner1 : MeshWAdjustSpinner2, args);
                });
            }
            // The end: commit, reset where the tool has one, or nothing (the next start abandons).
            const int end = pick(3);
            const bool spinner = kind == 2 || kind == 4 || kind == 5;
            if (end == 0 && kind == 0) Step([] { Call(MeshWShiftApply); });
            if (end == 0 && kind == 1) Step([] { Call(MeshWMoveApply); });
            if (end == 0 && spinner) Step([] { Call(MeshWAdjustUndo); });
            if (end == 0 && kind == 3) Step([] { Call(MeshWSlideApply); });
            if (end == 1 && kind == 0) Step([] { Call(MeshWShiftReset); });
            if (end == 1 && kind == 3) Step([] { Call(MeshWSlideReset); });
            // Between drags: another tool, or an undo or redo once nothing is pending (an undo in
            // the middle of a drag cannot put its previews back).
            const bool ended = end == 0 || (end == 1 && (kind == 0 || kind == 3));
            const int between = pick(4);
            if (between == 0) Pick(others);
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
