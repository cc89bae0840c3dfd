#pragma once

// What a window itself shows: its own pixels read back from the server, not the screen's. A
// window with an alpha visual keeps its premultiplied alpha there, and without a compositor the
// server keeps such a window's pixels apart, so overlapping windows do not cut into them.

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

struct WindowFrame {
  int width = 0;
  int height = 0;
  // Premultiplied ARGB words, rows packed; opaque for a window without alpha.
  std::vector<uint32_t> pixels;

  bool operator==(const WindowFrame&) const = default;
};

// False when the window is gone or not shown.
bool GrabWindowFrame(Display* display, Window window, WindowFrame* frame);
