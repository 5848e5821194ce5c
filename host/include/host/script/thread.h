// State of the script thread: the time context, the pending-redraw request, the error state, the
// interrupt signal and the evaluator's frames. There is one script thread (the UI thread).
#pragma once

#include <string>

#include "host/core/types.h"

class Value;

struct ScriptThreadState {
    // Time context (`at time t (...)`). While active, ScriptCurrentTime reads `time_context`.
    bool time_context_active = false;
    TimeValue time_context = 0;

    // Set by scene-changing script operations; the host's redraw clears it.
    bool redraw_pending = false;
    // Cleared by `disableSceneRedraw()`, set again by `enableSceneRedraw()`.
    bool redraws_enabled = true;

    // The last error raised by script text run through ExecuteMAXScriptScript (empty when
    // none, or after ScriptClearErrorState).
    bool error_pending = false;
    std::string error_message;

    // The interrupt signal (the user asked to stop, as with Escape): while set, the evaluator
    // raises SignalException at the next statement, call or loop step. A script text that ends by
    // an interrupt sets it for the texts that run it, and the outermost text clears it.
    bool interrupt_pending = false;
};

ScriptThreadState& ScriptThread();

// Clears the recorded error (error_pending, error_message).
void ScriptClearErrorState();
// Raises the script interrupt: sets the interrupt signal and throws SignalException, which ends
// the running script text (try/catch in script does not catch it). The signal stays set until
// ScriptClearInterrupts or until the outermost running text has ended.
[[noreturn]] void ScriptRaiseInterrupt();
// Sets the interrupt signal, to be acted on at the evaluator's next step.
void ScriptSignalInterrupt();
// Looks for an interrupt from inside a long operation, as the evaluator does between
// statements: when the interrupt signal is set or an outside interrupt (Ctrl+C, a time limit) was
// requested it sets the signal and throws SignalException; otherwise it returns at once. A few
// nanoseconds: a loop may call it every few thousand steps.
void ScriptCheckInterrupts();
// Clears the interrupt signal.
void ScriptClearInterrupts();
// Sets the pending-redraw request.
void ScriptRequestRedraw();
// True when a redraw was requested and redraws are enabled.
bool ScriptRedrawRequested();

// The evaluator's frame stack (function and block scopes). Code that catches a script error
// raised from deep inside a call saves the frames before the call and restores them after.
struct ScriptFrames {
    int depth = 0;
};
ScriptFrames ScriptSaveFrames();
void ScriptRestoreFrames(const ScriptFrames& frames);

// Allocation frame for the duration of a call from C++ into script code. Values made inside stay
// alive: the collector only runs between scripts (ScriptCollectAll), never during a call.
class ScriptAllocFrame {
public:
    ScriptAllocFrame();
    ~ScriptAllocFrame();
    ScriptAllocFrame(const ScriptAllocFrame&) = delete;
    ScriptAllocFrame& operator=(const ScriptAllocFrame&) = delete;
};
// Nesting depth of allocation frames (0 outside any call).
int ScriptAllocFrameDepth();

// Protects a value local under construction from the collector. The collector never runs while
// C++ code holds values, so there is nothing to do; the type keeps callers in the host's idiom.
class ScriptValueProtect {
public:
    template <class... V>
    explicit ScriptValueProtect(V*&... /*slots*/) {}
};
