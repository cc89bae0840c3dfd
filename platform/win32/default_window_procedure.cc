// What a window does with a message its procedure leaves to the system.

#include <algorithm>
#include <cwchar>
#include <memory>

#include "platform/win32/icon_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/managed_windows.h"
#include "platform/win32/message_params.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"

namespace {

// The border codes are consecutive, so one range test covers every edge and corner.
bool IsBorderHit(LRESULT hit) {
  return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

// The whole window rectangle counts as client area. A window that draws its own caption or borders
// has to answer WM_NCHITTEST for them itself, or presses there will not start a move or resize.
LRESULT HitTest(HWND window, LPARAM lparam) {
  RECT rect;
  if (!GetWindowRect(window, &rect))
    return HTNOWHERE;
  POINT point = UnpackPoint(lparam);
  // The right and bottom edges lie outside: a window from 0 to 100 contains x = 99 but not 100.
  bool inside =
      point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
  return inside ? HTCLIENT : HTNOWHERE;
}

LRESULT SetClassCursor(HWND window, LPARAM lparam) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  // Outside the client area, or without a class cursor, the current cursor stays as it is.
  if (!state || LowWordSigned(lparam) != HTCLIENT || !state->class_cursor)
    return FALSE;
  SetCursor(state->class_cursor);
  if (state->back_end)
    state->back_end->ShowCursor(state->class_cursor);
  return TRUE;
}

LRESULT SystemCommand(HWND window, WPARAM command) {
  // The system uses the low four bits for itself, so they are masked off: 0xF032 becomes 0xF030,
  // which is SC_MAXIMIZE.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      // Sent as a message rather than destroying the window here, so its procedure can still
      // refuse to close.
      SendMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      ShowManagedWindow(window, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowManagedWindow(window, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ShowManagedWindow(window, SW_RESTORE);
      return 0;
    default:
      return 0;
  }
}

LRESULT ContextMenu(HWND window, LPARAM lparam) {
  // WM_RBUTTONUP carries client coordinates, but WM_CONTEXTMENU expects screen coordinates.
  POINT point = UnpackPoint(lparam);
  ClientToScreen(window, &point);
  SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), PackPoint(point));
  return 0;
}

LRESULT NonClientPress(HWND window, WPARAM hit, LPARAM lparam) {
  auto code = static_cast<LRESULT>(hit);
  // Only the caption and the borders start a move or resize; the hit code tells the back end which
  // one was pressed.
  if (code != HTCAPTION && !IsBorderHit(code))
    return 0;
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (state && state->back_end)
    state->back_end->BeginMoveResize(code, UnpackPoint(lparam));
  return 0;
}

LRESULT SetText(HWND window, LPARAM lparam) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  auto text = reinterpret_cast<LPCWSTR>(lparam);
  {
    // TitleOf reads under the same lock, so it does not copy a title that is half replaced. Null
    // text clears the title.
    std::lock_guard<std::mutex> hold(state->lock);
    state->title = text ? text : L"";
  }
  if (state->back_end)
    state->back_end->SetTitle(state->title);
  return TRUE;
}

// Keeps the icon of the size asked for and hands both to the back end; returns the one replaced.
LRESULT SetIcon(HWND window, WPARAM which, LPARAM lparam) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return 0;
  auto icon = reinterpret_cast<HICON>(lparam);
  HICON replaced = nullptr, big = nullptr, small = nullptr;
  {
    // Swapping and reading both icons in one locked step gives the back end a matching pair, and
    // the back end is then called without the lock.
    std::lock_guard<std::mutex> hold(state->lock);
    // Any kind other than ICON_BIG goes to the small icon, and GetIcon chooses the same way.
    HICON& kept = which == ICON_BIG ? state->big_icon : state->small_icon;
    replaced = kept;
    kept = icon;
    big = state->big_icon;
    small = state->small_icon;
  }
  if (state->back_end)
    state->back_end->SetIcons(big, small);
  return reinterpret_cast<LRESULT>(replaced);
}

LRESULT GetIcon(HWND window, WPARAM which) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return 0;
  std::lock_guard<std::mutex> hold(state->lock);
  return reinterpret_cast<LRESULT>(which == ICON_BIG ? state->big_icon : state->small_icon);
}

// Returns a copy, so callers use the title without the lock. An unknown window gives an empty
// title, hence length 0.
std::wstring TitleOf(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return {};
  std::lock_guard<std::mutex> hold(state->lock);
  return state->title;
}

LRESULT GetText(HWND window, WPARAM size, LPARAM lparam) {
  auto* buffer = reinterpret_cast<LPWSTR>(lparam);
  if (!buffer || size == 0)
    return 0;
  std::wstring title = TitleOf(window);
  // The size includes the terminator: with size 5 a title of eight characters is cut to four, and
  // 4 is returned.
  size_t length = std::min<size_t>(title.size(), size - 1);
  title.copy(buffer, length);
  buffer[length] = 0;
  return static_cast<LRESULT>(length);
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
      // FALSE would abort the creation of the window for WM_NCCREATE and refuse the change of
      // activation for WM_NCACTIVATE.
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT:
      // Whoever leaves painting to the system has painted nothing: the region stays no longer.
      ValidateRect(window, nullptr);
      return 0;
    case WM_RBUTTONUP:
      return ContextMenu(window, lparam);
    case WM_NCHITTEST:
      return HitTest(window, lparam);
    case WM_SETCURSOR:
      return SetClassCursor(window, lparam);
    case WM_SYSCOMMAND:
      return SystemCommand(window, wparam);
    case WM_NCLBUTTONDOWN:
      return NonClientPress(window, wparam, lparam);
    case WM_MOUSEACTIVATE:
      // Activates the window and still lets the mouse press through to it.
      return MA_ACTIVATE;
    case WM_SETTEXT:
      return SetText(window, lparam);
    case WM_GETTEXT:
      return GetText(window, wparam, lparam);
    case WM_GETTEXTLENGTH:
      // Does not count the terminator, so a buffer for WM_GETTEXT needs one character more.
      return static_cast<LRESULT>(TitleOf(window).size());
    case WM_SETICON:
      return SetIcon(window, wparam, lparam);
    case WM_GETICON:
      return GetIcon(window, wparam);
    default:
      return 0;
  }
}
