// Evaluation: the language, its errors in both quiet modes, functions called from C++, the
// thread state, statement hooks and script files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/script/execute.h"
#include "host/script/listener.h"
#include "host/script/thread.h"
#include "host/script/value.h"
#include "hostctl/script.h"
#include "script/script_support.h"
#include "host_trace_scope.h"

namespace {

// A host function registered for one test and removed with it.
class TestGlobal {
public:
    // Registers the address of the member fn_, so the object has to stay where it is for as long
    // as the name is registered.
    TestGlobal(const char* name, HostFunction::Body body) : name_(name), fn_(name, std::move(body)) {
        GlobalSet(name_, &fn_);
    }
    // The destructor's body runs before the members are destroyed, so the name is gone from the
    // globals before fn_ is.
    ~TestGlobal() { GlobalRemove(name_); }
private:
    std::string name_;
    HostFunction fn_;
};

struct EvalCase {
    const char* text;
    // Compared exactly with the printed result: strings keep their quotes, names their # and whole
    // floats a trailing .0.
    const char* printed;
};

// ScriptTest::SetUp resets the host, so script globals of one test do not reach the next.
class ScriptEval : public ScriptTest {};

TEST_F(ScriptEval, ExpressionsGiveTheirValues) {
    // Some results need a second look. Integer division cuts toward zero, so -7 / 2 is -3, while
    // one float operand makes the result a float. The range 5..3 runs backwards and adds nothing.
    // Writing a[4] on a two-item array fills slot 3 with undefined. The loop from 10 to 1 by -3
    // visits 10, 7, 4 and 1, which sum to 22. In the call with key:5 the default of 10 is
    // replaced, so 1 + 5 gives 6.
    const EvalCase cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3"},
        {"-7 / 2", "-3"},
        {"7.0 / 2", "3.5"},
        {"10 - 2 - 3", "5"},
        {"-5 + 2", "-3"},
        {"- (2 + 3)", "-5"},
        {"2 < 3 and 3 <= 3 and not (4 > 5)", "true"},
        {"1 == 1.0", "true"},
        {"#Edge == #edge", "true"},
        {"\"a\" == \"A\"", "false"},
        {"true == on and false == off", "true"},
        {"\"ab\" + \"cd\"", "\"abcd\""},
        {"[1, 2, 3] + [1, 1, 1]", "[2.0,3.0,4.0]"},
        {"[1, 2, 3] * 2", "[2.0,4.0,6.0]"},
        {"[4, 2] / 2", "[2.0,1.0]"},
        {"#{1, 3..5}", "#{1, 3..5}"},
        {"#{5..3, 2}", "#{2}"},
        {"#{}", "#{}"},
        {"#(1, \"a\", #b, undefined, ok)", "#(1, \"a\", #b, undefined, OK)"},
        {"(color 197 190 180)", "(color 197.0 190.0 180.0)"},
        {"x = 5; x += 2; x *= 3; x", "21"},
        {"Foo = 3; foo", "3"},
        {"fn add a b = a + b; add 2 3", "5"},
        {"fn mul a b = (a * b); mul 2 (mul 3 4)", "24"},
        {"fn fact k = if k <= 1 then 1 else k * fact (k - 1); fact 6", "720"},
        {"fn sign x = (if x > 0 do return #pos; #nonpos); #(sign 1, sign (-1))", "#(#pos, #nonpos)"},
        {"fn k a key:10 = a + key; #(k 1, k 1 key:5)", "#(11, 6)"},
        {"fn z = 42; z()", "42"},
        {"if 1 < 2 then #yes else #no", "#yes"},
        {"if false then 1", "undefined"},
        {"for i = 1 to 4 collect i * i", "#(1, 4, 9, 16)"},
        {"s = 0; for i = 10 to 1 by -3 do s += i; s", "22"},
        {"for i = 0.5 to 1.5 by 0.5 collect i", "#(0.5, 1.0, 1.5)"},
        {"for i in #{2, 4} collect i", "#(2, 4)"},
        {"t = 0; for v in #(1, 2, 3) do t += v; t", "6"},
        {"n = 0; while n < 5 do n += 1; n", "5"},
        {"try (nothingHere + 1) catch (#caught)", "#caught"},
        {"try (1 / 0) catch ()", "undefined"},
        {"a = #(1, 2); a[4] = 9; a", "#(1, 2, undefined, 9)"},
        {"a = #(5, 6, 7); a[2]", "6"},
        {"a = #(5, 6); a.count", "2"},
        {"b = #{1..3}; b[2] = false; b[6] = true; b", "#{1, 3, 6}"},
        {"#{1, 3}[3]", "true"},
        {"p = [1, 2, 3]; p.y = 5; p", "[1.0,5.0,3.0]"},
        {"(local v = 3; v * 2)", "6"},
        {"global gg = 0; fn setg = (gg = 4); setg(); gg", "4"},
        {"fn loc = (lv = 4; lv); loc()", "4"},
        {"2147483647 - 1 + 1", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"0x10", "16"},
        {"", "OK"},
    };
    // The cases share one host with no reset between them, so globals set by one are still there
    // for the next. A new case should assign a name before it reads it.
    for (const auto& c : cases) {
        const ScriptRun r = RunScript(c.text);
        EXPECT_TRUE(r.ok) << c.text << ": " << r.error;
        EXPECT_EQ(r.printed, c.printed) << c.text;
    }
}

