#pragma once

// The calling thread's active, focus and capture windows, for the window functions.

#include "platform/win32/window_api.h"

// Makes a top-level window of the thread the active one and gives it the focus (WM_NCACTIVATE,
// WM_ACTIVATE, then WM_KILLFOCUS / WM_SETFOCUS); null deactivates the active window.
void ActivateWindow(HWND window);
// A window that hides, is disabled or dies gives up the capture, the focus and activation.
void ReleaseInputOf(HWND window);
