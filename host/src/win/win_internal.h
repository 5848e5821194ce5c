// Internal state of the window area, shared by its code and its hostctl.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "host/win/command_mode.h"
#include "host/win/message.h"

// The calling thread's message queue.
struct WinQueue {
    std::deque<MSG> messages;
    bool quitPosted = false;   // PostQuitMessage called, not yet delivered
    int quitCode = 0;
    int errorsPending = 0;     // GetMessageA calls still to fail with -1
    unsigned int sequence = 0; // next MSG::time
};
WinQueue& WinThreadQueue();
// Appends a message, stamping its sequence number.
void WinEnqueue(const MSG& msg);

// The command-mode stack (bottom first) and the point-sequence bookkeeping of the active mode.
struct WinModes {
    std::vector<CommandMode*> stack;
    bool inSequence = false;
    int point = 0;      // points placed so far in the running sequence
    int numPoints = 1;  // points of the running sequence
};
WinModes& WinModeState();

// "0x" and lower-case hex digits, as the area's trace records write message codes.
std::string WinHex(unsigned int value);
// True when `window` is a viewport's window.
bool WinIsViewportWindow(HWND window);