TEST_F(ScriptEval, LocalsOfAFunctionStayInside) {
    // Assigning to an unknown name inside a function makes a local, where the same statement at
    // the top level makes a global.
    ASSERT_TRUE(RunScript("fn f = (inner = 1; inner)").ok);
    ASSERT_TRUE(RunScript("f()").ok);
    // `inner` was implicitly local to f: it is not a global afterwards.
    const ScriptRun r = RunScript("inner");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Unknown name: inner"), std::string::npos) << r.error;
    // A function does not see its caller's locals.
    ASSERT_TRUE(RunScript("fn peek = secret; fn caller = (local secret = 1; peek())").ok);
    // peek finds neither a local nor a global called secret, although its caller has a local of
    // that name.
    EXPECT_FALSE(RunScript("caller()").ok);
}

struct ErrorCase {
    const char* text;
    const char* listener;  // what quiet false prints (prefix and part of the message)
};

TEST_F(ScriptEval, ErrorsAreShownOnlyWhenNotQuiet) {
    // Each text runs twice, so it has to fail in the same way the second time. The recursion in r
    // has no end and must finish as a script error, not take the process down. Names such as foo
    // and bogus must stay undefined in this test, or the text would give another error or none.
    const ErrorCase cases[] = {
        {"foo + 1", "-- Runtime error: Unknown name: foo"},
        {"1 +", "-- Syntax error: at end of script, expected an expression\n-- In line: 1 +"},
        {"MWtexprog.CBprog.value = 33.333332}", "-- Syntax error: at }"},
        {"1 / 0", "-- Runtime error: Integer divide by zero"},
        {"1.5 / 0", "-- Runtime error: Divide by zero"},
        {"2147483647 + 1", "-- Runtime error: Integer overflow"},
        {"3e38 * 10.0", "-- Runtime error: Arithmetic overflow"},
        {"#{0}", "-- Runtime error: BitArray index must be 1 or more"},
        {"#(1)[2]", "-- Runtime error: Array index out of range: 2"},
        {"#(1)[1e20]", "-- Runtime error: Unable to convert: 1e+20 to type: Integer"},
        {"fn f a = a; f 1 2", "-- Runtime error: Wrong number of arguments in call to f(): got 2, expected 1"},
        {"color = 3", "-- Runtime error: Cannot assign to read-only global: color"},
        {"\"abc\" - 1", "-- Runtime error: No \"-\" function for \"abc\""},
        {"3 4", "-- Runtime error: Call needs function or class, got: 3"},
        {"if 1 then 2", "-- Runtime error: Unable to convert: 1 to type: Boolean"},
        {"max frobnicate", "-- Runtime error: Unknown max command: max frobnicate"},
        {"fn r x = r x; r 1", "-- Runtime error: Stack overflow"},
        {"return 3", "-- Runtime error: return outside a function"},
        {"for i = 1 to 3 by 0 do ()", "-- Runtime error: for loop step must not be 0"},
        {"#(1).nothing", "-- Runtime error: Unknown property: \"nothing\""},
        {"createDialog 3", "-- Runtime error: createDialog needs a rollout, got: 3"},
        {"color 1 2", "-- Runtime error: Wrong number of arguments in call to color: got 2, expected 3..4"},
    };
    for (const auto& c : cases) {
        HostCtlListenerClear();
        const ScriptRun quiet = RunScript(c.text, true);
        EXPECT_FALSE(quiet.ok) << c.text;
        EXPECT_EQ(quiet.listener, "") << c.text;
        // Quiet mode silences the listener only; the message is still returned in the error field.
        EXPECT_FALSE(quiet.error.empty()) << c.text;
        const ScriptRun shown = RunScript(c.text, false);
        EXPECT_FALSE(shown.ok) << c.text;
        // rfind with position 0 can match only at the start, which makes this a starts-with test.
        // A case may therefore leave out the end of a long message.
        EXPECT_EQ(shown.listener.rfind(c.listener, 0), 0u) << c.text << " printed: " << shown.listener;
        // Must stop the test here, because back() on an empty string is undefined.
        ASSERT_FALSE(shown.listener.empty()) << c.text;
        EXPECT_EQ(shown.listener.back(), '\n') << c.text;
        EXPECT_EQ(shown.error, quiet.error) << c.text;
    }
}

