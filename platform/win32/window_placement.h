#pragma once

// Moving, sizing and showing a top-level window with the messages Windows sends for it. Owner
// thread; each answers FALSE when the window died under its messages.

#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state.h"

// The window's WM_GETMINMAXINFO answer, asked with the system's defaults for its monitor.
MINMAXINFO QueryMinMaxInfo(HWND window, const WindowState& state);
// The rectangle a maximized window takes: its monitor's work area unless WM_GETMINMAXINFO says
// otherwise (ptMaxPosition is relative to the monitor).
RECT MaximizedRect(HWND window, const WindowState& state);
// SIZE_RESTORED, SIZE_MAXIMIZED or SIZE_MINIMIZED.
WPARAM SizeKindOf(const WindowState& state);

// SetWindowPos: WM_GETMINMAXINFO (when sized and `clamp`), WM_WINDOWPOSCHANGING, the change on the
// back end, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE.
BOOL ApplyWindowPos(HWND window, WindowState& state, WINDOWPOS position, bool clamp);
// The window takes a rectangle for a show-state change (sent as for SetWindowPos, no clamp).
BOOL PlaceForShowState(HWND window, WindowState& state, const RECT& rect, UINT flags);
