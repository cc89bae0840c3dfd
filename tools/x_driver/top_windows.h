#pragma once

// The shown top-level windows of the display, as another process finds them: children of the root
// (Xvfb runs no window manager that would frame them), lowest first.

#include <X11/Xlib.h>

#include <vector>

std::vector<Window> ViewableTopWindows(Display* display);
// The shown window whose property `name` holds its own id, as the launcher marks its main window
// ("_ZOR_LAUNCHER_") and the game its own ("_ZOR_GAME_"); None when no shown window carries it.
Window FindMarkedWindow(Display* display, const char* name);
// The highest shown window of the same process stacked above `below`, tool tips left out; None
// when there is none.
Window FindWindowAbove(Display* display, Window below);
// The process that made the window (_NET_WM_PID); 0 when it does not say.
unsigned long WindowProcess(Display* display, Window window);
