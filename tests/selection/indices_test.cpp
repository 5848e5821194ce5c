// Index selection: every k-th element (MeshWEvenOdd) and the shifted face selection
// (MeshWNthselect).
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/script/execute.h"
#include "selection/selection.h"
#include "shell/restore.h"
#include "support/mesh/builders.h"
#include "tests/selection/edit_scene_fixture.h"
#include "host_trace_scope.h"

namespace {

using namespace seltest;

// Drives MeshWEvenOdd and MeshWNthselect on small grids with known element counts, so the expected
// index sets can be written out by hand. A test builds a mesh at a selection level, sets flags
// with Select, runs the primitive through Call with script values and reads the flags back with
// Selected. Sets are compared as text from Indices, such as "{1,3}", with 0-based indices. Tests
// that count refreshes, writes or trace lines open a HostTraceScope before Build. Where the two
// kinds of edited object differ, the test branches on IsModifier.
class IndexTest : public EditSceneTest {};

// A 4 x 1 grid: 10 vertices, 13 edges, 4 faces.
MNMesh TenVerts() { return MakeQuadGrid(4, 1); }
// A 5 x 2 grid: 10 faces.
MNMesh TenFaces() { return MakeQuadGrid(5, 2); }

TEST_P(IndexTest, EvenOddOverTenVertices) {
    HostTraceScope hostTrace;
    struct Case {
        int parity, step;
        std::vector<int> expected;  // 0-based
    };
    // The walk starts at index 1 for parity 0 and at index 0 otherwise, and its stride is step +
    // 1. Parity 0 with step 2 gives 1, 4, 7; the next index, 10, is past the end.
    const std::vector<Case> cases = {
        {1, 1, {0, 2, 4, 6, 8}},
        {0, 2, {1, 4, 7}},
        {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {5, 3, {0, 4, 8}},        // any parity but 0 starts at the first element
        {1, 9, {0}},              // a stride of the whole count
        {0, 8, {1}},
        {1, -2, {}},              // negative stride of magnitude below the count: nothing
        {1, -20, {0}},            // magnitude above the count: the start index only
        {1, -1, {0}},             // zero stride ends at once with the start index
        {0, -1, {1}},
        {1, INT_MAX, {0}},        // step + 1 does not overflow
        {0, INT_MIN, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("parity " + std::to_string(c.parity) + " step " + std::to_string(c.step));
        Build(TenVerts(), 1);
        ASSERT_EQ(mesh().numv, 10);
        EXPECT_EQ(Call(MeshWEvenOdd, {Int(c.parity), Int(c.step), Bool(false)}), &ok);
        BitArray want(10);
        for (int i : c.expected) want.Set(i);
        EXPECT_EQ(Indices(Selected(1)), Indices(want));
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(IndexTest, EvenOddCountsTheCurrentLevel) {
    struct Case {
        int level;
        int count;
    };
    // Every second element from the first: ceil(count / 2) of them at each level.
    for (const Case& c : std::vector<Case>{{1, 10}, {2, 13}, {3, 4}}) {
        SCOPED_TRACE(c.level);
        Build(TenVerts(), c.level);
        EXPECT_EQ(Call(MeshWEvenOdd, {Int(1), Int(1), Bool(false)}), &ok);
        const BitArray sel = Selected(c.level);
        // Integer form of rounding up: 10 vertices give 5, 13 edges give 7 and 4 faces give 2.
        EXPECT_EQ(sel.NumberSet(), (c.count + 1) / 2);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(sel[i], i % 2 == 0) << i;
    }
}

TEST_P(IndexTest, EvenOddWithinSelection) {
    HostTraceScope hostTrace;
    Build(TenVerts(), 1);
    Select(1, MakeBits(10, {0, 1, 2, 3}));
    // Over the whole count these arguments would give 1, 3, 5, 7, 9; limited to the four selected
    // vertices, 1 and 3 remain.
    EXPECT_EQ(Call(MeshWEvenOdd, {Int(0), Int(1), Bool(true)}), &ok);
    EXPECT_EQ(Indices(Selected(1)), "{1,3}");

    // Nothing selected: an empty selection is written.
    Select(1, BitArray(10));
    // Drops the trace of the first call, so the one write counted below belongs to the second.
    // Parity 1 with step 0 would otherwise take all ten vertices, so the empty result is due to
    // the empty selection.
    HostTraceClear();
    EXPECT_EQ(Call(MeshWEvenOdd, {Int(1), Int(0), Bool(true)}), &ok);
    EXPECT_EQ(Selected(1).NumberSet(), 0);
    EXPECT_EQ(SelectionWrites(), 1);
}

TEST_P(IndexTest, EvenOddAtObjectLevelWritesLevelZero) {
    HostTraceScope hostTrace;
    struct Case {
        bool within;
        const char* modifierWrite;  // the set handed to the modifier at level 0
    };
    // The set over the vertex count goes out at level 0, which changes no flag; within the
    // selection it is empty, since no selection is read at object level.
    for (const Case& c : std::vector<Case>{{false, "SetModifierSelection 0 #{1,3,5,7,9}"},
                                           {true, "SetModifierSelection 0 #{}"}}) {
        SCOPED_TRACE(c.within);
        Build(TenVerts(), 0);
        Select(1, MakeBits(10, {3}));
        // The hold must be open before the call, so that the restore records it makes can be
        // counted before the hold is accepted.
        HostCtlBeginHold();
        EXPECT_EQ(Call(MeshWEvenOdd, {Int(1), Int(1), Bool(c.within)}), &ok);
        int selectRecords = 0;
        for (RestoreObj* r : HostCtlHeldRecords())
            if (dynamic_cast<MeshWSelectRestore*>(r)) ++selectRecords;
        HostCtlAcceptHold("EvenOdd");
        // The modifier receives the set through SetModifierSelection and gets no
        // MeshWSelectRestore. The other kind gets one record and one change notice, even though no
        // flag changes. The traced set is 1-based: #{1,3,5,7,9} stands for indices 0, 2, 4, 6, 8.
        if (IsModifier()) {
            EXPECT_EQ(TraceCount(c.modifierWrite), 1);
            EXPECT_EQ(TraceCount("SetModifierSelection"), 1);
            EXPECT_EQ(selectRecords, 0);
        } else {
            EXPECT_EQ(TraceCount("NotifyPolyChanged 16"), 1);
            EXPECT_EQ(selectRecords, 1);
        }
        EXPECT_EQ(Indices(Selected(1)), "{3}");
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(IndexTest, NthselectShiftsFaces) {
    HostTraceScope hostTrace;
    struct Case {
        const char* name;
        int n;
        bool backward, moveOnly;
        std::vector<int> selected;
        std::vector<int> expected;
    };
    // A face f maps to f + n, or to f - n when backward, and targets outside 0..9 are skipped.
    // Backward by 3, faces 2 and 5 map to -1 and 2. With moveOnly the sources leave unless they
    // are targets too, which is why a shift of 0 changes nothing. Shifting {1,2,3} by 1 must stop
    // at 4; reading the growing result would run on to 9.
    const std::vector<Case> cases = {
        {"forward, kept", 3, false, false, {2, 5}, {2, 5, 8}},
        {"forward, moved", 3, false, true, {2, 5}, {5, 8}},
        {"backward, kept (-1 skipped)", 3, true, false, {2, 5}, {2, 5}},
        {"backward, moved", 3, true, true, {2, 5}, {2}},
        {"zero, moved: unchanged", 0, false, true, {2, 5}, {2, 5}},
        {"zero backward, moved: unchanged", 0, true, true, {1, 9}, {1, 9}},
        {"negative forward is backward", -2, false, true, {4, 9}, {2, 7}},
        {"targets past the end are skipped", 4, false, true, {7, 9}, {}},
        {"no overflow forward", INT_MAX, false, false, {3, 9}, {3, 9}},
        {"no overflow backward", INT_MIN, true, true, {0, 9}, {}},
        {"shifts are taken from the selection, not the result", 1, false, false, {1, 2, 3}, {1, 2, 3, 4}},
        {"nothing selected", 2, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(TenFaces(), 3);
        ASSERT_EQ(mesh().numf, 10);
        BitArray sel(10);
        for (int f : c.selected) sel.Set(f);
        Select(3, sel);
        EXPECT_EQ(Call(MeshWNthselect, {Int(c.n), Bool(c.backward), Bool(c.moveOnly)}), &ok);
        BitArray want(10);
        for (int f : c.expected) want.Set(f);
        EXPECT_EQ(Indices(Selected(3)), Indices(want));
        // One write is expected even when the selection is empty or no target is in range.
        EXPECT_EQ(SelectionWrites(), 1);
        EXPECT_EQ(Refreshes(), 1);
    }
}

TEST_P(IndexTest, NthselectOutsideFaceLevelDoesNothing) {
    HostTraceScope hostTrace;
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        Build(TenFaces(), level);
        Select(3, MakeBits(10, {2}));
        // The call still returns ok, but unlike MeshWEvenOdd at object level it does not even
        // refresh.
        EXPECT_EQ(Call(MeshWNthselect, {Int(1), Bool(false), Bool(false)}), &ok);
        EXPECT_EQ(Indices(Selected(3)), "{2}");
        EXPECT_EQ(SelectionWrites(), 0);
        EXPECT_EQ(Refreshes(), 0);
    }
}

TEST_P(IndexTest, FrameAndArguments) {
    HostTraceScope hostTrace;
    Build(TenFaces(), 3);
    Select(3, MakeBits(10, {2}));
    // An integer is not accepted where a boolean is expected, and a missing argument is an error
    // of its own kind. Both must be raised before anything is written.
    EXPECT_THROW(Call(MeshWNthselect, {Int(1), Int(0), Bool(false)}), ConversionError);
    EXPECT_THROW(Call(MeshWEvenOdd, {Int(1), Int(1)}), ArgCountError);
    EXPECT_EQ(SelectionWrites(), 0);
    HostCtlSetEditObject(nullptr);
    // Called without arguments, yet the result is undefined and not ArgCountError: the test for an
    // edited object comes before the argument check.
    EXPECT_EQ(Call(MeshWEvenOdd), &undefined);
    EXPECT_EQ(Call(MeshWNthselect), &undefined);
    EXPECT_EQ(Indices(Selected(3)), "{2}");
    EXPECT_EQ(Refreshes(), 0);
}

TEST_P(IndexTest, UndoOfAnIndexSelection) {
    Build(TenFaces(), 3);
    Select(3, MakeBits(10, {2, 5}));
    HostCtlBeginHold();
    EXPECT_EQ(Call(MeshWNthselect, {Int(3), Bool(false), Bool(true)}), &ok);
    HostCtlAcceptHold("Nth");
    EXPECT_EQ(Indices(Selected(3)), "{5,8}");
    // A single undo must bring back the whole earlier selection, including face 2, which the move
    // dropped.
    ASSERT_TRUE(HostCtlUndo());
    EXPECT_EQ(Indices(Selected(3)), "{2,5}");
}

TEST_P(IndexTest, EvenOddThroughScriptText) {
    Build(TenVerts(), 1);
    Value* result = nullptr;
    ASSERT_TRUE(ExecuteMAXScriptScript("MeshWEvenOdd 0 2 false", false, &result));
    EXPECT_EQ(result, &ok);
    EXPECT_EQ(Indices(Selected(1)), "{1,4,7}");
}

// TEST_P bodies run only once their suite is instantiated, so without this line none of the tests
// above would execute.
SELTEST_BOTH_KINDS(IndexTest);

}  // namespace
