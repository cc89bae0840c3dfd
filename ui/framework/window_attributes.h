#pragma once

// The attributes of a skin's "Window" root: sizes, caption, borders, corners, track sizes and the
// shadow of a window that has a handle. Unknown words are ignored. UI thread.

#include <string>

namespace ui {

class Window;

void ApplyWindowAttribute(Window* window, const std::wstring& name, const std::wstring& value);

}  // namespace ui
