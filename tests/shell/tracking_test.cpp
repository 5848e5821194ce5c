// Mouse tracking: scripted message sequences through the tracking loop.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/trace.h"
#include "host/loader/resource.h"
#include "host/script/thread.h"
#include "host/script/value.h"
#include "host/win/command_mode.h"
#include "host/win/message.h"
#include "hostctl/hostctl.h"
#include "hostctl/loader.h"
#include "hostctl/scene.h"
#include "hostctl/view.h"
#include "hostctl/win.h"
#include "script/script_support.h"
#include "shell/module.h"
#include "shell/tracking.h"
#include "host_trace_scope.h"

namespace {

// One message queued before the loop runs.
struct Step {
    // Decides which host function Queue calls and which of the other fields count.
    enum Kind { kMouse, kKey, kQuit } kind;
    // Not read for kQuit, where only the exit code in `a` is passed on.
    UINT message;
    int a;  // x, or the virtual key, or the exit code
    int b;  // y
    // Used by mouse steps alone. Key steps carry no modifiers, so a held Ctrl is expressed by
    // separate VK_CONTROL steps.
    int modifiers;
};
// The same message is a free move or a drag depending on whether a left press came before it in
// the sequence.
Step Move(int x, int y, int mods = 0) { return {Step::kMouse, WM_MOUSEMOVE, x, y, mods}; }
Step LeftDown(int x, int y, int mods = 0) { return {Step::kMouse, WM_LBUTTONDOWN, x, y, mods}; }
Step LeftUp(int x, int y) { return {Step::kMouse, WM_LBUTTONUP, x, y, 0}; }
Step RightDown(int x, int y) { return {Step::kMouse, WM_RBUTTONDOWN, x, y, 0}; }
Step RightUp(int x, int y) { return {Step::kMouse, WM_RBUTTONUP, x, y, 0}; }
Step KeyDown(int vk) { return {Step::kKey, WM_KEYDOWN, vk, 0, 0}; }
Step KeyUp(int vk) { return {Step::kKey, WM_KEYUP, vk, 0, 0}; }
Step Quit(int code) { return {Step::kQuit, WM_QUIT, code, 0, 0}; }

// A press alone does not end the loop, the release does, so sequences that end with Escape queue
// both.
const Step kEscDown = KeyDown(VK_ESCAPE);
const Step kEscUp = KeyUp(VK_ESCAPE);

// Tracking functions. Each reports its calls through rec, a host function of the test.
const char* const kContinue = "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; #continue)";
// Any value other than #continue ends the loop. Here that happens on the press, so the matching
// release stays in the queue.
const char* const kStopOnPoint =
    "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; if ev == #mousePoint then #done else #continue)";
// Records first and fails second, so the event list still shows the call during which the error
// arose.
const char* const kFails = "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; undefinedThing.x)";
// Returns #continue even though it asked for the end, which shows that the stop flag counts
// regardless of the returned value.
const char* const kEndsTrack =
    "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; MWEndTrack(); #continue)";
// Records what the inner start returned, padded with three false values so that it has the same
// four-word shape as an event.
const char* const kNested =
    "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; rec (MWStartTrack cb 2) false false false; #continue)";
const char* const kAsksRedraw =
    "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; askRedraw(); #continue)";

enum class Outcome { kOk, kInterrupt };

// One scripted run: the steps are queued, the callback is defined as cb, the loop runs to its end,
// and the remaining fields are compared with what it left behind.
struct TrackCase {
    const char* name;
    const char* callback;
    int argCount;                     // 1, or 2 for the hidden cursor
    std::vector<Step> steps;
    std::vector<std::string> events;  // "<event> <shift> <ctrl> <alt>" per call of cb
    std::vector<std::string> texts;   // script texts the loop ran, in order
    const char* cursor;               // cursor shown on free moves; null when none is shown
    Outcome outcome;
    int remaining;                    // messages left in the queue afterwards
};

const std::string kFree = "#freeMove false false false";
const std::string kUndo = "max Undo";
const std::string kRedo = "max Redo";
const std::string kF4 = "actionMan.executeAction 0 \"369\"";
const std::string kF3 = "actionMan.executeAction 0 \"272\"";
// Runs after each command text, so a single Ctrl+Z gives two entries: the undo and then this one.
const std::string kRedraw = "redrawviews()";

// Builds the table anew on each call. It is called once per test run, and its strings come from
// the constants above.
std::vector<TrackCase> Cases() {
    // `remaining` follows from where the loop stops. In the click case the move and the press are
    // read, which leaves the release and the last move: 2. In the Escape case the move between
    // press and release still sends an event, and only the move after the release stays: 1. In the
    // quit case the quit itself is consumed and the last move stays: 1.
    return {
        {"one argument shows cursor 1", kContinue, 1,
         {Move(1, 1), Move(2, 2), kEscDown, kEscUp}, {kFree, kFree}, {}, "1", Outcome::kOk, 0},
        {"two arguments show cursor 2", kContinue, 2,
         {Move(1, 1), kEscDown, kEscUp}, {kFree}, {}, "2", Outcome::kOk, 0},
        {"the modifier bits become the three Booleans", kContinue, 1,
         {Move(1, 1, kHostCtlShift), Move(1, 1, kHostCtlCtrl | kHostCtlAlt), kEscDown, kEscUp},
         {"#freeMove true false false", "#freeMove false true true"}, {}, "1", Outcome::kOk, 0},
        {"#continue on moves, then a click ends the loop", kStopOnPoint, 1,
         {Move(1, 1), LeftDown(2, 2), LeftUp(2, 2), Move(3, 3)},
         {kFree, "#mousePoint false false false"}, {}, "1", Outcome::kOk, 2},
        {"a drag sends #mouseMove", kContinue, 1,
         {LeftDown(2, 2), Move(3, 3), LeftUp(3, 3), kEscDown, kEscUp},
         {"#mousePoint false false false", "#mouseMove false false false",
          "#mousePoint false false false"},
         {}, nullptr, Outcome::kOk, 0},
        {"Escape ends the loop at its release, with no event", kContinue, 1,
         {kEscDown, Move(1, 1), kEscUp, Move(2, 2)}, {kFree}, {}, "1", Outcome::kOk, 1},
        {"Ctrl+Z undoes", kContinue, 1,
         {KeyDown(VK_CONTROL), KeyDown('Z'), KeyUp('Z'), KeyUp(VK_CONTROL), kEscDown, kEscUp},
         {}, {kUndo, kRedraw}, nullptr, Outcome::kOk, 0},
        {"Ctrl+A redoes", kContinue, 1,
         {KeyDown(VK_CONTROL), KeyDown('A'), KeyUp(VK_CONTROL), kEscDown, kEscUp},
         {}, {kRedo, kRedraw}, nullptr, Outcome::kOk, 0},
        {"F4 and F3 run their actions with or without Ctrl", kContinue, 1,
         {KeyDown(VK_F4), KeyDown(VK_F3), KeyDown(VK_CONTROL), KeyDown(VK_F4), KeyUp(VK_CONTROL),
          kEscDown, kEscUp},
         {}, {kF4, kRedraw, kF3, kRedraw, kF4, kRedraw}, nullptr, Outcome::kOk, 0},
        {"Z and A alone, or after Ctrl is released, do nothing", kContinue, 1,
         {KeyDown('Z'), KeyDown('A'), KeyDown(VK_CONTROL), KeyUp(VK_CONTROL), KeyDown('Z'),
          KeyDown(VK_SHIFT), KeyDown('Q'), kEscDown, kEscUp},
         {}, {}, nullptr, Outcome::kOk, 0},
        {"a right click gives #mouseAbort", kContinue, 1,
         {RightDown(5, 5), RightUp(5, 5), kEscDown, kEscUp},
         {"#mouseAbort false false false"}, {}, nullptr, Outcome::kOk, 0},
        {"a right press during a drag aborts it", kContinue, 1,
         {LeftDown(1, 1), RightDown(2, 2), RightUp(2, 2), kEscDown, kEscUp},
         {"#mousePoint false false false", "#mouseAbort false false false"}, {}, nullptr,
         Outcome::kOk, 0},
        {"a failing tracking function ends the loop after its message", kFails, 1,
         {Move(1, 1), Move(2, 2), Move(3, 3)}, {kFree}, {}, "1", Outcome::kOk, 2},
        {"MWEndTrack from the tracking function ends the loop after its message", kEndsTrack, 1,
         {Move(1, 1), Move(2, 2)}, {kFree}, {}, "1", Outcome::kOk, 1},
        {"a nested start changes nothing and gives ok", kNested, 1,
         {Move(1, 1), Move(2, 2), kEscDown, kEscUp},
         {kFree, "OK false false false", kFree, "OK false false false"}, {}, "1", Outcome::kOk, 0},
        {"a quit while tracking raises the interrupt", kContinue, 1,
         {Move(1, 1), Quit(5), Move(2, 2)}, {kFree}, {}, "1", Outcome::kInterrupt, 1},
        {"the end of input reads as a quit", kContinue, 1,
         {Move(1, 1)}, {kFree}, {}, "1", Outcome::kInterrupt, 0},
    };
}

// Gives each test a fresh host, fresh tracking state and the two script functions rec and
// askRedraw. A test defines cb through RunScript, fills the queue and then calls Start, which
// returns only when the loop has ended.
class TrackingTest : public ::testing::Test {
protected:
    // Also called by hand between the cases of a table, so it must leave the same state each time
    // it runs after TearDown.
    void SetUp() override {
        HostCtlReset();
        ResetTrackState();
        // Reason 1 is DLL_PROCESS_ATTACH, so the module sets itself up as if it had just been
        // loaded.
        DllMain(Module(), 1, nullptr);
        HostCtlRegisterModuleResources(Module(), &mw_resource_table);
        GlobalSet("rec", &rec_);
        GlobalSet("askRedraw", &askRedraw_);
        // The list is static and outlives each fixture object, so it would otherwise still hold
        // the events of the test before.
        events.clear();
    }
    void TearDown() override {
        // The script globals were given the addresses of fixture members, so they are removed
        // before the fixture is destroyed.
        GlobalRemove("rec");
        GlobalRemove("askRedraw");
        HostCtlUnregisterModuleResources(Module());
        ResetTrackState();
        HostCtlReset();
    }

