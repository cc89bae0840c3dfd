#pragma once

// The system's colours, as a light desktop theme gives them; there is no theme to follow here.

#include "platform/win32/windows_types.h"

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_GRAYTEXT = 17;

// Black for an index without a colour.
COLORREF GetSysColor(int index);
