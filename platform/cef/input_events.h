#pragma once

// Input events as the engine's Input domain takes them.

#include <json/value.h>

#include "platform/cef/cef_input_types.h"

namespace cef_engine {

// The engine's modifier bits (Alt 1, Control 2, Meta 4, Shift 8) of the runtime's flags.
int EngineModifiers(uint32_t flags);
Json::Value MouseClickParams(const CefMouseEvent& event,
                             cef_mouse_button_type_t button,
                             bool mouse_up,
                             int click_count);
Json::Value MouseMoveParams(const CefMouseEvent& event, bool mouse_leave);
// The runtime's deltas scroll up and left when positive; the engine's scroll down and right.
Json::Value MouseWheelParams(const CefMouseEvent& event, int delta_x, int delta_y);
// A character past U+FFFF comes as two char events, one per UTF-16 half: *pending_high keeps the
// high half, for which the result is null, until the low one sends the character whole.
Json::Value KeyParams(const CefKeyEvent& event, wchar_t* pending_high = nullptr);

}  // namespace cef_engine
