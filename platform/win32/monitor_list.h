#pragma once

// The monitors as the window functions see them now: the display's when top-level windows go to
// the display, else the headless list. Never empty.

#include <vector>

#include "platform/win32/headless_windows.h"

std::vector<MonitorRecord> CurrentMonitors();
// The monitor nearest to a rectangle: the largest overlap, else the least distance.
MonitorRecord NearestMonitor(const RECT& rect);
