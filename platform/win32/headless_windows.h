#pragma once

// Headless windows: top-level windows that live in memory. They are used when there is no
// display, and when a test asks for them. Tests inject input through window_input.h and read what
// a window presented here.

#include <cstdint>
#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/window_api.h"

// Top-level windows made after this call are headless (true) or on the display when there is
// one (false, the default).
void UseHeadlessWindows(bool headless);
bool HeadlessWindowsInUse();

struct PresentedFrame {
  int width = 0;
  int height = 0;
  // Premultiplied BGRA as presented, before the constant alpha.
  std::vector<uint32_t> pixels;
  BYTE constant_alpha = 255;
  bool per_pixel_alpha = false;
  // Presentations so far.
  uint64_t count = 0;
};

// The window's last presented frame; false for an unknown window.
bool GetPresentedFrame(HWND window, PresentedFrame* frame);

// A monitor and its work area, virtual-screen coordinates.
struct MonitorRecord {
  RECT monitor;
  RECT work;
  bool primary;
};

// The monitors headless windows see; an empty list restores the default (one 1920 x 1080
// monitor, work area the same).
void SetHeadlessMonitors(const std::vector<MonitorRecord>& monitors);

// The DPI that monitors report while top-level windows are headless; 0 or less restores 96.
void SetHeadlessDpi(int dpi);

// What headless windows asked of a window manager, for tests: the last caption drag or resize
// border pressed (HTNOWHERE when none), the show-state requests, and the last point asked of the
// input method for its composition (client coordinates).
struct WindowManagerRequests {
  LRESULT move_resize_hit = HTNOWHERE;
  POINT move_resize_point = {0, 0};
  int show_state_requests = 0;
  int last_show_state = -1;
  bool has_composition_point = false;
  POINT composition_point = {0, 0};
};
bool GetWindowManagerRequests(HWND window, WindowManagerRequests* requests);
