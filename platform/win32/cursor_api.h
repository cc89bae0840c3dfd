#pragma once

// The system cursors. SetCursor records the current cursor; a top-level window shows it once its
// WM_SETCURSOR has been answered (DefWindowProcW sets the class cursor in the client area).

#include <cstdint>

#include "platform/win32/windows_types.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// The ids of the system cursors, in the integer-resource form LoadCursorW takes.
inline const LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32512));
inline const LPCWSTR IDC_IBEAM = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32513));
inline const LPCWSTR IDC_HAND = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(32649));

// Only the system cursors (instance null) exist; anything else gives null. A system cursor is
// shared and never freed.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Returns the previous cursor; null hides it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
