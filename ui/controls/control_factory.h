#pragma once

// The skin elements of the controls library, made by name for the skin builder.

#include <string>

namespace ui {

class Control;

// The control for an element name this library knows, or null.
Control* CreateStandardControl(const std::wstring& name);
// Hands CreateStandardControl to the skin builder; once, before the first skin is built.
void RegisterStandardControls();

}  // namespace ui