TEST_F(ScriptEval, NothingRunsAfterAnErrorAndNothingAtAllOnASyntaxError) {
    // The value 1 below shows two things: the statement after the error did not run, and the one
    // before it was not undone.
    EXPECT_FALSE(RunScript("x1 = 1; bogus; x1 = 2").ok);
    EXPECT_EQ(RunScript("x1").printed, "1");
    // A syntax error anywhere stops the whole text before it starts.
    EXPECT_FALSE(RunScript("x2 = 5\nx3 = (").ok);
    // x2 stays unknown although its assignment stands on the line before the faulty one.
    EXPECT_FALSE(RunScript("x2").ok);
    // try/catch keeps the text going.
    EXPECT_TRUE(RunScript("x4 = 1; try (x4 = 2; bogus; x4 = 3) catch (); x4 += 10").ok);
    // The try body sets 2 and fails before it sets 3, then the statement after the catch adds 10,
    // which gives 12.
    EXPECT_EQ(RunScript("x4").printed, "12");
}

TEST_F(ScriptEval, ResultIsSetOnlyOnSuccess) {
    Value* result = &ok;
    EXPECT_TRUE(ExecuteMAXScriptScript("1 + 1", true, &result));
    EXPECT_EQ(result->print(), "2");
    // Starts from a known object, so the pointer comparison below shows that the failed run left
    // the caller's variable alone.
    Value* kept = &undefined;
    EXPECT_FALSE(ExecuteMAXScriptScript("bogus", true, &kept));
    EXPECT_EQ(kept, &undefined);
}

TEST_F(ScriptEval, EveryRunIsTraced) {
    HostTraceScope hostTrace;
    HostTraceClear();
    ExecuteMAXScriptScript("1 + 1", true);
    // Does not even parse, yet it is traced like the run before it.
    ExecuteMAXScriptScript("oops(", true);
    const auto& t = HostTraceRecords();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "ExecuteMAXScriptScript 1 + 1");
    EXPECT_EQ(t[1], "ExecuteMAXScriptScript oops(");
}

TEST_F(ScriptEval, ListenerOutput) {
    ListenerPrint("Error in setvert\n");
    ListenerPrintf("%d-%s\n", 3, "x");
    // print shows a string inside an array with its quotes, while format puts values in place of
    // each % without them.
    ASSERT_TRUE(RunScript("print #(1, \"a\"); format \"v=% s=%\\n\" 2.5 \"txt\"").ok);
    EXPECT_EQ(HostCtlListenerText(), "Error in setvert\n3-x\n#(1, \"a\")\nv=2.5 s=txt\n");
    HostCtlListenerClear();
    EXPECT_EQ(HostCtlListenerText(), "");
    // Two placeholders but one value is an error.
    EXPECT_FALSE(RunScript("format \"% %\" 1").ok);
}

