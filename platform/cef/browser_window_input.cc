/*
 * Turns Win32 mouse, wheel and key messages into the engine's event structures and sends them to a
 * page's host. SendWindowInput tries the button table first, then the move, leave and wheel
 * messages, and leaves the rest to SendKey, whose false tells the caller to handle the message
 * itself. Mouse modifiers come mostly from the message, key modifiers from the thread's keyboard
 * state, so this has to run on the window's thread while the message is being handled.
 */
#include "platform/cef/browser_window_input.h"

#include "platform/cef/cef_browser.h"
#include "platform/win32/input_api.h"
#include "platform/win32/message_params.h"
#include "platform/win32/window_geometry_api.h"

namespace cef_engine {

namespace {

struct ButtonMessage {
  UINT message;
  cef_mouse_button_type_t button;
  bool up;
  int clicks;
};

// Windows reports the second press of a double click as a DBLCLK message in place of a DOWN, so
// those rows are presses with a count of 2.
constexpr ButtonMessage kButtons[] = {
    {WM_LBUTTONDOWN, MBT_LEFT, false, 1},     {WM_LBUTTONUP, MBT_LEFT, true, 1},
    {WM_LBUTTONDBLCLK, MBT_LEFT, false, 2},   {WM_RBUTTONDOWN, MBT_RIGHT, false, 1},
    {WM_RBUTTONUP, MBT_RIGHT, true, 1},       {WM_RBUTTONDBLCLK, MBT_RIGHT, false, 2},
    {WM_MBUTTONDOWN, MBT_MIDDLE, false, 1},   {WM_MBUTTONUP, MBT_MIDDLE, true, 1},
    {WM_MBUTTONDBLCLK, MBT_MIDDLE, false, 2},
};

const ButtonMessage* ButtonOf(UINT message) {
  for (const ButtonMessage& button : kButtons) {
    if (button.message == message)
      return &button;
  }
  return nullptr;
}

bool Held(int virtual_key) {
  // The high bit of the state means the key is down, which makes the SHORT negative. The low bit
  // is the toggle state and does not count.
  return GetKeyState(virtual_key) < 0;
}

uint32_t KeyModifiers() {
  uint32_t flags = 0;
  if (Held(VK_SHIFT))
    flags |= EVENTFLAG_SHIFT_DOWN;
  if (Held(VK_CONTROL))
    flags |= EVENTFLAG_CONTROL_DOWN;
  if (Held(VK_MENU))
    flags |= EVENTFLAG_ALT_DOWN;
  return flags;
}

uint32_t MouseModifiers(WPARAM keys) {
  // Mouse messages have no MK_ flag for Alt, so it is read from the keyboard; the other flags come
  // from keys. Ctrl with a left drag gives CONTROL_DOWN and LEFT_MOUSE_BUTTON together.
  uint32_t flags = Held(VK_MENU) ? uint32_t{EVENTFLAG_ALT_DOWN} : 0u;
  if (keys & MK_SHIFT)
    flags |= EVENTFLAG_SHIFT_DOWN;
  if (keys & MK_CONTROL)
    flags |= EVENTFLAG_CONTROL_DOWN;
  if (keys & MK_LBUTTON)
    flags |= EVENTFLAG_LEFT_MOUSE_BUTTON;
  if (keys & MK_MBUTTON)
    flags |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
  if (keys & MK_RBUTTON)
    flags |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
  return flags;
}

CefMouseEvent MouseAt(POINT point, WPARAM keys) {
  CefMouseEvent event;
  event.x = point.x;
  event.y = point.y;
  event.modifiers = MouseModifiers(keys);
  return event;
}

CefMouseEvent MouseAt(LPARAM point, WPARAM keys) {
  return MouseAt(UnpackPoint(point), keys);
}

// Without tracking the window is never told the pointer left it; asking again is harmless.
void TrackLeave(HWND window) {
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
  TrackMouseEvent(&track);
}

// The wheel's point is on the screen.
void SendWheel(CefBrowserHost& host, HWND window, WPARAM wparam, LPARAM lparam) {
  POINT point = UnpackPoint(lparam);
  ScreenToClient(window, &point);
  // The high word is the signed wheel turn and the low word the MK_ flags. With wparam 0xFF880008
  // the delta is -120, one notch towards the user, and the flags are MK_CONTROL.
  int delta = HighWordSigned(static_cast<LPARAM>(wparam));
  host.SendMouseWheelEvent(MouseAt(point, wparam & 0xFFFF), 0, delta);
}

bool SendKey(CefBrowserHost& host, UINT message, WPARAM wparam, LPARAM lparam) {
  CefKeyEvent event;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      event.type = KEYEVENT_RAWKEYDOWN;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      event.type = KEYEVENT_KEYUP;
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      event.type = KEYEVENT_CHAR;
      // For character messages wparam is a UTF-16 unit, not a key code. A character beyond 16 bits
      // comes as two messages, one for each surrogate, and each is sent on as its own event.
      event.character = static_cast<wchar_t>(wparam);
      event.unmodified_character = event.character;
      break;
    default:
      return false;
  }
  event.windows_key_code = static_cast<int>(wparam);
  // The low 32 bits of lparam carry the repeat count, scan code and key flags.
  event.native_key_code = static_cast<int>(lparam);
  event.is_system_key = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR;
  event.modifiers = KeyModifiers();
  host.SendKeyEvent(event);
  return true;
}

}  // namespace

bool SendWindowInput(CefBrowserHost& host,
                     HWND window,
                     UINT message,
                     WPARAM wparam,
                     LPARAM lparam) {
  if (const ButtonMessage* button = ButtonOf(message)) {
    // A press gives the page the keyboard, as a click in any window does.
    if (!button->up)
      SetFocus(window);
    host.SendMouseClickEvent(MouseAt(lparam, wparam), button->button, button->up, button->clicks);
    return true;
  }
  switch (message) {
    case WM_MOUSEMOVE:
      // A leave request is used up once WM_MOUSELEAVE is posted, so each move asks anew to cover
      // the pointer's next visit.
      TrackLeave(window);
      host.SendMouseMoveEvent(MouseAt(lparam, wparam), false);
      return true;
    case WM_MOUSELEAVE:
      // WM_MOUSELEAVE carries no position, so a default event goes with the leave flag.
      host.SendMouseMoveEvent(CefMouseEvent(), true);
      return true;
    case WM_MOUSEWHEEL:
      SendWheel(host, window, wparam, lparam);
      return true;
    default:
      return SendKey(host, message, wparam, lparam);
  }
}

}  // namespace cef_engine
