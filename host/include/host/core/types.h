// Small host-wide scalar types.
#pragma once

#include <cstdint>

typedef int TimeValue;   // ticks
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// A 32-bit unsigned word on every target (packed colours, flags).
typedef std::uint32_t DWORD;
typedef unsigned long DWORD_PTR;
typedef void* HINSTANCE;
typedef void* HWND;

// A point in screen or client pixels (Win32 layout: x to the right, y downwards).
struct POINT {
    int x;
    int y;
};
