// The per-thread message queue behind GetMessageA.
#include <string>

#include "host/core/reset.h"
#include "host/core/trace.h"
#include "view/view_internal.h"
#include "win/win_internal.h"

namespace {

bool IsMouseMessage(UINT code) {
    return code == WM_MOUSEMOVE || code == WM_LBUTTONDOWN || code == WM_LBUTTONUP || code == WM_RBUTTONDOWN ||
           code == WM_RBUTTONUP;
}

bool Matches(const MSG& m, HWND window, UINT min, UINT max) {
    if (m.message == WM_QUIT) return true;
    if (window && m.hwnd != window) return false;
    if ((min != 0 || max != 0) && (m.message < min || m.message > max)) return false;
    return true;
}

HostResetRegistrar resetQueue([] { WinThreadQueue() = WinQueue(); });

}  // namespace

std::string WinHex(unsigned int v) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 0xFu]);
        v >>= 4;
    } while (v);
    return "0x" + out;
}

WinQueue& WinThreadQueue() {
    thread_local WinQueue queue;
    return queue;
}

void WinEnqueue(const MSG& msg) {
    WinQueue& q = WinThreadQueue();
    MSG m = msg;
    m.time = q.sequence++;
    q.messages.push_back(m);
}

BOOL GetMessageA(MSG* msg, HWND window, UINT min, UINT max) {
    WinQueue& q = WinThreadQueue();
    if (!msg || q.errorsPending > 0) {
        if (msg) --q.errorsPending;
        HostTrace("GetMessageA error");
        return -1;
    }
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!Matches(*it, window, min, max)) continue;
        *msg = *it;
        q.messages.erase(it);
        // The queue stands for the user's input: taking a viewport mouse message brings the
        // cursor to where the mouse was, so code reading the cursor sees the message's place.
        if (IsMouseMessage(msg->message) && WinIsViewportWindow(msg->hwnd)) ViewSetCursor(msg->pt.x, msg->pt.y);
        HostTrace("GetMessageA " + WinHex(msg->message));
        return msg->message == WM_QUIT ? 0 : 1;
    }
    // Nothing to take: a posted quit, or the quit that stands for "no more input".
    MSG quit;
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(q.quitPosted ? q.quitCode : 0);
    quit.time = q.sequence++;
    q.quitPosted = false;
    q.quitCode = 0;
    *msg = quit;
    HostTrace("GetMessageA " + WinHex(WM_QUIT));
    return 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HostTrace("PostMessageA " + WinHex(message));
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    WinEnqueue(m);
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    HostTrace("PostQuitMessage " + std::to_string(exit_code));
    WinQueue& q = WinThreadQueue();
    q.quitPosted = true;
    q.quitCode = exit_code;
}
