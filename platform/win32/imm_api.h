#pragma once

// The input-method context of a window: where composed text is being typed, so that the input
// method can show its candidates beside it.

#include "platform/win32/window_api.h"

struct HIMC__;
using HIMC = HIMC__*;

constexpr DWORD CFS_DEFAULT = 0x0000;
constexpr DWORD CFS_RECT = 0x0001;
constexpr DWORD CFS_POINT = 0x0002;

struct COMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};

// Null for a window that is not a live top-level window of this process.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// The point is in the window's client coordinates.
BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM* form);