TEST_F(ScriptEval, ScriptFunctionCalledFromCpp) {
    ASSERT_TRUE(RunScript("calls = 0\n"
                          "fn cb ev shift ctrl alt = (calls += 1; if ev == #mousePoint and ctrl then #stop else #continue)")
                    .ok);
    Value* cb = GlobalLookup("cb");
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->is_function());
    // The order follows cb's parameters: event, shift, ctrl, alt. Ctrl is true from the start, so
    // the first call continues because of the event alone, and changing args[0] is enough to get
    // #stop.
    Value* args[4] = {Name::intern("mouseMove"), &false_value, &true_value, &false_value};
    EXPECT_EQ(cb->apply(args, 4, KeywordArgs()), Name::intern("continue"));
    args[0] = Name::intern("mousePoint");
    EXPECT_EQ(cb->apply(args, 4, KeywordArgs()), Name::intern("stop"));
    EXPECT_EQ(RunScript("calls").printed, "2");
    // The count must match the four parameters; the array's length is not known to the callee, so
    // the number passed here is what decides.
    EXPECT_THROW(cb->apply(args, 3, KeywordArgs()), ArgCountError);
    // A failing body raises the script error to the C++ caller.
    ASSERT_TRUE(RunScript("fn bad a b c d = (undefinedThing)").ok);
    // No ExecuteMAXScriptScript stands between the call and this code to turn the error into a
    // false result, so the exception arrives here.
    EXPECT_THROW(GlobalLookup("bad")->apply(args, 4, KeywordArgs()), ScriptError);
}

TEST_F(ScriptEval, FramesSavedAndRestoredAroundAFailingCall) {
    ASSERT_TRUE(RunScript("fn deep a b c d = (local q = 1; (local r = 2; undefinedThing))").ok);
    Value* fn = GlobalLookup("deep");
    Value* args[4] = {Name::intern("mouseMove"), &false_value, &false_value, &false_value};
    // Taken before the call, while no frame of the function is open yet, so that restoring leads
    // back to this point.
    const ScriptFrames before = ScriptSaveFrames();
    {
        // Counted in the depth until the end of this block, where its destructor takes it off
        // again, hence 0 below.
        ScriptAllocFrame frame;
        EXPECT_EQ(ScriptAllocFrameDepth(), 1);
        try {
            fn->apply(args, 4, KeywordArgs());
            // Without this the test would pass silently if the call returned normally.
            ADD_FAILURE() << "the call should fail";
        } catch (const MAXScriptException&) {
            // The error arises inside two nested local blocks. Restoring brings the depth back to
            // the saved one, and clearing then drops the recorded error.
            ScriptRestoreFrames(before);
            ScriptClearErrorState();
        }
    }
    EXPECT_EQ(ScriptAllocFrameDepth(), 0);
    EXPECT_EQ(ScriptSaveFrames().depth, before.depth);
    // The runtime is usable afterwards.
    EXPECT_EQ(RunScript("1 + 1").printed, "2");
}

TEST_F(ScriptEval, InterruptStopsTheTextAndIsNotCaught) {
    // The lambda has no return statement and relies on ScriptRaiseInterrupt leaving by an
    // exception.
    TestGlobal raise("raiseInterrupt", [](Value**, int, const KeywordArgs&) -> Value* { ScriptRaiseInterrupt(); });
    const ScriptRun r = RunScript("i1 = 1; try (raiseInterrupt()) catch (i1 = 2); i1 = 3", false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.listener, "-- ** interrupted **\n");
    // A catch that ran would have left 2 and a text that went on would have left 3.
    EXPECT_EQ(RunScript("i1").printed, "1");
    // The signal was delivered: the next text runs.
    EXPECT_FALSE(ScriptThread().interrupt_pending);
    EXPECT_TRUE(RunScript("i1 = 4").ok);
    // A pending signal stops a loop at its next step, until it is cleared.
    // An interrupt inside a text that a function runs also ends the text that called it.
    TestGlobal run("runText", [](Value** args, int, const KeywordArgs&) -> Value* {
        // The nested run reports the interrupt as false, not as an exception, so runText returns
        // normally and the outer text has to notice the interrupt by itself.
        return bool_result(ExecuteMAXScriptScript(args[0]->to_string(), true));
    });
    EXPECT_FALSE(RunScript("i2 = 1; runText \"raiseInterrupt()\"; i2 = 2").ok);
    EXPECT_EQ(RunScript("i2").printed, "1");
    // Raised from C++ outside any text, the signal stays until it is cleared.
    EXPECT_THROW(GlobalLookup("raiseInterrupt")->apply(nullptr, 0, KeywordArgs()), SignalException);
    EXPECT_TRUE(ScriptThread().interrupt_pending);
    ScriptClearInterrupts();
    EXPECT_TRUE(RunScript("i2 = 3").ok);
    TestGlobal arm("armInterrupt", [](Value**, int, const KeywordArgs&) -> Value* {
        // Sets the signal and returns, unlike raiseInterrupt, so the current step of the loop is
        // completed first. It is armed at n == 3 and the loop stops before n becomes 4.
        ScriptSignalInterrupt();
        return &ok;
    });
    EXPECT_FALSE(RunScript("n = 0; while true do (n += 1; if n == 3 do armInterrupt())").ok);
    EXPECT_EQ(RunScript("n").printed, "3");
    ScriptThread().interrupt_pending = true;
    ScriptClearInterrupts();
    EXPECT_TRUE(RunScript("1").ok);
}

