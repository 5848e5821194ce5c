// The system cursor and window client coordinates (Win32 style).
#pragma once

#include "host/core/types.h"

// The cursor position in screen pixels. FALSE (and nothing written) for a null pointer.
BOOL GetCursorPos(POINT* point);

// Converts a screen position into the client pixels of a viewport window: subtracts the window's
// screen origin, without clipping (positions left of or above the window become negative).
// FALSE, with the point unchanged, for an unknown window or a null pointer.
BOOL ScreenToClient(HWND window, POINT* point);
