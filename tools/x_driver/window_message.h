#pragma once

// Posts a window message to another process's window the way the launcher's platform layer
// does: a "_ZOR_WINDOW_MESSAGE" ClientMessage with the id and the 64-bit wParam and lParam in
// 32-bit halves, low half first.

#include <X11/Xlib.h>

#include <cstdint>

bool PostWindowMessage(Display* display,
                       Window window,
                       uint32_t message,
                       uint64_t wparam,
                       int64_t lparam);
