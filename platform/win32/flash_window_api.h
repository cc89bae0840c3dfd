#pragma once

// Drawing the player's attention to a window: the urgency hint of the window manager for a
// window on the display, a record in memory for a headless one. Any thread.

#include "platform/win32/window_api.h"

constexpr DWORD FLASHW_STOP = 0x00000000;
constexpr DWORD FLASHW_CAPTION = 0x00000001;
constexpr DWORD FLASHW_TRAY = 0x00000002;
constexpr DWORD FLASHW_ALL = 0x00000003;
constexpr DWORD FLASHW_TIMER = 0x00000004;
constexpr DWORD FLASHW_TIMERNOFG = 0x0000000C;

struct FLASHWINFO {
  UINT cbSize;
  HWND hwnd;
  DWORD dwFlags;
  UINT uCount;
  DWORD dwTimeout;
};

// The hint stays until the window is activated or a FLASHW_STOP comes; the count and the rate
// are the window manager's. Returns whether the window was flashing before.
BOOL FlashWindowEx(const FLASHWINFO* info);
