// Mouse and key messages for the host's message loop, read from a plain text file (--events).
//
// One message a line; blank lines and lines starting with '#' are skipped; words are not
// case-sensitive. X and Y are client pixels of the active viewport (x to the right, y down),
// whole numbers in -32768..32767; MODS are any of shift, ctrl, alt.
//   move X Y [MODS]        the mouse moves to (X, Y)
//   ldown X Y [MODS]       left button pressed at (X, Y)
//   lup X Y [MODS]         left button released
//   rdown X Y [MODS]       right button pressed
//   rup X Y [MODS]         right button released
//   keydown KEY            a key pressed
//   keyup KEY              a key released
//   key KEY [MODS]         a key typed: MODS pressed, KEY pressed and released, MODS released
//   quit [CODE]            the host is asked to quit (exit code CODE, default 0)
// KEY: a letter a..z, a digit 0..9, shift, ctrl, alt, escape, space, enter, tab, backspace,
// delete, or f1..f12.
//
// The messages are queued in file order; the host's message loop (the tracking loop of
// MWStartTrack) takes them one at a time, and the cursor moves to a mouse message's position
// as it is taken.
#pragma once

#include <string>
#include <vector>

#include "host/win/message.h"

struct HostEvent {
    enum Kind { kMouse, kKey, kQuit };
    Kind kind = kMouse;
    int line = 0;         // where the file gives it
    UINT message = 0;     // WM_MOUSEMOVE, WM_LBUTTONDOWN, ..., WM_KEYDOWN, WM_KEYUP
    int x = 0, y = 0;     // mouse: client position
    int modifiers = 0;    // mouse: HostCtlModifier bits
    int key = 0;          // key: virtual-key code
    int quitCode = 0;     // quit
};

// Parses the text of an event file (`path` names it in messages). False with "PATH:LINE: what"
// for a line that is not one of the forms above; `events` is then left unchanged.
bool ParseEvents(const std::string& path, const std::string& text, std::vector<HostEvent>* events,
                 std::string* error);
// Reads and parses the file at `path`.
bool ReadEventFile(const std::string& path, std::vector<HostEvent>* events, std::string* error);

// Queues the events for the calling thread's message loop, mouse messages addressed to the
// active viewport's window.
void QueueEvents(const std::vector<HostEvent>& events);
