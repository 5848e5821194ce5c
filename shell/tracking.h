// Mouse tracking: a command mode that hands the viewports' mouse events to a script function,
// and the modal message loop that runs while it is active.
//
//   MWStartTrack f [hide]  Runs the tracking loop with f as the tracking function. f is called as
//                          f event shift ctrl alt, event one of #mouseAbort, #mousePoint,
//                          #mouseMove, #freeMove; tracking goes on while f answers #continue.
//                          Free moves show the tracking crosshair (cursor 1), or no cursor
//                          (cursor 2) when a second argument is given (not read).
//                          Returns ok when the loop ends; raises the script interrupt when a
//                          quit message arrives while tracking is wanted. A call made while a
//                          loop runs (from inside f) changes nothing and returns ok.
//   MWEndTrack             Ends a running loop after the current message. Returns ok.
//
// While tracking, key messages are handled by the loop and never dispatched: Ctrl+Z runs
// "max Undo", Ctrl+A "max Redo", F4 and F3 their actions (each followed by "redrawviews()"), and
// releasing Escape ends the loop. The right-button release is not dispatched either.
#pragma once

#include "host/script/value.h"
#include "host/win/command_mode.h"

Value* MWStartTrack(Value** args, int count);
Value* MWEndTrack(Value** args, int count);

// The mouse callback of the tracking mode.
class TrackMouseCallBack : public MouseCallBack {
public:
    TrackMouseCallBack() = default;
    ~TrackMouseCallBack() override;
    int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) override;

    Value** resultSlot = nullptr;    // where the tracking function's latest answer goes
    Value* trackFunction = nullptr;  // null once a call of it has failed
};

// The tracking command mode. One object exists (trackMouseCommandMode, built by the
// registration table between MWEndTrack and the selection patterns).
class TrackMouseCommandMode : public CommandMode {
public:
    static const int kClassId = 0x241f;
    static const int kModeId = 0x16421;

    int Class() override { return kClassId; }
    int SuperClass() override { return 0; }
    int ID() override { return kModeId; }
    MouseCallBack* MouseProc(int* numPoints) override;
    ChangeForegroundCallback* ForegroundProc() override { return nullptr; }
    BOOL ChangeForeground(CommandMode* /*oldMode*/) override { return FALSE; }
    void EnterMode() override;
    void ExitMode() override;

    TrackMouseCallBack callback;
};

extern TrackMouseCommandMode trackMouseCommandMode;

// Runs one tracking loop with `function` as the tracking function (the body of MWStartTrack).
void RunTrackLoop(Value* function);

// Calls the tracking function with the event name and the mouse flags (bits 1, 2, 4 become the
// three Booleans), storing its answer through the callback's resultSlot. A failing call is
// swallowed: the function is dropped and the answer is `undefined`. 1 when the answer is
// #continue, else 0.
int CallTrackFunction(Name* event, int flags);

// Loop state, for tests.
struct TrackState {
    int trackingStopped;
    int trackCursorId;
    int ctrlDown;
    bool running;
};
TrackState TrackStateNow();
// Back to the state at load (no loop may be running): nothing stopped, cursor 1, Ctrl up, no
// tracking function.
void ResetTrackState();