    // The address of a static char serves as a handle that is not null, is unique in the process
    // and is the same on each call, so registering and unregistering refer to the same module.
    static HINSTANCE Module() {
        static char module;
        return &module;
    }

    void Queue(const std::vector<Step>& steps) {
        // All mouse steps go to the first viewport, in its own coordinates.
        const HWND viewport = HostCtlViewportWindow(0);
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::kMouse:
                // Fails at once if the host rejects a step, since a shortened sequence would make
                // later checks misleading.
                ASSERT_TRUE(HostCtlQueueMouse(viewport, s.message, s.a, s.b, s.modifiers));
                break;
            case Step::kKey:
                ASSERT_TRUE(HostCtlQueueKey(s.message, s.a));
                break;
            case Step::kQuit:
                HostCtlQueueQuit(s.a);
                break;
            }
        }
    }

    // Runs MWStartTrack on the global cb with `argCount` arguments; true when it raised the
    // interrupt, false when it returned ok.
    bool Start(int argCount) {
        // Finds the function by name, so RunScript must have defined cb before this is called.
        Value* cb = GlobalLookup("cb");
        EXPECT_NE(cb, nullptr);
        // The second argument is always in the array, but it is seen only when argCount is 2. Its
        // presence is what selects the other cursor.
        Value* args[2] = {cb, &true_value};
        try {
            Value* r = MWStartTrack(args, argCount);
            EXPECT_EQ(r, &ok);
            return false;
        } catch (const SignalException&) {
            return true;
        }
    }

    // Returns the records without the prefix, in trace order: "SetCursor arrow" searched with
    // "SetCursor " gives "arrow".
    static std::vector<std::string> TracedWithPrefix(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& r : HostTraceRecords())
            if (r.compare(0, prefix.size(), prefix) == 0) out.push_back(r.substr(prefix.size()));
        return out;
    }

    // Static so that the lambda in rec_, which captures nothing, can write to it.
    static std::vector<std::string> events;

