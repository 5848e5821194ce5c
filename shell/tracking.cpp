// Mouse tracking command mode and its modal message loop.
#include "tracking.h"

#include <string>

#include "host/loader/cursor.h"
#include "host/scene/interface.h"
#include "host/script/execute.h"
#include "host/script/thread.h"
#include "host/view/viewport.h"
#include "host/win/message.h"
#include "module.h"

namespace {

// One tracking loop at a time; this state lives until unload.
int trackingStopped = 0;
int trackCursorId = 1;
int ctrlDown = 0;  // kept from one loop to the next
bool trackLoopRunning = false;

const int kRedrawFlags = 8;

// Runs one of the loop's key texts, then redraws.
void RunKeyScript(const char* text) {
    ExecuteMAXScriptScript(text, true, nullptr);
    ExecuteMAXScriptScript("redrawviews()", true, nullptr);
}

void HandleKeyDown(WPARAM wParam) {
    switch (static_cast<int>(wParam & 0xFFu)) {
    case 'Z':
        if (ctrlDown) RunKeyScript("max Undo");
        break;
    case 'A':
        if (ctrlDown) RunKeyScript("max Redo");
        break;
    case VK_F4:
        RunKeyScript("actionMan.executeAction 0 \"369\"");
        break;
    case VK_F3:
        RunKeyScript("actionMan.executeAction 0 \"272\"");
        break;
    case VK_CONTROL:
        ctrlDown = 1;
        break;
    default:
        break;
    }
}

// Marks the loop as running and points the callback at the loop's result for its duration,
// on every way out (the raised interrupt included).
class LoopScope {
public:
    LoopScope(Value** result, Value* function) {
        trackLoopRunning = true;
        trackMouseCommandMode.callback.resultSlot = result;
        trackMouseCommandMode.callback.trackFunction = function;
    }
    ~LoopScope() {
        trackMouseCommandMode.callback.resultSlot = nullptr;
        trackLoopRunning = false;
    }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
};

// Keeps the mode on the host's stack only while the loop runs: an exception leaving the loop
// removes it as an ordinary end would.
class ModeOnStack {
public:
    explicit ModeOnStack(Interface* ip) : ip_(ip) { ip_->HostPushCommandMode(&trackMouseCommandMode); }
    ~ModeOnStack() { Remove(); }
    void Remove() {
        if (!pushed_) return;
        pushed_ = false;
        ip_->HostDeleteCommandMode(&trackMouseCommandMode);
    }
    ModeOnStack(const ModeOnStack&) = delete;
    ModeOnStack& operator=(const ModeOnStack&) = delete;

private:
    Interface* ip_;
    bool pushed_ = true;
};

}  // namespace

// ---- command mode ---------------------------------------------------------------------------

MouseCallBack* TrackMouseCommandMode::MouseProc(int* numPoints) {
    if (numPoints) *numPoints = 1;
    return &callback;
}

void TrackMouseCommandMode::EnterMode() { MAXScript_interface->HostPushPrompt("Quorble"); }

void TrackMouseCommandMode::ExitMode() {
    trackingStopped = 1;
    MAXScript_interface->HostPopPrompt();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

// ---- mouse callback -------------------------------------------------------------------------

TrackMouseCallBack::~TrackMouseCallBack() = default;

int TrackMouseCallBack::proc(HWND hwnd, int msg, int /*point*/, int flags, IPoint2 /*m*/) {
    Interface* ip = MAXScript_interface;
    HostViewport* vp = ip->HostViewportOfWindow(hwnd);
    Name* event = nullptr;
    switch (msg) {
    case MOUSE_ABORT:
    case MOUSE_RIGHTCLICK:
        event = Name::intern("mouseAbort");
        break;
    case MOUSE_POINT:
        if (!ip->HostMousePointBlocked()) event = Name::intern("mousePoint");
        break;
    case MOUSE_MOVE:
        event = Name::intern("mouseMove");
        break;
    case MOUSE_FREEMOVE:
        SetCursor(LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(trackCursorId)));
        event = Name::intern("freeMove");
        break;
    default:
        break;
    }
    int answer = 1;
    if (event && trackFunction) answer = CallTrackFunction(event, flags);
    if (answer == 0) trackingStopped = 1;
    ip->HostReleaseViewport(vp);
    return answer;
}

