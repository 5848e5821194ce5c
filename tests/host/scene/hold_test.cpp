// The undo hold: transactions, nesting, cancel, suspension, and the undo and redo stacks.
#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/undo/hold.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "scene_testing.h"
#include "host_trace_scope.h"

namespace {

using Log = std::vector<std::string>;

// theHold is global, so state is reset on both sides of a test to keep an open transaction or
// stacked records from reaching the next one.
class HoldTest : public ::testing::Test {
protected:
    void SetUp() override { HostCtlReset(); }
    void TearDown() override { HostCtlReset(); }
    // Put takes over the returned pointer. The probe writes its name and what happens to it into
    // the shared log, which the tests then compare line by line.
    RestoreObj* Probe(const std::string& name) { return new ProbeRecord(name, log); }
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(HoldTest, HoldingOnlyInsideATransactionAndNotSuspended) {
    EXPECT_FALSE(theHold.Holding());
    theHold.Begin();
    EXPECT_TRUE(theHold.Holding());
    theHold.Suspend();
    EXPECT_FALSE(theHold.Holding());
    EXPECT_TRUE(theHold.IsSuspended());
    theHold.Suspend();
    // Two suspends need two resumes. After this first one the count is still 1, so Holding stays
    // false.
    theHold.Resume();
    EXPECT_FALSE(theHold.Holding()) << "suspension nests";
    theHold.Resume();
    EXPECT_TRUE(theHold.Holding());
    theHold.Accept("t");
    EXPECT_FALSE(theHold.Holding());
    EXPECT_EQ(theHold.Nesting(), 0);
}

// When nothing is holding, Put destroys the record at once, so a caller must not use the pointer
// after handing it over.
TEST_F(HoldTest, PutOutsideATransactionOrWhileSuspendedDestroysTheRecord) {
    theHold.Put(Probe("a"));
    EXPECT_EQ(*log, Log({"a destroyed"}));
    theHold.Begin();
    theHold.Suspend();
    theHold.Put(Probe("b"));
    theHold.Resume();
    EXPECT_EQ(*log, Log({"a destroyed", "b destroyed"}));
    EXPECT_TRUE(HostCtlHeldRecords().empty());
}

TEST_F(HoldTest, AcceptEndsTheHoldAndUndoRestoresInReverseRedoInOrder) {
    theHold.Begin();
    theHold.Put(Probe("a"));
    theHold.Put(Probe("b"));
    EXPECT_EQ(HostCtlHeldRecords().size(), 2u);
    theHold.Accept("Move");
    EXPECT_EQ(*log, Log({"a endhold", "b endhold"}));
    ASSERT_EQ(HostCtlUndoDepth(), 1);
    EXPECT_EQ(HostCtlUndoLabel(0), "Move");
    // Cleared between steps so that each comparison sees only the lines of one call.
    log->clear();
    EXPECT_TRUE(HostUndo());
    // The argument is 1 for an undo, while a cancel passes 0. No destroyed line appears, because
    // the record moves to the redo stack and lives on.
    EXPECT_EQ(*log, Log({"b restore 1", "a restore 1"}));
    EXPECT_EQ(HostCtlUndoDepth(), 0);
    EXPECT_EQ(HostCtlRedoDepth(), 1);
    log->clear();
    EXPECT_TRUE(HostRedo());
    EXPECT_EQ(*log, Log({"a redo", "b redo"}));
    EXPECT_FALSE(HostRedo());
    EXPECT_EQ(HostCtlUndoDepth(), 1);
}

TEST_F(HoldTest, UndoAndRedoWithEmptyStacksReportNothingDone) {
    EXPECT_FALSE(HostUndo());
    EXPECT_FALSE(HostRedo());
    theHold.Begin();
    theHold.Accept("nothing");
    EXPECT_EQ(HostCtlUndoDepth(), 0) << "a transaction without records is not kept";
}

TEST_F(HoldTest, NestedAcceptJoinsTheOuterTransaction) {
    theHold.Begin();
    theHold.Put(Probe("outer"));
    theHold.Begin();
    theHold.Put(Probe("inner"));
    theHold.Accept("Create Face");
    EXPECT_TRUE(theHold.Holding());
    EXPECT_EQ(HostCtlUndoDepth(), 0);
    EXPECT_TRUE(log->empty()) << "no end of hold before the outermost accept";
    theHold.Accept("Tool");
    ASSERT_EQ(HostCtlUndoDepth(), 1);
    // The inner label is dropped and the outermost accept names the whole step, which holds both
    // records.
    EXPECT_EQ(HostCtlUndoLabel(0), "Tool");
    EXPECT_EQ(HostCtlUndoRecordCount(), 2);
}

TEST_F(HoldTest, NestedCancelRestoresAndDestroysOnlyItsOwnRecords) {
    theHold.Begin();
    theHold.Put(Probe("outer"));
    theHold.Begin();
    theHold.Put(Probe("x"));
    theHold.Put(Probe("y"));
    theHold.Cancel();
    // Both records are restored, last one first, before either is destroyed. The outer record is
    // left out and stays held.
    EXPECT_EQ(*log, Log({"y restore 0", "x restore 0", "y destroyed", "x destroyed"}));
    EXPECT_TRUE(theHold.Holding());
    ASSERT_EQ(HostCtlHeldRecords().size(), 1u);
    EXPECT_EQ(HostCtlHeldRecords()[0]->Description(), "probe outer");
    theHold.Accept("t");
    EXPECT_EQ(HostCtlUndoRecordCount(), 1);
}

// A record that checks Holding while it is restored and tries to put another record.
struct PutterRecord : RestoreObj {
    explicit PutterRecord(std::shared_ptr<std::vector<int>> seen) : seen_(std::move(seen)) {}
    void Restore(int) override {
        // Noted as 1 or 0 so that the test can compare the results of several restores in one
        // list.
        seen_->push_back(theHold.Holding() ? 1 : 0);
        // The nested probe writes to a throwaway log, and the test checks by record counts that it
        // was not kept.
        theHold.Put(new ProbeRecord("nested", std::make_shared<Log>()));
    }
    // Redo goes through Restore so that it makes the same check and the same attempt to put a
    // record.
    void Redo() override { Restore(1); }
    std::shared_ptr<std::vector<int>> seen_;
};

TEST_F(HoldTest, HoldingIsFalseWhileRecordsAreRestored) {
    auto seen = std::make_shared<std::vector<int>>();
    theHold.Begin();
    theHold.Put(new PutterRecord(seen));
    theHold.Accept("A");
    ASSERT_TRUE(HostUndo());
    ASSERT_TRUE(HostRedo());
    theHold.Begin();
    theHold.Begin();
    theHold.Put(new PutterRecord(seen));
    theHold.Cancel();
    EXPECT_EQ(HostCtlHeldRecords().size(), 0u) << "nothing put during the cancel was kept";
    theHold.Accept("outer");
    // The three zeros come from the undo, the redo and the nested cancel, in that order.
    EXPECT_EQ(*seen, std::vector<int>({0, 0, 0}));
    // The one step left is "A", put back by the redo. The outer transaction ended without records
    // and was not kept.
    EXPECT_EQ(HostCtlUndoDepth(), 1);
    EXPECT_EQ(HostCtlUndoRecordCount(), 1);
}

TEST_F(HoldTest, ANewTransactionDestroysTheRedoStack) {
    theHold.Begin();
    theHold.Put(Probe("a"));
    theHold.Accept("A");
    ASSERT_TRUE(HostUndo());
    log->clear();
    theHold.Begin();
    theHold.Put(Probe("b"));
    theHold.Accept("B");
    // The order shows that the redo stack is dropped after the new records have ended their hold.
    EXPECT_EQ(*log, Log({"b endhold", "a destroyed"}));
    EXPECT_EQ(HostCtlRedoDepth(), 0);
    EXPECT_FALSE(HostRedo());
}

TEST_F(HoldTest, ResetDestroysOpenAndStackedRecords) {
    theHold.Begin();
    theHold.Put(Probe("kept"));
    theHold.Accept("A");
    theHold.Begin();
    theHold.Put(Probe("open"));
    log->clear();
    HostCtlReset();
    // One line for each record, the stacked one and the open one. Only the count is checked, so
    // the order of destruction is left free.
    EXPECT_EQ(log->size(), 2u);
    EXPECT_EQ(HostCtlUndoDepth(), 0);
    EXPECT_EQ(theHold.Nesting(), 0);
    EXPECT_FALSE(theHold.Holding());
}

TEST_F(HoldTest, OperationsAreTraced) {
    HostTraceScope hostTrace;
    HostTraceClear();
    theHold.Begin();
    theHold.Put(Probe("a"));
    theHold.Suspend();
    theHold.Resume();
    theHold.Accept("Create Face");
    HostUndo();
    // A put is traced with the record's description and an accept with its label. Restoring the
    // record during the undo adds no line of its own.
    EXPECT_EQ(HostTraceRecords(), Log({"Hold::Begin", "Hold::Put probe a", "Hold::Suspend", "Hold::Resume",
                                       "Hold::Accept Create Face", "HostUndo"}));
}

// Unpaired calls must not push the nesting or suspension count below zero, since a later Begin
// would then start from a wrong level.
TEST_F(HoldTest, AcceptAndCancelOutsideATransactionDoNothing) {
    theHold.Accept("x");
    theHold.Cancel();
    theHold.Resume();
    EXPECT_EQ(theHold.Nesting(), 0);
    EXPECT_FALSE(theHold.IsSuspended());
    EXPECT_EQ(HostCtlUndoDepth(), 0);
}

}  // namespace