private:
    // Joins the printed arguments with single spaces, so a free move without modifiers becomes
    // "#freeMove false false false", the form of the expected lists.
    HostFunction rec_{"rec", [](Value** args, int count, const KeywordArgs&) -> Value* {
        std::string line;
        for (int i = 0; i < count; ++i) line += (i ? " " : "") + args[i]->print();
        events.push_back(line);
        return &ok;
    }};
    // Only asks for a redraw. Making it is left to the tracking code once the callback has
    // returned.
    HostFunction askRedraw_{"askRedraw", [](Value**, int, const KeywordArgs&) -> Value* {
        ScriptRequestRedraw();
        return &ok;
    }};
};
std::vector<std::string> TrackingTest::events;

TEST_F(TrackingTest, ScriptedMessageSequences) {
    HostTraceScope hostTrace;
    for (const TrackCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp when the body starts, so each round first undoes the
        // one before. The framework's own TearDown closes the last round.
        TearDown();
        SetUp();
        ASSERT_TRUE(RunScript(c.callback).ok);
        Queue(c.steps);
        // Cleared after the script and the queue are set up, so only texts and cursors of the loop
        // itself are compared.
        HostTraceClear();

        const bool interrupted = Start(c.argCount);

        EXPECT_EQ(interrupted, c.outcome == Outcome::kInterrupt);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(TracedWithPrefix("ExecuteMAXScriptScript "), c.texts);
        // Every free move sets the tracking cursor; the exit sets the arrow last.
        std::vector<std::string> cursors = TracedWithPrefix("SetCursor ");
        // An ASSERT, because back() and pop_back() on an empty vector are undefined. The arrow set
        // on exit guarantees one entry even when nothing moved.
        ASSERT_FALSE(cursors.empty());
        EXPECT_EQ(cursors.back(), "arrow");
        cursors.pop_back();
        // When no cursor is expected, any leftover entry is compared with "none" and reported by
        // name. The next check then covers the reverse, an expected cursor that was never set.
        for (const std::string& shown : cursors) EXPECT_EQ(shown, c.cursor ? c.cursor : "none");
        EXPECT_EQ(cursors.empty(), c.cursor == nullptr);
        EXPECT_EQ(HostCtlPendingMessageCount(), c.remaining);
        // The mode is gone, its prompt popped, and the loop no longer runs.
        EXPECT_TRUE(HostCtlCommandModeStack().empty());
        EXPECT_TRUE(HostCtlPrompts().empty());
        EXPECT_FALSE(TrackStateNow().running);
        // The stop flag stays set after the loop, after an interrupt as well as after a normal
        // end.
        EXPECT_EQ(TrackStateNow().trackingStopped, 1);
        // The interrupt must still be pending after it was raised and caught, and must not appear
        // after a normal end.
        EXPECT_EQ(ScriptThread().interrupt_pending, c.outcome == Outcome::kInterrupt);
    }
}

