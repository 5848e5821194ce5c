// The listener stream and the script thread's state.
#include <cstdarg>

#include "host/core/cstr.h"
#include "host/core/reset.h"
#include "host/script/listener.h"
#include "host/script/thread.h"
#include "script/interp.h"

void ListenerPrint(const char* text) {
    if (text) script::ListenerBuffer() += text;
}

void ListenerPrint(const std::string& text) { script::ListenerBuffer() += text; }

void ListenerPrintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    script::ListenerBuffer() += FormatVarArgs(fmt, ap);
    va_end(ap);
}

ScriptThreadState& ScriptThread() {
    static ScriptThreadState state;
    return state;
}

void ScriptClearErrorState() {
    ScriptThread().error_pending = false;
    ScriptThread().error_message.clear();
}

void ScriptRaiseInterrupt() {
    ScriptThread().interrupt_pending = true;
    throw SignalException();
}

void ScriptSignalInterrupt() { ScriptThread().interrupt_pending = true; }

void ScriptClearInterrupts() { ScriptThread().interrupt_pending = false; }

void ScriptRequestRedraw() { ScriptThread().redraw_pending = true; }

bool ScriptRedrawRequested() { return ScriptThread().redraw_pending && ScriptThread().redraws_enabled; }

namespace {
int g_alloc_frames = 0;

// A host reset drops everything scripts made before the collector frees it.
HostResetRegistrar g_reset([] {
    script::ResetScriptState();
    g_alloc_frames = 0;
});
}  // namespace

ScriptAllocFrame::ScriptAllocFrame() { ++g_alloc_frames; }
ScriptAllocFrame::~ScriptAllocFrame() { --g_alloc_frames; }
int ScriptAllocFrameDepth() { return g_alloc_frames; }
