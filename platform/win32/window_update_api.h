#pragma once

// The update region of a window. An invalidated window gets WM_PAINT when its thread's queue
// holds nothing else to do (after sent, posted and input messages, before timers); the paint
// stays pending until the region is validated (BeginPaint or ValidateRect), so repeated
// invalidations coalesce into one WM_PAINT. Regions are kept as the union's bounding rectangle.
// A hidden window is not painted; showing or resizing a window invalidates all of it.

#include "platform/win32/window_api.h"

constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_NCPAINT = 0x0085;

// A null rectangle is the whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// FALSE, with an empty rectangle, when nothing is invalid.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an update region.
BOOL UpdateWindow(HWND window);
