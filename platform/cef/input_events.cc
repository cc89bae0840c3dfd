/*
 * Turns the runtime's mouse and key events into parameter objects for the engine's Input domain.
 * The mouse builders start from one shared base of type, position and modifiers, then add their
 * own fields. The key builder also joins the two UTF-16 halves of a character that arrive as
 * separate char events. No state is kept here between calls: the waiting half lives in the
 * caller's variable, so successive key events must be given the same pointer.
 */
#include "platform/cef/input_events.h"

#include <string>

#include "platform/win32/native_path.h"

namespace cef_engine {

namespace {

const char* ButtonName(cef_mouse_button_type_t button) {
  switch (button) {
    case MBT_MIDDLE:
      return "middle";
    case MBT_RIGHT:
      return "right";
    default:
      return "left";
  }
}

// Several buttons may be held but one name is sent: left wins over middle and middle over right,
// so left and right together give "left".
const char* PressedButton(uint32_t flags) {
  if (flags & EVENTFLAG_LEFT_MOUSE_BUTTON)
    return "left";
  if (flags & EVENTFLAG_MIDDLE_MOUSE_BUTTON)
    return "middle";
  if (flags & EVENTFLAG_RIGHT_MOUSE_BUTTON)
    return "right";
  return "none";
}

Json::Value MouseParams(const char* type, const CefMouseEvent& event) {
  Json::Value params(Json::objectValue);
  params["type"] = type;
  params["x"] = event.x;
  params["y"] = event.y;
  params["modifiers"] = EngineModifiers(event.modifiers);
  return params;
}

bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

// The text of a char event; a lone half of a pair becomes the replacement character.
std::wstring CharacterText(const CefKeyEvent& event, wchar_t* pending_high) {
  wchar_t c = event.character ? event.character : static_cast<wchar_t>(event.windows_key_code);
  wchar_t high = pending_high ? *pending_high : 0;
  // The half is taken out before use, so it cannot join a second character as well.
  if (pending_high)
    *pending_high = 0;
  if (high)
    return std::wstring{high, c};
  return std::wstring(1, c);
}

}  // namespace

// The bits add up: Control and Shift together give 2 | 8 = 10.
int EngineModifiers(uint32_t flags) {
  int modifiers = 0;
  if (flags & EVENTFLAG_ALT_DOWN)
    modifiers |= 1;
  if (flags & EVENTFLAG_CONTROL_DOWN)
    modifiers |= 2;
  if (flags & EVENTFLAG_COMMAND_DOWN)
    modifiers |= 4;
  if (flags & EVENTFLAG_SHIFT_DOWN)
    modifiers |= 8;
  return modifiers;
}

Json::Value MouseClickParams(const CefMouseEvent& event,
                             cef_mouse_button_type_t button,
                             bool mouse_up,
                             int click_count) {
  Json::Value params = MouseParams(mouse_up ? "mouseReleased" : "mousePressed", event);
  params["button"] = ButtonName(button);
  params["clickCount"] = click_count;
  return params;
}

// Leaving the view is a move to a point outside it.
Json::Value MouseMoveParams(const CefMouseEvent& event, bool mouse_leave) {
  CefMouseEvent moved = event;
  if (mouse_leave) {
    moved.x = -1;
    moved.y = -1;
  }
  Json::Value params = MouseParams("mouseMoved", moved);
  // A move has no button of its own, so it names the one held down; that tells a drag from a plain
  // move.
  params["button"] = PressedButton(event.modifiers);
  return params;
}

Json::Value MouseWheelParams(const CefMouseEvent& event, int delta_x, int delta_y) {
  Json::Value params = MouseParams("mouseWheel", event);
  // Both signs flip because the two sides count in opposite directions: a delta_y of 120 is sent
  // as -120.
  params["deltaX"] = -delta_x;
  params["deltaY"] = -delta_y;
  return params;
}

Json::Value KeyParams(const CefKeyEvent& event, wchar_t* pending_high) {
  // U+1F600 comes as 0xD83D, then 0xDE00: the first is stored and gives null, the second gives one
  // "char" with both halves. Key-up and key-down events between them leave the stored half alone.
  // Without a pointer nothing is held back and a half is sent by itself.
  if (event.type == KEYEVENT_CHAR && pending_high) {
    wchar_t c = event.character ? event.character : static_cast<wchar_t>(event.windows_key_code);
    if (IsHighSurrogate(c)) {
      *pending_high = c;
      return Json::Value();
    }
  }
  Json::Value params(Json::objectValue);
  switch (event.type) {
    case KEYEVENT_KEYUP:
      params["type"] = "keyUp";
      break;
    case KEYEVENT_CHAR:
      params["type"] = "char";
      params["text"] = Utf8FromWide(CharacterText(event, pending_high));
      break;
    default:
      params["type"] = "rawKeyDown";
      break;
  }
  params["windowsVirtualKeyCode"] = event.windows_key_code;
  params["nativeVirtualKeyCode"] = event.native_key_code;
  params["modifiers"] = EngineModifiers(event.modifiers);
  params["isSystemKey"] = event.is_system_key != 0;
  if (event.modifiers & EVENTFLAG_IS_KEY_PAD)
    params["isKeypad"] = true;
  return params;
}

}  // namespace cef_engine