TEST_F(TrackingTest, TheRightButtonReleaseIsNotDispatched) {
    HostTraceScope hostTrace;
    ASSERT_TRUE(RunScript(kContinue).ok);
    Queue({RightDown(5, 5), RightUp(5, 5), Move(1, 1), kEscDown, kEscUp});
    HostTraceClear();
    ASSERT_FALSE(Start(1));
    // The hexadecimal numbers are WM_RBUTTONDOWN (204) and WM_MOUSEMOVE (200). The release, 205,
    // was read but must be missing here.
    EXPECT_EQ(TracedWithPrefix("HostDispatchMessage 0x"),
              (std::vector<std::string>{"204", "200"}));
}

TEST_F(TrackingTest, KeyMessagesAreNeverDispatched) {
    HostTraceScope hostTrace;
    ASSERT_TRUE(RunScript(kContinue).ok);
    Queue({KeyDown(VK_CONTROL), KeyDown('Z'), KeyUp('Z'), KeyUp(VK_CONTROL), KeyDown('Q'),
           KeyUp('Q'), kEscDown, kEscUp});
    HostTraceClear();
    ASSERT_FALSE(Start(1));
    EXPECT_TRUE(TracedWithPrefix("HostDispatchMessage").empty());
    // All eight queued key messages were read, so the empty dispatch list means they were handled
    // in the loop and not left in the queue.
    EXPECT_EQ(TracedWithPrefix("GetMessageA ").size(), 8u);
}

