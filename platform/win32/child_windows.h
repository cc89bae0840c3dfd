#pragma once

// What the window functions do differently for child windows (child_window_api.h). Owner thread,
// except ScreenRectOf and ChildVisibleOnScreen.

#include "platform/win32/window_table.h"

// `entry` has the procedure, thread and class; `create` what CreateWindowExW was given, its
// hwndParent a window of the calling thread. Null when the window refused to be made.
HWND CreateChildWindow(WindowTable::Entry entry,
                       const WNDCLASSEXW& window_class,
                       CREATESTRUCTW create);
// Whether CreateWindowExW may make a child of `parent` on the calling thread (last error set
// when not).
bool CanParentChild(HWND parent);
// After a window's WM_DESTROY: its children are destroyed, last first.
void DestroyChildWindows(HWND window);
// A child window leaves its parent's list once it is destroyed.
void UnlinkChildWindow(HWND window, WindowState& state);
// The top-level window a window is in (itself for a top-level window). Any thread.
HWND TopLevelWindowOf(HWND window);
// The window's rectangle in screen coordinates.
RECT ScreenRectOf(WindowState& state);
// A child window is visible when it and every window it is in are.
bool ChildVisibleOnScreen(WindowState& state);
// ShowWindow for a child window: shown or hidden, never activated.
BOOL ShowChildWindow(HWND window, WindowState& state, int command);
// Whether the point lies in the rectangle, its right and bottom edges outside.
bool Inside(const RECT& rect, POINT point);
// The topmost visible child at a screen point, searched down through grandchildren; the window
// itself when none is there.
HWND ChildWindowAt(HWND window, POINT screen_point);
// Copies the visible children's pixels over the window's own before it is presented.
void OverlayChildWindows(WindowState& state);
