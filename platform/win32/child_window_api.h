#pragma once

// Child windows: CreateWindowExW with WS_CHILD and a parent window of the calling thread makes a
// window inside the parent's client area, placed in the parent's client coordinates. It has no
// display window of its own: what it paints is shown over its parent's pixels, and the parent's
// mouse messages over it go to it. SetWindowPos, ShowWindow, GetWindowRect (screen coordinates),
// GetClientRect and the window longs work on it as on a top-level window; it never activates;
// it is destroyed with its parent, after the parent's WM_DESTROY.

#include "platform/win32/window_api.h"

// Moves a child window into another window of the same thread, keeping its place in the client
// area; answers the previous parent. Only child windows move; null, with the last error set, for
// a top-level window, an unknown parent or a parent inside the window itself.
HWND SetParent(HWND window, HWND new_parent);