TEST_F(TrackingTest, TheModeIsOnTheStackWithItsPromptWhileTracking) {
    // The tracking function looks at the host's state from inside the loop.
    HostFunction probe("probe", [](Value**, int, const KeywordArgs&) -> Value* {
        // The state must be read inside the callback, because the loop pops the mode and its
        // prompt before Start returns.
        const std::vector<CommandMode*> stack = HostCtlCommandModeStack();
        const bool mode = stack.size() == 1 && stack[0] == &trackMouseCommandMode;
        const std::vector<std::string> prompts = HostCtlPrompts();
        const bool prompt = prompts == std::vector<std::string>{"Quorble"};
        return bool_result(mode && prompt && TrackStateNow().running && ScriptAllocFrameDepth() > 0);
    });
    GlobalSet("probe", &probe);
    // Returns #stop, so the single move ends the loop and no Escape is needed. The combined result
    // is recorded as the first word of the event.
    ASSERT_TRUE(RunScript("fn cb ev shift ctrl alt = (rec (probe()) false false false; #stop)").ok);
    Queue({Move(1, 1)});
    ASSERT_FALSE(Start(1));
    // The global refers to a local object of this test and is removed before that object goes out
    // of scope.
    GlobalRemove("probe");
    EXPECT_EQ(events, (std::vector<std::string>{"true false false false"}));
    EXPECT_TRUE(HostCtlCommandModeStack().empty());
}

TEST_F(TrackingTest, TheModeAnswersTheHostsQuestions) {
    TrackMouseCommandMode& mode = trackMouseCommandMode;
    EXPECT_EQ(mode.Class(), 0x241f);
    EXPECT_EQ(mode.SuperClass(), 0);
    EXPECT_EQ(mode.ID(), 0x16421);
    int points = 0;
    // The count is handed back through the pointer. It starts at 0 so that the 1 can only come
    // from MouseProc.
    EXPECT_EQ(mode.MouseProc(&points), &mode.callback);
    EXPECT_EQ(points, 1);
    EXPECT_EQ(mode.ForegroundProc(), nullptr);
    EXPECT_EQ(mode.ChangeForeground(nullptr), FALSE);
}

TEST_F(TrackingTest, AQuitIsPostedAgainForTheHostsOwnLoop) {
    ASSERT_TRUE(RunScript(kContinue).ok);
    // The move is queued behind the quit, so the loop must leave it for whoever reads the queue
    // next.
    Queue({Quit(5), Move(1, 1)});
    ASSERT_TRUE(Start(1));
    int code = -1;
    // The loop consumed the quit, so it has to post it again with the same exit code, or the host
    // would never learn that it should close.
    ASSERT_TRUE(HostCtlQuitPosted(&code));
    EXPECT_EQ(code, 5);
    // The host's loop reads the remaining message, then the quit.
    MSG m;
    // A posted quit is delivered only once the queue is empty: the first call returns the move
    // with 1, the second returns 0 with the exit code in wParam.
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(TrackingTest, AQuitThroughScriptTextEndsThatText) {
    ASSERT_TRUE(RunScript(kContinue).ok);
    Queue({Move(1, 1), Quit(0)});
    // The second statement would add an event of its own. Its absence shows that the interrupt
    // ended the whole text and not just the MWStartTrack call.
    const ScriptRun run = RunScript("MWStartTrack cb; rec #after false false false");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "** interrupted **");
    EXPECT_EQ(events, (std::vector<std::string>{kFree}));
    EXPECT_TRUE(HostCtlCommandModeStack().empty());
}

