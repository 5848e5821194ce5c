// The window-message side of the host: message codes, the message record and the calling
// thread's message queue.
//
// Each thread has its own queue. Tests and the command-line host fill it through hostctl
// (hostctl/win.h). GetMessageA never blocks: an empty queue reads as a quit.
#pragma once

#include <cstdint>

#include "host/core/types.h"

typedef unsigned int UINT;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;

// Message codes.
#define WM_NULL 0x0000
#define WM_QUIT 0x0012
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205

// Virtual-key codes (letters and digits are their upper-case ASCII codes, 'A' = 0x41).
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_F3 0x72
#define VK_F4 0x73

// Mouse-message key state in wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
// The Alt key held during a mouse message. The host carries it in wParam beside the other
// modifier bits (a bit no other key state uses), so a queued message is self-contained.
#define MK_ALT 0x1000

// Packing of a client position into lParam: x in the low 16 bits, y in the next 16, each a signed
// 16-bit value.
#define MAKELPARAM(lo, hi) \
    (static_cast<LPARAM>(static_cast<std::int32_t>( \
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(lo))) | \
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16))))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>( \
    static_cast<std::uintptr_t>(lp) & 0xFFFFu))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>( \
    (static_cast<std::uintptr_t>(lp) >> 16) & 0xFFFFu))))

struct MSG {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    unsigned int time = 0;  // queue sequence number of the message
    POINT pt = {0, 0};       // screen position of the cursor when the message was queued
};

// Takes the next message of the calling thread's queue into *msg. `window` null takes messages
// of any window (otherwise only that window's, plus quits); `min` = `max` = 0 takes every code,
// otherwise only codes in [min, max] (quits always pass).
// Returns 0 for a quit (wParam is the exit code), also when nothing matches, since the host never
// waits; -1 on an error (a null msg, or an error injected through hostctl), leaving *msg as it
// was; 1 for any other message. Taking a mouse message of a viewport window moves the cursor to
// the message's pt (the queue stands for the user's mouse). Traced as "GetMessageA <code>"
// ("GetMessageA error" for -1).
BOOL GetMessageA(MSG* msg, HWND window, UINT min, UINT max);

// Appends a message to the calling thread's queue. TRUE. Traced.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the calling thread to quit: once its queue holds no other message, GetMessageA returns a
// quit with this exit code. Traced as "PostQuitMessage <code>".
void PostQuitMessage(int exit_code);
