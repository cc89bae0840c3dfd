#pragma once

// Making and destroying top-level windows: their state, their back end and the messages of
// their birth and death, in Windows' order. Owner thread.

#include "platform/win32/window_table.h"

// `entry` has the procedure, thread and class; `create` what CreateWindowExW was given (its
// hwndParent is the owner). Null when the window refused to be made.
HWND CreateTopLevelWindow(WindowTable::Entry entry,
                          const WNDCLASSEXW& window_class,
                          CREATESTRUCTW create);
// Before WM_DESTROY: the owned windows are destroyed, the window hidden, its capture, focus and
// activation given up.
void PrepareTopLevelDestruction(HWND window, WindowState& state);