TEST_F(TrackingTest, AGetMessageErrorEndsTracking) {
    ASSERT_TRUE(RunScript(kContinue).ok);
    Queue({Move(1, 1)});
    // The injected failure hits the first read, so the queued move is neither seen by the callback
    // nor removed from the queue.
    HostCtlInjectGetMessageError();
    EXPECT_FALSE(Start(1));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
    EXPECT_TRUE(HostCtlCommandModeStack().empty());
    // A failed read ends tracking quietly: unlike a quit, it raises no interrupt.
    EXPECT_FALSE(ScriptThread().interrupt_pending);
}

TEST_F(TrackingTest, CtrlIsRememberedFromOneLoopToTheNext) {
    HostTraceScope hostTrace;
    ASSERT_TRUE(RunScript(kContinue).ok);
    // Ctrl is pressed but never released, so the flag is still set when the loop ends.
    Queue({KeyDown(VK_CONTROL), kEscDown, kEscUp});
    ASSERT_FALSE(Start(1));
    EXPECT_EQ(TrackStateNow().ctrlDown, 1);
    // There is no Ctrl message in this second sequence. Z can act as Ctrl+Z only because the state
    // was kept, so no reset may come between the two starts.
    Queue({KeyDown('Z'), kEscDown, kEscUp});
    HostTraceClear();
    ASSERT_FALSE(Start(1));
    EXPECT_EQ(TracedWithPrefix("ExecuteMAXScriptScript "),
              (std::vector<std::string>{kUndo, kRedraw}));
}

