// The listener stream and the script thread's state.
#include <atomic>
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

// The outside request to stop (Ctrl+C, a time limit): set from a signal handler, so a lock-free
// atomic and nothing else.
std::atomic<bool> g_interrupt_request{false};
static_assert(ATOMIC_BOOL_LOCK_FREE == 2, "the interrupt request must be safe to set from a signal handler");

// The tests' hook (hostctl): the check at which the interrupt is requested (0: none), and the
// checks made since it was set.
long long g_interrupt_at_check = 0;
long long g_interrupt_checks = 0;

// A host reset drops everything scripts made before the collector frees it.
HostResetRegistrar g_reset([] {
    script::ResetScriptState();
    g_alloc_frames = 0;
    g_interrupt_request.store(false);
    g_interrupt_at_check = 0;
    g_interrupt_checks = 0;
});
}  // namespace

namespace script {
void RequestInterrupt() { g_interrupt_request.store(true, std::memory_order_relaxed); }
bool InterruptRequested() { return g_interrupt_request.load(std::memory_order_relaxed); }
void ClearInterruptRequest() { g_interrupt_request.store(false); }
void InterruptAtCheck(long long n) {
    g_interrupt_at_check = n > 0 ? n : 0;
    g_interrupt_checks = 0;
}
long long InterruptChecks() { return g_interrupt_checks; }
}  // namespace script

void ScriptCheckInterrupts() {
    if (++g_interrupt_checks == g_interrupt_at_check) script::RequestInterrupt();
    script::CheckInterrupt();
}

ScriptAllocFrame::ScriptAllocFrame() { ++g_alloc_frames; }
ScriptAllocFrame::~ScriptAllocFrame() { --g_alloc_frames; }
int ScriptAllocFrameDepth() { return g_alloc_frames; }
