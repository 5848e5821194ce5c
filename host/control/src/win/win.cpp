// Control of the message queue and the command-mode stack.
#include "hostctl/win.h"

#include "view/view_internal.h"
#include "win/win_internal.h"

namespace {

// Feeds input into the thread's message queue and reports or resets what is pending there, along
// with the command-mode stack. The queueing calls build an MSG and hand it to WinEnqueue; those
// for mouse and key input refuse bad arguments before anything is queued. Posted-quit state and
// injected errors are kept in the queue object beside its messages, so HostCtlClearMessages resets
// them too.
bool IsMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

// MAKELPARAM keeps only 16 bits per coordinate, so a larger value would be silently truncated.
bool FitsShort(int v) { return v >= -32768 && v <= 32767; }

}  // namespace

bool HostCtlQueueMouse(HWND window, UINT message, int x, int y, int modifiers) {
    if (!IsMouseMessage(message) || !FitsShort(x) || !FitsShort(y)) return false;
    WPARAM keys = 0;
    if (modifiers & kHostCtlShift) keys |= MK_SHIFT;
    if (modifiers & kHostCtlCtrl) keys |= MK_CONTROL;
    if (modifiers & kHostCtlAlt) keys |= MK_ALT;
    // Only the button-down messages carry a button flag; moves and releases carry modifiers alone.
    if (message == WM_LBUTTONDOWN) keys |= MK_LBUTTON;
    if (message == WM_RBUTTONDOWN) keys |= MK_RBUTTON;
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = keys;
    m.lParam = MAKELPARAM(x, y);
    // The cursor's screen position: through the viewport window's screen origin.
    m.pt.x = x;
    m.pt.y = y;
    for (int i = 0; i < ViewCount(); ++i) {
        const HostViewport::Impl* vp = ViewAt(i);
        // For other windows, or a null one, pt stays equal to the client position. For a viewport
        // at (100,50), client (10,20) gives pt (110,70), while lParam keeps (10,20).
        if (static_cast<const void*>(&vp->windowTag) != window) continue;
        m.pt.x += vp->originX;
        m.pt.y += vp->originY;
    }
    WinEnqueue(m);
    return true;
}

bool HostCtlQueueKey(UINT message, int virtual_key, HWND window) {
    if ((message != WM_KEYDOWN && message != WM_KEYUP) || virtual_key < 0 || virtual_key > 255)
        return false;
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = static_cast<WPARAM>(virtual_key);
    m.lParam = 1;  // repeat count
    WinEnqueue(m);
    return true;
}

// Queues WM_QUIT as an ordinary message and does not set the quitPosted flag that
// HostCtlQuitPosted reads itself.
void HostCtlQueueQuit(int exit_code) {
    MSG m;
    m.message = WM_QUIT;
    m.wParam = static_cast<WPARAM>(exit_code);
    WinEnqueue(m);
}

void HostCtlQueueMessage(const MSG& msg) { WinEnqueue(msg); }

int HostCtlPendingMessageCount() { return static_cast<int>(WinThreadQueue().messages.size()); }

std::vector<MSG> HostCtlPendingMessages() {
    const WinQueue& q = WinThreadQueue();
    // Returns a copy, so looking at the messages removes none of them.
    return std::vector<MSG>(q.messages.begin(), q.messages.end());
}

bool HostCtlQuitPosted(int* exit_code) {
    const WinQueue& q = WinThreadQueue();
    // exit_code may be null, and it is left unwritten when no quit is posted.
    if (q.quitPosted && exit_code) *exit_code = q.quitCode;
    return q.quitPosted;
}

void HostCtlClearMessages() {
    WinQueue& q = WinThreadQueue();
    q.messages.clear();
    q.quitPosted = false;
    q.quitCode = 0;
    q.errorsPending = 0;
}

void HostCtlInjectGetMessageError(int count) {
    // Counts add up over repeated calls; zero and negative counts are ignored.
    if (count > 0) WinThreadQueue().errorsPending += count;
}

std::vector<CommandMode*> HostCtlCommandModeStack() { return WinModeState().stack; }

bool HostCtlMouseSequenceActive() { return WinModeState().inSequence; }
