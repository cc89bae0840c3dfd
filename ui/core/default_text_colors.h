#pragma once

// The colour names text controls start with. A skin's global element may replace them before any
// window is built; read on the UI thread.

#include <string>

namespace ui {

extern std::wstring DefaultTextColor;
extern std::wstring DefaultDisabledTextColor;

}  // namespace ui