TEST_F(TrackingTest, AFailedFunctionIsDroppedAndTheErrorCleared) {
    struct Case {
        const char* name;
        const char* callback;
        // Decides what interrupt_pending must be after the loop, since the flag is checked
        // separately from the return of Start.
        bool interruptAfter;  // script errors clear the interrupt signal, other failures keep it
    };
    const Case cases[] = {
        {"a script error", kFails, false},
        {"an error inside nested blocks",
         "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; local q = 1; (local r = 2; undefinedThing.x))",
         false},
        {"the interrupt", "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; interruptMe())", false},
        {"another exception, with the interrupt signalled",
         "fn cb ev shift ctrl alt = (rec ev shift ctrl alt; throwOther())", true},
    };
    // Both host functions are declared outside the loop, so they outlive each round in which they
    // are registered as globals.
    HostFunction interruptMe("interruptMe", [](Value**, int, const KeywordArgs&) -> Value* {
        ScriptRaiseInterrupt();
    });
    HostFunction throwOther("throwOther", [](Value**, int, const KeywordArgs&) -> Value* {
        // Sets the signal by hand and then throws a plain int, which is no script exception. The
        // loop must still end normally, but the signal has to survive.
        ScriptThread().interrupt_pending = true;
        throw 42;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GlobalSet("interruptMe", &interruptMe);
        GlobalSet("throwOther", &throwOther);
        ASSERT_TRUE(RunScript(c.callback).ok);
        Queue({Move(1, 1), Move(2, 2)});
        // Taken just before the start, so that frames opened by the nested blocks and abandoned by
        // the error show up as a difference afterwards.
        const int framesBefore = ScriptSaveFrames().depth;
        // Set beforehand, so that finding it false later proves it was cleared and not merely
        // never set.
        ScriptThread().error_pending = true;

        EXPECT_FALSE(Start(1));

        EXPECT_EQ(events, (std::vector<std::string>{kFree}));
        // The first move is consumed by the failing call and the second is never read.
        EXPECT_EQ(HostCtlPendingMessageCount(), 1);
        // The function is dropped on failure, so a later message cannot call it again.
        EXPECT_EQ(trackMouseCommandMode.callback.trackFunction, nullptr);
        EXPECT_EQ(ScriptSaveFrames().depth, framesBefore);
        EXPECT_FALSE(ScriptThread().error_pending);
        EXPECT_EQ(ScriptThread().interrupt_pending, c.interruptAfter);
        EXPECT_TRUE(HostCtlCommandModeStack().empty());
        GlobalRemove("interruptMe");
        GlobalRemove("throwOther");
    }
    // A new start takes a function again.
    ScriptThread().interrupt_pending = false;
    // Each failing round leaves one move in the queue, which would otherwise reach the new
    // function as an extra event.
    HostCtlClearMessages();
    ASSERT_TRUE(RunScript(kStopOnPoint).ok);
    events.clear();
    Queue({Move(1, 1), LeftDown(1, 1)});
    ASSERT_FALSE(Start(1));
    // The move and the press, which ends the loop. No SetUp came in between, so the recovery is
    // the work of MWStartTrack itself.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TrackingTest, ANonFunctionIsHandledAsAFailingCall) {
    Queue({Move(1, 1), Move(2, 2)});
    // The number 5 is accepted as an argument and fails only when the first move tries to call it,
    // so that move is consumed and one message remains, as with a failing function.
    Value* args[1] = {Integer::intern(5)};
    EXPECT_EQ(MWStartTrack(args, 1), &ok);
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
    EXPECT_EQ(trackMouseCommandMode.callback.trackFunction, nullptr);
}

TEST_F(TrackingTest, AStartWithoutArgumentsIsAnErrorAndChangesNothing) {
    HostTraceScope hostTrace;
    Queue({Move(1, 1)});
    HostTraceClear();
    // The argument count is checked before anything else happens: no message is read, no mode is
    // pushed, and the cursor id keeps the value it has after a reset.
    EXPECT_THROW(MWStartTrack(nullptr, 0), ArgCountError);
    EXPECT_EQ(HostCtlPendingMessageCount(), 1);
    EXPECT_TRUE(TracedWithPrefix("HostPushCommandMode").empty());
    EXPECT_EQ(TrackStateNow().trackCursorId, 1);
}

TEST_F(TrackingTest, ABlockedMousePointSendsNoEvent) {
    ASSERT_TRUE(RunScript(kStopOnPoint).ok);
    HostCtlSetMousePointBlocked(true);
    // The callback would end the loop on a #mousePoint. That the later move still arrives, and
    // arrives as a free move, shows that neither the press nor the release reached it.
    Queue({LeftDown(1, 1), LeftUp(1, 1), Move(2, 2), kEscDown, kEscUp});
    ASSERT_FALSE(Start(1));
    EXPECT_EQ(events, (std::vector<std::string>{kFree}));
}

TEST_F(TrackingTest, ARequestedRedrawIsMadeAfterTheCall) {
    ASSERT_TRUE(RunScript(kAsksRedraw).ok);
    Queue({Move(1, 1), kEscDown, kEscUp});
    ASSERT_FALSE(Start(1));
    const std::vector<HostCtlRedraw> redraws = HostCtlRedraws();
    // One callback call gives one redraw. Escape sends no event and so must not add another.
    ASSERT_EQ(redraws.size(), 1u);
    EXPECT_EQ(redraws[0].flags, 8);
    // The request is used up by the redraw. If it stayed set, the next call would redraw again
    // without having asked.
    EXPECT_FALSE(ScriptThread().redraw_pending);
}

TEST_F(TrackingTest, NoRedrawWhileRedrawsAreDisabled) {
    ASSERT_TRUE(RunScript(kAsksRedraw).ok);
    // Set after SetUp and before the loop. The callback still asks for its redraw, but none may be
    // made.
    ScriptThread().redraws_enabled = false;
    Queue({Move(1, 1), kEscDown, kEscUp});
    ASSERT_FALSE(Start(1));
    EXPECT_TRUE(HostCtlRedraws().empty());
}

TEST_F(TrackingTest, MWEndTrackSetsTheStopFlag) {
    // ResetTrackState in SetUp leaves the flag at 0, so the 1 below comes from MWEndTrack alone,
    // which works with no loop running.
    EXPECT_EQ(TrackStateNow().trackingStopped, 0);
    EXPECT_EQ(MWEndTrack(nullptr, 0), &ok);
    EXPECT_EQ(TrackStateNow().trackingStopped, 1);
}

}  // namespace
