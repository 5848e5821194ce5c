// The call of a registered script function: what a failure inside it becomes, and the hold
// levels it left open cancelled (their records undone) on every way out but its own return.
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "host/undo/hold.h"
#include "hostctl/hostctl.h"
#include "hostctl/scene.h"
#include "shell/script_call.h"

namespace {

// The state the bodies change, and a record that gives it back.
int g_state = 0;
class StateRestore : public RestoreObj {
public:
    explicit StateRestore(int before) : before_(before) {}
    void Restore(int) override { g_state = before_; }
    void Redo() override {}

private:
    int before_;
};

// Opens two hold levels, changes the state with a record in each, then ends as `kind` says.
enum class End { kReturn, kBadAlloc, kOtherException, kScriptError, kInterrupt };
End g_end = End::kReturn;
Value* Body(Value**, int) {
    for (int level = 0; level < 2; ++level) {
        theHold.Begin();
        theHold.Put(new StateRestore(g_state));
        g_state += 10;
    }
    switch (g_end) {
        case End::kReturn: break;
        case End::kBadAlloc: throw std::bad_alloc();
        case End::kOtherException: throw std::runtime_error("vector::_M_range_check");
        case End::kScriptError: throw ScriptError("MeshWSample: bad argument");
        case End::kInterrupt: throw SignalException();
    }
    return &ok;
}

class ScriptCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostCtlReset();
        g_state = 1;
        HostCtlBeginHold();  // the statement's hold
    }
    void TearDown() override { HostCtlReset(); }
};

TEST_F(ScriptCallTest, EachWayOutOfTheFunction) {
    struct Case {
        const char* name;
        End end;
        OnAllocationFailure onFailure;
        const char* error;  // the script error's text; null for none, "=" for the function's own
        Value* result;      // without an error
    };
    const Case cases[] = {
        {"return", End::kReturn, OnAllocationFailure::kScriptError, nullptr, &ok},
        {"out of memory", End::kBadAlloc, OnAllocationFailure::kScriptError,
         "MeshWSample: not enough memory; nothing was changed", nullptr},
        {"out of memory, refusing", End::kBadAlloc, OnAllocationFailure::kUndefined, nullptr, &undefined},
        {"another C++ exception", End::kOtherException, OnAllocationFailure::kUndefined,
         "MeshWSample: internal failure; nothing was changed", nullptr},
        {"its own script error", End::kScriptError, OnAllocationFailure::kScriptError, "=", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_end = c.end;
        const int depth = theHold.Nesting();
        std::string error;
        Value* result = nullptr;
        try {
            result = CallScriptFunction("MeshWSample", Body, nullptr, 0, c.onFailure);
        } catch (const ScriptError& e) {
            error = e.message();
        }
        if (c.end == End::kReturn) {
            // Its levels stay as it left them, the state changed.
            EXPECT_EQ(theHold.Nesting(), depth + 2);
            EXPECT_EQ(g_state, 21);
        } else {
            EXPECT_EQ(theHold.Nesting(), depth);
            EXPECT_EQ(g_state, 1) << "the records of the levels it opened are undone";
        }
        const std::string expected = !c.error ? "" : (std::string(c.error) == "=" ? "MeshWSample: bad argument" : c.error);
        EXPECT_EQ(error, expected);
        if (c.result) {
            EXPECT_EQ(result, c.result);
        }
    }
}

// Changes the state with a record put straight into the caller's hold, then ends as g_end says.
Value* FlatBody(Value**, int) {
    theHold.Put(new StateRestore(g_state));
    g_state += 5;
    if (g_end == End::kBadAlloc) throw std::bad_alloc();
    if (g_end == End::kScriptError) throw ScriptError("MeshWSample: bad argument");
    return &ok;
}

// Records put into the statement's own hold are undone when the function fails and kept when
// it returns; without a hold the error claims nothing about the changes.
TEST_F(ScriptCallTest, RecordsInTheStatementsHoldAreUndoneOnFailure) {
    struct Case {
        End end;
        bool hold;
        int state;
        const char* error;
    };
    const Case cases[] = {
        {End::kReturn, true, 6, ""},
        {End::kBadAlloc, true, 1, "MeshWSample: not enough memory; nothing was changed"},
        {End::kScriptError, true, 1, "MeshWSample: bad argument"},
        {End::kBadAlloc, false, 6, "MeshWSample: not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.end)) + (c.hold ? " held" : " no hold"));
        HostCtlReset();
        g_state = 1;
        if (c.hold) HostCtlBeginHold();
        g_end = c.end;
        std::string error;
        try {
            CallScriptFunction("MeshWSample", FlatBody, nullptr, 0, OnAllocationFailure::kScriptError);
        } catch (const ScriptError& e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(g_state, c.state);
        if (c.hold) {
            HostCtlAcceptHold("statement");
            EXPECT_EQ(HostCtlUndoDepth(), c.end == End::kReturn ? 1 : 0) << "a failed call leaves no record";
        }
    }
}

TEST_F(ScriptCallTest, TheInterruptPassesOnAfterItsLevelsAreCancelled) {
    g_end = End::kInterrupt;
    const int depth = theHold.Nesting();
    EXPECT_THROW(CallScriptFunction("MeshWSample", Body, nullptr, 0, OnAllocationFailure::kScriptError),
                 SignalException);
    EXPECT_EQ(theHold.Nesting(), depth);
    EXPECT_EQ(g_state, 1);
}

}  // namespace
