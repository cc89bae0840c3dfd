#pragma once

// The calls of top_level_window_api.h for windows that the window manager keeps a state for;
// each answers nothing for a window without one, which the display functions then handle.

#include <optional>

#include "platform/win32/window_api.h"

std::optional<BOOL> ShowManagedWindow(HWND window, int command);
std::optional<BOOL> ManagedWindowVisible(HWND window);
std::optional<BOOL> ManagedWindowIconic(HWND window);
std::optional<BOOL> SetManagedForegroundWindow(HWND window);