// The outside request (Ctrl+C, a time limit) stops the text at its next check and stays until
// it is cleared: the end of a text and ScriptClearInterrupts do not drop it.
TEST_F(ScriptEval, OutsideInterruptRequestStopsEveryTextUntilCleared) {
    TestGlobal request("requestStop", [](Value**, int, const KeywordArgs&) -> Value* {
        HostCtlRequestInterrupt();
        return &ok;
    });
    struct Case {
        const char* text;
        const char* counted;  // `n` afterwards
    };
    // The loops would otherwise run without end or for very long, so the counts prove that the
    // request is checked between steps. In the last case the recursive call is stopped before its
    // body adds to n again, which leaves 1.
    const Case cases[] = {
        {"n = 0; while true do (n += 1; if n == 4 do requestStop())", "4"},
        {"n = 0; for i = 1 to 2147483647 do (n = i; if i == 7 do requestStop())", "7"},
        {"n = 0; for i in #{1..2000000} do (n = i; if i == 9 do requestStop())", "9"},
        {"n = 0; fn f = (n += 1; requestStop(); f()); f()", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptRun r = RunScript(c.text, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.listener, "-- ** interrupted **\n");
        EXPECT_TRUE(HostCtlInterruptRequested());
        // Still requested: the next text stops at its first statement, even after a clear of
        // the signal.
        ScriptClearInterrupts();
        EXPECT_FALSE(RunScript("m = 1").ok);
        // Has to come before n is read, since that read is a script run too and would be stopped
        // like the one above.
        HostCtlClearInterruptRequest();
        EXPECT_EQ(RunScript("n").printed, c.counted);
    }
    // A BitArray literal reaching the largest index is built (its range counted in 64 bits).
    const ScriptRun top = RunScript("(#{2147483646..2147483647}).numberSet");
    ASSERT_TRUE(top.ok) << top.error;
    // 2147483647 - 2147483646 + 1 = 2 set indexes.
    EXPECT_EQ(top.printed, "2");
}

TEST_F(ScriptEval, ErrorStateRecordsTheLastErrorUntilCleared) {
    ExecuteMAXScriptScript("undefinedThing", true);
    EXPECT_TRUE(ScriptThread().error_pending);
    // The stored message has no "-- Runtime error:" prefix; that is added for the listener.
    EXPECT_EQ(ScriptThread().error_message, "Unknown name: undefinedThing");
    ScriptClearErrorState();
    EXPECT_FALSE(ScriptThread().error_pending);
    EXPECT_EQ(ScriptThread().error_message, "");
}

TEST_F(ScriptEval, TimeContext) {
    TestGlobal now("timeNow", [](Value**, int, const KeywordArgs&) -> Value* {
        const ScriptThreadState& th = ScriptThread();
        // The cast gives both branches of the conditional the common type Value*.
        return th.time_context_active ? static_cast<Value*>(new Integer(th.time_context)) : &undefined;
    });
    EXPECT_EQ(RunScript("timeNow()").printed, "undefined");
    EXPECT_EQ(RunScript("at time 480 (timeNow())").printed, "480");
    // The inner context wins for as long as its body runs.
    EXPECT_EQ(RunScript("at time 10 (at time 20 timeNow())").printed, "20");
    // Restored after the body, also when it fails.
    EXPECT_FALSE(RunScript("at time 30 (bogus)").ok);
    EXPECT_FALSE(ScriptThread().time_context_active);
}

TEST_F(ScriptEval, RedrawRequestAndSwitch) {
    ScriptRequestRedraw();
    EXPECT_TRUE(ScriptRedrawRequested());
    ASSERT_TRUE(RunScript("disableSceneRedraw()").ok);
    // The request made above is hidden, not lost: it shows again as soon as redraw is enabled.
    EXPECT_FALSE(ScriptRedrawRequested());
    ASSERT_TRUE(RunScript("enableSceneRedraw()").ok);
    EXPECT_TRUE(ScriptRedrawRequested());
}

TEST_F(ScriptEval, StatementHooksWrapEachTopLevelStatement) {
    std::vector<std::string> log;
    ScriptStatementHooks hooks;
    hooks.before = [&](int i, const std::string& src) { log.push_back("before " + std::to_string(i) + " " + src); };
    hooks.after = [&](int i, bool good) { log.push_back("after " + std::to_string(i) + (good ? " ok" : " failed")); };
    // Both the semicolon and the line break end a statement, but the break inside the parentheses
    // does not, so this text has three statements and not four.
    EXPECT_TRUE(ExecuteScriptStatements("a = 1; b = (2 +\n 3)\nc = a + b", true, hooks));
    const std::vector<std::string> expected = {"before 0 a = 1",         "after 0 ok",
                                               "before 1 b = (2 +\n 3)", "after 1 ok",
                                               "before 2 c = a + b",     "after 2 ok"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(RunScript("c").printed, "6");
    log.clear();
    EXPECT_FALSE(ExecuteScriptStatements("d = 1; bogus; d = 2", true, hooks));
    // The after hook is called for the failing statement too, with false, so each before has its
    // after. The third statement never starts.
    const std::vector<std::string> stopped = {"before 0 d = 1", "after 0 ok", "before 1 bogus", "after 1 failed"};
    EXPECT_EQ(log, stopped);
    log.clear();
    // The syntax error is found before anything runs, so not even the valid first statement
    // reaches the hooks.
    EXPECT_FALSE(ExecuteScriptStatements("e = 1; (", true, hooks));
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptEval, ScriptFiles) {
    // TempDir ends with a path separator, so the file name can be appended directly.
    const std::string path = ::testing::TempDir() + "mw_script_file_test.ms";
    {
        // The inner block closes the stream, which writes its buffer out before the file is read
        // below.
        std::ofstream out(path);
        out << "-- a script file\nfileValue = 2\nfileValue *= 21\n";
    }
    Value* result = nullptr;
    EXPECT_TRUE(ExecuteScriptFile(path, true, {}, &result));
    ASSERT_NE(result, nullptr);
    // The result of a file is the value of its last statement: 2 * 21 = 42.
    EXPECT_EQ(result->print(), "42");
    // Also sets up the next check, which needs the same path to be missing.
    std::remove(path.c_str());
    HostCtlListenerClear();
    EXPECT_FALSE(ExecuteScriptFile(path, false));
    EXPECT_EQ(HostCtlListenerText(), "-- Runtime error: Cannot open script file: " + path + "\n");
}

TEST_F(ScriptEval, NestedTextsDoNotSeeTheCallersLocals) {
    TestGlobal run("runText", [](Value** args, int count, const KeywordArgs&) -> Value* {
        Value* r = &undefined;
        // Turns a failed nested text into the value #failed, so the calling function goes on
        // instead of ending with an error.
        if (count == 1 && !ExecuteMAXScriptScript(args[0]->to_string(), true, &r)) return Name::intern("failed");
        return r;
    });
    ASSERT_TRUE(RunScript("fn outer = (local hidden = 1; runText \"hidden\")").ok);
    EXPECT_EQ(RunScript("outer()").printed, "#failed");
    // `return` in a nested text is not the caller's return.
    ASSERT_TRUE(RunScript("fn outer2 = (runText \"return 5\"; #after)").ok);
    // At its own top level the nested text has no function to return from, so it fails. runText
    // gives #failed, which outer2 ignores before it goes on to #after.
    EXPECT_EQ(RunScript("outer2()").printed, "#after");
}

TEST_F(ScriptEval, ResetDropsScriptGlobalsButKeepsHostOnes) {
    ASSERT_TRUE(RunScript("userThing = 1; fn userFn = 2").ok);
    ScriptTest::SetUp();  // a host reset
    EXPECT_FALSE(RunScript("userThing").ok);
    EXPECT_FALSE(RunScript("userFn()").ok);
    EXPECT_TRUE(RunScript("color 1 2 3").ok);
    // Global names ignore case, so the lower-case spelling would find userThing if it were still
    // there.
    EXPECT_EQ(GlobalLookup("userthing"), nullptr);
}

}  // namespace
