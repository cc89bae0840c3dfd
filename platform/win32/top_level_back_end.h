#pragma once

// What the window functions ask of the display for top-level windows, process-wide. The display
// opens on first use when DISPLAY is set; a display that cannot be opened leaves top-level windows
// headless, with one line on standard error.

#include <vector>

#include "platform/win32/headless_windows.h"
#include "platform/win32/window_table.h"

// Whether new top-level windows go to the display.
bool DisplayAvailable();
// Makes an X window (32-bit ARGB visual when there is one, undecorated, unmapped) for a new
// top-level window, enters it in the table with its X id as handle and gives `entry.state` its
// display back end; null, with the last error set, when there is no display.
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
// The display's monitors (XRandR, work areas from _NET_WORKAREA); false without a display.
bool QueryDisplayMonitors(std::vector<MonitorRecord>* monitors);
