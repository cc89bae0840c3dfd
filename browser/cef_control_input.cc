// The host window's input on its way to the page: the message filter of the off-screen web view.

#include "browser/cef_control.h"
#include "browser/cef_event_flags.h"
#include "platform/win32/cursor_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/message_params.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"

namespace tov_comp {

namespace {

// Asks a window to end modes such as mouse capture, so the filter treats it like
// WM_CAPTURECHANGED.
constexpr UINT kWmCancelMode = 0x001F;

// A key press goes out as a raw key-down, because its text follows in a separate WM_CHAR. Callers
// pass only key messages, so the default covers WM_CHAR and WM_SYSCHAR.
cef_key_event_type_t KeyEventType(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return KEYEVENT_RAWKEYDOWN;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return KEYEVENT_KEYUP;
    default:
      return KEYEVENT_CHAR;
  }
}

bool IsShownAt(HWND window, POINT screen_point) {
  RECT rect;
  // The right and bottom edges are outside: a window from 100 to 200 holds x 199 but not 200.
  return IsWindowVisible(window) && GetWindowRect(window, &rect) && screen_point.x >= rect.left &&
         screen_point.x < rect.right && screen_point.y >= rect.top && screen_point.y < rect.bottom;
}

// Whether the host is the topmost shown top-level window at a screen point. A host that the
// desktop does not list (a headless one) is taken as topmost where it is shown.
bool IsWindowUnderPoint(HWND host, POINT screen_point) {
  HWND desktop = GetDesktopWindow();
  HWND topmost = nullptr;
  bool listed = false;
  for (HWND window = desktop ? GetWindow(desktop, GW_CHILD) : nullptr; window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    // The walk goes from the top of the z-order down, so the first shown window at the point is
    // the topmost. It does not stop there, because the host may be listed further down.
    listed = listed || window == host;
    if (!topmost && IsShownAt(window, screen_point))
      topmost = window;
  }
  if (!listed)
    return IsShownAt(host, screen_point);
  return topmost == host;
}

bool IsKeyMessage(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The result is 0 on every path; the outcome is in handled. A hidden or disabled control, or one
// without a browser, leaves the message alone.
LRESULT CefControl::FilterMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = false;
  if (!IsVisible() || !IsEnabled())
    return 0;
  Browser browser = CurrentBrowser();
  if (!browser)
    return 0;
  CefBrowserHost& host = *browser->GetHost();
  switch (message) {
    case kWmCancelMode:
    case WM_CAPTURECHANGED:
      host.SendCaptureLostEvent();
      handled = true;
      return 0;
    case WM_SETCURSOR:
      if (!CursorIsInside())
        return 0;
      // The window's former procedure runs first, so that the page's cursor, set after it, is the
      // one that stays.
      CallWindowProcW(GetWindow()->GetOldWndProc(), GetWindow()->GetHWND(), message, wparam,
                      lparam);
      // The page has no window of its own to set its cursor on, so the control shows it.
      if (HCURSOR cursor = browser_handler_->GetPageCursor())
        SetCursor(cursor);
      handled = true;
      return 0;
    case WM_MOUSEWHEEL:
      // Kept apart from the other mouse messages because its lparam holds screen coordinates,
      // while FilterMouse expects client ones.
      handled = SendMouseWheelEvent(wparam, lparam, host);
      return 0;
    default:
      break;
  }
  if (IsKeyMessage(message))
    handled = FilterKey(message, wparam, lparam, host);
  else
    handled = FilterMouse(message, wparam, lparam, host);
  return 0;
}

bool CefControl::FilterKey(UINT message, WPARAM wparam, LPARAM lparam, CefBrowserHost& host) {
  // Without focus the keys are not meant for this page.
  if (!IsFocused())
    return false;
  CefKeyEvent event;
  event.type = KeyEventType(message);
  event.modifiers = GetCefKeyboardModifiers(wparam, lparam);
  // Holds a virtual key for key-down and key-up but the character code for WM_CHAR and WM_SYSCHAR.
  event.windows_key_code = static_cast<int>(wparam);
  event.native_key_code = static_cast<int>(lparam);
  event.is_system_key =
      (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR) ? 1 : 0;
  host.SendKeyEvent(event);
  return true;
}

bool CefControl::FilterMouse(UINT message, WPARAM wparam, LPARAM lparam, CefBrowserHost& host) {
  POINT point = UnpackPoint(lparam);
  bool inside = IsInside(point);
  // Under capture, moves and releases outside the control still reach the page; otherwise a drag
  // that leaves it would miss its button release.
  bool reachable = inside || GetWindow()->IsCaptured();
  RECT pos = GetPos();
  CefMouseEvent event;
  // Page coordinates start at the control's corner: with left 100, a point at x 130 becomes 30,
  // and one at 90 under capture becomes -10.
  event.x = point.x - pos.left;
  event.y = point.y - pos.top;
  event.modifiers = GetCefMouseModifiers(wparam);
  switch (message) {
    case WM_MOUSEMOVE:
      if (reachable)
        host.SendMouseMoveEvent(event, false);
      // False although the page got the event, so the message is not reported as used up.
      return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!inside)
        return false;
      // FilterKey drops keys without focus, so a click has to bring focus before the page can be
      // typed into.
      SetFocus();
      host.SendMouseClickEvent(event,
                               message == WM_LBUTTONDOWN   ? MBT_LEFT
                               : message == WM_RBUTTONDOWN ? MBT_RIGHT
                                                           : MBT_MIDDLE,
                               false, 1);
      return false;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
      if (reachable)
        host.SendMouseClickEvent(event, message == WM_LBUTTONUP ? MBT_LEFT : MBT_MIDDLE, true, 1);
      return false;
    case WM_RBUTTONUP:
      if (!reachable)
        return false;
      // Released at the point in the host window's client coordinates, as the runtime takes it.
      event.x = point.x;
      event.y = point.y;
      host.SendMouseClickEvent(event, MBT_RIGHT, true, 1);
      return false;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      if (!inside)
        return false;
      host.SendMouseClickEvent(event, MBT_LEFT, false, 2);
      return true;
    case WM_MOUSELEAVE:
      if (!inside)
        return false;
      host.SendMouseMoveEvent(event, true);
      return true;
    default:
      return false;
  }
}

