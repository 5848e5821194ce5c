// The listener stream and the script thread's state.
#include <cstdarg>
#include <cstdio>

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
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n > 0) {
        std::string out(static_cast<size_t>(n), '\0');
        std::vsnprintf(&out[0], out.size() + 1, fmt, ap2);
        script::ListenerBuffer() += out;
    }
    va_end(ap2);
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