int CallTrackFunction(Name* event, int flags) {
    TrackMouseCallBack& cb = trackMouseCommandMode.callback;
    Value* answer = nullptr;
    {
        ScriptAllocFrame frame;
        const ScriptFrames saved = ScriptSaveFrames();
        Value* args[4] = {event, bool_result((flags & 1) != 0), bool_result((flags & 2) != 0),
                          bool_result((flags & 4) != 0)};
        try {
            answer = cb.trackFunction->apply(args, 4, KeywordArgs());
        } catch (const MAXScriptException&) {
            ScriptRestoreFrames(saved);
            ScriptClearErrorState();
            ScriptClearInterrupts();
            cb.trackFunction = nullptr;
            answer = &undefined;
        } catch (...) {
            ScriptRestoreFrames(saved);
            ScriptClearErrorState();
            cb.trackFunction = nullptr;
            answer = &undefined;
        }
        if (cb.resultSlot) *cb.resultSlot = answer;
        if (ScriptRedrawRequested()) {
            Interface* ip = MAXScript_interface;
            ip->HostRedrawViews(ip->HostCurrentTime(), kRedrawFlags, nullptr);
            ScriptThread().redraw_pending = false;
        }
    }
    return answer == Name::intern("continue") ? 1 : 0;
}

// ---- tracking loop --------------------------------------------------------------------------

void RunTrackLoop(Value* function) {
    Value* result = nullptr;
    ScriptValueProtect protect(result);
    LoopScope scope(&result, function);
    trackingStopped = 0;

    Interface* ip = MAXScript_interface;
    ModeOnStack mode(ip);
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // A failing queue would never deliver a quit: end tracking rather than spin on it.
        if (got == -1) break;
        if (got == 0) {
            // The quit belongs to the host's own loop as well: post it again for that loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            if (trackingStopped) break;
            mode.Remove();
            ScriptRaiseInterrupt();
        }
        if (msg.message == WM_KEYDOWN) {
            HandleKeyDown(msg.wParam);
            continue;
        }
        if (msg.message == WM_KEYUP) {
            const int key = static_cast<int>(msg.wParam & 0xFFu);
            if (key == VK_CONTROL) ctrlDown = 0;
            if (key == VK_ESCAPE) {
                trackingStopped = 1;
                break;
            }
            continue;
        }
        if (msg.message != WM_RBUTTONUP) ip->HostDispatchMessage(&msg);
        if (trackingStopped) break;
    }
    mode.Remove();
}

// ---- script functions -----------------------------------------------------------------------

Value* MWStartTrack(Value** args, int count) {
    Value* function = ArgAt(args, count, 0, "MWStartTrack");
    // The loop state is single: a start from inside a running loop leaves that loop alone.
    if (trackLoopRunning) return &ok;
    trackCursorId = count > 1 ? 2 : 1;
    RunTrackLoop(function);
    return &ok;
}

Value* MWEndTrack(Value** /*args*/, int /*count*/) {
    trackingStopped = 1;
    return &ok;
}

// ---- test access ----------------------------------------------------------------------------

TrackState TrackStateNow() { return {trackingStopped, trackCursorId, ctrlDown, trackLoopRunning}; }

void ResetTrackState() {
    trackingStopped = 0;
    trackCursorId = 1;
    ctrlDown = 0;
    trackMouseCommandMode.callback.trackFunction = nullptr;
    trackMouseCommandMode.callback.resultSlot = nullptr;
}
