// Control of the stand-in host's message queue and command-mode stack. For tests, the
// command-line host and benchmarks only.
//
// The queue is the calling thread's. After a reset it is empty with no quit posted and no
// injected error, and the command-mode stack is empty (no mode is told).
#pragma once

#include <vector>

#include "host/core/types.h"
#include "host/win/command_mode.h"
#include "host/win/message.h"

// Modifier keys of a queued mouse message (combine with |).
enum HostCtlModifier {
    kHostCtlShift = 1,
    kHostCtlCtrl = 2,
    kHostCtlAlt = 4,
};

// Queues a mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
// WM_RBUTTONUP) for a window at a client position (x, y each within -32768 .. 32767) with the
// given modifiers. The button state follows the message: MK_LBUTTON on a left press, MK_RBUTTON on
// a right press. False (nothing queued) for another code or a position out of range. The
// message's pt is the screen position (through a viewport window's screen origin); when
// GetMessageA takes a mouse message of a viewport window, the cursor moves there.
bool HostCtlQueueMouse(HWND window, UINT message, int x, int y, int modifiers = 0);
// Queues a key message (WM_KEYDOWN or WM_KEYUP) with a virtual-key code (0 .. 255) in wParam.
// False (nothing queued) for another code or key.
bool HostCtlQueueKey(UINT message, int virtual_key, HWND window = nullptr);
// Queues a quit in order with the other messages (wParam the exit code).
void HostCtlQueueQuit(int exit_code = 0);
// Queues any message as it is.
void HostCtlQueueMessage(const MSG& msg);

// Messages still queued (a posted quit not counted).
int HostCtlPendingMessageCount();
// The queued messages, oldest first.
std::vector<MSG> HostCtlPendingMessages();
// True when PostQuitMessage was called and the quit not yet taken; the exit code through
// `exit_code` when not null.
bool HostCtlQuitPosted(int* exit_code = nullptr);
// Empties the queue and drops a posted quit and injected errors.
void HostCtlClearMessages();

// The next `count` GetMessageA calls fail with -1 (count below 1 does nothing).
void HostCtlInjectGetMessageError(int count = 1);

// The command-mode stack, bottom first (the last one is active).
std::vector<CommandMode*> HostCtlCommandModeStack();
// True while a point sequence runs (between its anchor and its last point).
bool HostCtlMouseSequenceActive();
