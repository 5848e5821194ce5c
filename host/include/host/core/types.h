// Small host-wide scalar types.
#pragma once

typedef int TimeValue;   // ticks
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
typedef unsigned long DWORD_PTR;
typedef void* HINSTANCE;
typedef void* HWND;

// A point in screen or client pixels (Win32 layout: x to the right, y downwards).
struct POINT {
    int x;
    int y;
};
