// The command-mode stack and the host's dispatch of viewport mouse messages to the active mode.
#include <algorithm>
#include <string>

#include "host/core/reset.h"
#include "host/core/trace.h"
#include "view/view_internal.h"
#include "win/win_internal.h"

namespace {

// Keeps a stack of command modes and turns viewport mouse messages into calls on the top mode's
// mouse callback. Pushing or deleting a mode changes which one is on top, and ExitMode and
// EnterMode are called around that change. The dispatcher keeps a point sequence in the same
// shared state, so a change of top mode also ends a running sequence.
std::string ModeLabel(CommandMode* mode) {
    return mode ? WinHex(static_cast<unsigned int>(mode->ID())) : std::string("null");
}

// Leaves numPoints alone, since the next button press that starts a sequence overwrites it.
void EndSequence() {
    WinModes& s = WinModeState();
    s.inSequence = false;
    s.point = 0;
}

int MouseFlags(WPARAM wParam) {
    int flags = 0;
    if (wParam & MK_SHIFT) flags |= MOUSE_SHIFT;
    if (wParam & MK_CONTROL) flags |= MOUSE_CTRL;
    if (wParam & MK_ALT) flags |= MOUSE_ALT;
    return flags;
}

// Replaces the whole state without calling ExitMode on modes still stacked.
HostResetRegistrar resetModes([] { WinModeState() = WinModes(); });

}  // namespace

WinModes& WinModeState() {
    static WinModes state;
    return state;
}

bool WinIsViewportWindow(HWND window) {
    if (!window) return false;
    for (int i = 0; i < ViewCount(); ++i) {
        // A viewport's handle is the address of its windowTag, so it is matched by identity.
        if (static_cast<void*>(&ViewAt(i)->windowTag) == window) return true;
    }
    return false;
}

CommandMode* WinActiveCommandMode() {
    const WinModes& s = WinModeState();
    return s.stack.empty() ? nullptr : s.stack.back();
}

// The stack is changed before the modes are told, so a mode that looks at the stack from its
// EnterMode or ExitMode sees the new state.
void WinPushCommandMode(CommandMode* mode) {
    HostTrace("HostPushCommandMode " + ModeLabel(mode));
    if (!mode) return;
    WinModes& s = WinModeState();
    CommandMode* old = WinActiveCommandMode();
    if (old == mode) return;
    // A mode already lower in the stack moves to the top, so it is never stacked twice and one
    // erase is enough to delete it.
    s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), mode), s.stack.end());
    s.stack.push_back(mode);
    EndSequence();
    if (old) old->ExitMode();
    mode->EnterMode();
}

void WinDeleteCommandMode(CommandMode* mode) {
    HostTrace("HostDeleteCommandMode " + ModeLabel(mode));
    if (!mode) return;
    WinModes& s = WinModeState();
    auto it = std::find(s.stack.begin(), s.stack.end(), mode);
    if (it == s.stack.end()) return;
    const bool wasTop = (it + 1 == s.stack.end());
    s.stack.erase(it);
    // A covered mode had its ExitMode when another was pushed over it, so it leaves silently and
    // the active sequence goes on.
    if (!wasTop) return;
    EndSequence();
    mode->ExitMode();
    if (CommandMode* next = WinActiveCommandMode()) next->EnterMode();
}

void WinDispatchMessage(MSG* msg) {
    if (!msg) return;
    HostTrace("HostDispatchMessage " + WinHex(msg->message));
    const UINT code = msg->message;
    if (code != WM_MOUSEMOVE && code != WM_LBUTTONDOWN && code != WM_LBUTTONUP &&
        code != WM_RBUTTONDOWN)
        return;
    CommandMode* mode = WinActiveCommandMode();
    if (!mode || !WinIsViewportWindow(msg->hwnd)) return;
    int numPoints = 1;
    MouseCallBack* callback = mode->MouseProc(&numPoints);
    if (!callback) return;
    if (numPoints < 1) numPoints = 1;

    // The bookkeeping is brought up to date before the call, so a dispatch from inside the
    // callback sees a consistent sequence.
    WinModes& s = WinModeState();
    // Stays -1 when there is nothing to report, as for a release outside a sequence.
    int event = -1;
    int point = 0;
    switch (code) {
    case WM_LBUTTONDOWN:
        if (s.inSequence) break;  // further points are placed at their release
        s.inSequence = true;
        s.point = 1;
        // Fixed for the whole sequence, although MouseProc is asked again on each message.
        s.numPoints = numPoints;
        event = MOUSE_POINT;
        point = 0;
        break;
    case WM_LBUTTONUP:
        if (!s.inSequence) break;
        event = MOUSE_POINT;
        // With numPoints 2, the press reports point 0, its release 1, and the second release 2,
        // which ends the sequence.
        point = s.point++;
        if (point >= s.numPoints) EndSequence();
        break;
    case WM_MOUSEMOVE:
        event = s.inSequence ? MOUSE_MOVE : MOUSE_FREEMOVE;
        point = s.inSequence ? s.point : 0;
        break;
    case WM_RBUTTONDOWN:
        event = s.inSequence ? MOUSE_ABORT : MOUSE_RIGHTCLICK;
        point = s.inSequence ? s.point : 0;
        // Must follow the reads above, because it clears both fields.
        EndSequence();
        break;
    default:
        break;
    }
    if (event < 0) return;

    const int flags = MouseFlags(msg->wParam);
    const IPoint2 m(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
    HostTrace("MouseProc " + std::to_string(event) + " " + std::to_string(point) + " " +
              std::to_string(flags) + " " + std::to_string(m.x) + " " + std::to_string(m.y));
    // A callback returning 0 ends the sequence early, so the next press starts again at point 0.
    if (callback->proc(msg->hwnd, event, point, flags, m) == 0) EndSequence();
}