bool CefControl::SendMouseWheelEvent(WPARAM wparam, LPARAM lparam, CefBrowserHost& host) {
  HWND hwnd = GetWindow()->GetHWND();
  POINT point = UnpackPoint(lparam);
  // Another window may cover the host at this point. The test needs screen coordinates, so it
  // comes before ScreenToClient overwrites the point.
  if (!IsWindowUnderPoint(hwnd, point))
    return false;
  ScreenToClient(hwnd, &point);
  if (!IsInside(point))
    return false;
  // The high word is signed: 0xFF88 is -120, one notch towards the user.
  int delta = HighWordSigned(static_cast<LPARAM>(wparam));
  RECT pos = GetPos();
  CefMouseEvent event;
  event.x = point.x - pos.left;
  event.y = point.y - pos.top;
  event.modifiers = GetCefMouseModifiers(wparam);
  // With Shift held, the same delta goes into the horizontal place.
  if (GetKeyState(VK_SHIFT) < 0)
    host.SendMouseWheelEvent(event, delta, 0);
  else
    host.SendMouseWheelEvent(event, 0, delta);
  return true;
}

bool CefControl::CursorIsInside() {
  POINT point;
  // WM_SETCURSOR carries no position, so the cursor is asked for; if that fails it counts as
  // outside.
  if (!GetCursorPos(&point) || !ScreenToClient(GetWindow()->GetHWND(), &point))
    return false;
  return IsInside(point);
}

bool CefControl::IsInside(POINT point) const {
  // Takes client coordinates; the right and bottom edges are excluded, so two controls side by
  // side do not both claim the shared edge.
  RECT pos = GetPos();
  return point.x >= pos.left && point.x < pos.right && point.y >= pos.top && point.y < pos.bottom;
}

}  // namespace tov_comp
