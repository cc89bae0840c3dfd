#pragma once

// What the window functions ask of the display back end of top-level windows.

#include "platform/win32/window_table.h"

// Makes an unmapped X window for a new top-level window and enters it in the table; null, with
// the last error set, when there is no display.
HWND CreateDisplayWindow(const WindowTable::Entry& entry,
                         LPCWSTR window_name,
                         int x,
                         int y,
                         int width,
                         int height);
// After a window left the table: its X window and its properties go.
void ForgetWindow(HWND window);
// A handle the display could have made (below 2^32), of this process or another.
bool IsDisplayHandle(HWND window);
bool DisplayWindowExists(HWND window);
// A message for another process's window; false when there is no such window.
bool PostToDisplayWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The process id recorded on another process's window (0 when unknown).
DWORD DisplayWindowProcess(HWND window);
