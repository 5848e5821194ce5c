/*
 * Runs script text and gathers its outcome into one ScriptRun, filling either the result or the
 * error.
 */
#include "script/script_support.h"

#include "host/script/execute.h"
#include "host/script/thread.h"
#include "host/script/value.h"
#include "hostctl/hostctl.h"
#include "hostctl/script.h"

ScriptRun RunScript(const std::string& text, bool quiet) {
    ScriptRun r;
    // Marks the listener's length, so that only text added by this run is cut out below.
    const size_t before = HostCtlListenerText().size();
    // Cleared before running so that an earlier run's error state does not carry over.
    ScriptClearErrorState();
    Value* result = nullptr;
    r.ok = ExecuteMAXScriptScript(text, quiet, &result);
    r.listener = HostCtlListenerText().substr(before);
    if (r.ok) {
        r.result = result;
        r.printed = result ? result->print() : "<null>";
    } else {
        r.error = ScriptThread().error_message;
    }
    return r;
}

void ScriptTest::SetUp() { HostCtlReset(); }
void ScriptTest::TearDown() { HostCtlReset(); }
