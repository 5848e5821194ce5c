// Command modes and mouse callbacks.
//
// The host keeps a stack of command modes; the top one is active. While a mode is active, the
// viewport mouse messages that the host dispatches (WinDispatchMessage) reach the mode's mouse
// callback as mouse-procedure calls:
//
//   left button down   MOUSE_POINT, point 0: starts a point sequence (the anchor); a press
//                      during a sequence sends nothing
//   left button up     MOUSE_POINT with the next point number (1, 2, ...); the sequence ends
//                      once the mode's number of points has been placed after the anchor
//   move in a sequence MOUSE_MOVE with the number of the point being placed
//   move, no sequence  MOUSE_FREEMOVE, point 0
//   right button down  MOUSE_ABORT during a sequence (which it ends), else MOUSE_RIGHTCLICK
//
// A callback answer of 0 ends the current sequence. Flags are MOUSE_SHIFT, MOUSE_CTRL and
// MOUSE_ALT; the position is the message's client position in the viewport window. Messages to a
// window that is not a viewport's, and every other message code, reach no callback.
#pragma once

#include "host/core/geom.h"
#include "host/core/types.h"

struct MSG;

// Mouse-procedure message codes.
#define MOUSE_ABORT 0
#define MOUSE_POINT 1
#define MOUSE_MOVE 2
#define MOUSE_FREEMOVE 6
#define MOUSE_RIGHTCLICK 8

// Mouse-procedure flag bits.
#define MOUSE_SHIFT 1
#define MOUSE_CTRL 2
#define MOUSE_ALT 4

class MouseCallBack {
public:
    virtual ~MouseCallBack() = default;
    // One mouse event: window, code (MOUSE_*), point number, flags (MOUSE_SHIFT | ...), client
    // position. Answer 1 to go on, 0 to end the current point sequence.
    virtual int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) {
        (void)hwnd; (void)msg; (void)point; (void)flags; (void)m;
        return 1;
    }
};

// What a mode may hand the host when it becomes the foreground mode (the host calls none).
class ChangeForegroundCallback {
public:
    virtual ~ChangeForegroundCallback() = default;
};

class CommandMode {
public:
    virtual ~CommandMode() = default;
    virtual int Class() = 0;
    virtual int SuperClass() { return 0; }
    virtual int ID() = 0;
    // The mouse callback, and through `numPoints` the number of points of a sequence (values
    // below 1 count as 1).
    virtual MouseCallBack* MouseProc(int* numPoints) = 0;
    virtual ChangeForegroundCallback* ForegroundProc() = 0;
    virtual BOOL ChangeForeground(CommandMode* oldMode) = 0;
    // Called by the host when the mode becomes active and when it stops being active.
    virtual void EnterMode() = 0;
    virtual void ExitMode() = 0;
};

// The command-mode stack, forwarded to by the core interface.
//
// Push: a mode already at the top stays as it is; otherwise the current top's ExitMode runs,
// the mode is put on top (taken out of any lower place first) and its EnterMode runs.
// Delete: removes the mode; when it was the top, its ExitMode runs and the mode beneath (if
// any) is entered again. A mode not on the stack, or null, is ignored.
// Any change of the top mode ends a running point sequence.
// Traced as "HostPushCommandMode <ID>", "HostDeleteCommandMode <ID>".
void WinPushCommandMode(CommandMode* mode);
void WinDeleteCommandMode(CommandMode* mode);
// The active (top) mode, or null.
CommandMode* WinActiveCommandMode();

// Dispatches one message the host's way: viewport mouse messages go to the active mode's mouse
// callback as above; everything else is only recorded. A null message is ignored.
// Traced as "HostDispatchMessage <code>", each callback call as
// "MouseProc <code> <point> <flags> <x> <y>".
void WinDispatchMessage(MSG* msg);
