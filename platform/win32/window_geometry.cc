/*
 * Answers rectangle, parent and enabled queries from a window's stored state, and turns move and
 * size requests into a WINDOWPOS for ApplyWindowPos. The queries find the state with
 * FindWindowState, the changes with OwnWindowState, and a null result ends either in failure.
 * Converting between client and screen coordinates only adds or subtracts the window's top left
 * corner, since the client area is the whole window.
 */
#include <cstdint>
#include <memory>

#include "platform/win32/child_windows.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/focus_state.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"

namespace {

RECT RectOf(WindowState& state) {
  return ScreenRectOf(state);
}

// Wraps as 32-bit arithmetic does, without overflowing.
LONG Shifted(LONG value, int64_t by) {
  // The sum is formed in 64 bits and cut to its low 32, so 2147483647 plus 1 gives -2147483648.
  return static_cast<LONG>(static_cast<uint32_t>(int64_t{value} + by));
}

}  // namespace

BOOL GetWindowRect(HWND window, RECT* rect) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RectOf(*state);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A window from (100, 50) to (500, 350) answers (0, 0) to (400, 300).
  RECT window_rect = RectOf(*state);
  *rect = RECT{0, 0, window_rect.right - window_rect.left, window_rect.bottom - window_rect.top};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state || !point)
    return FALSE;
  RECT rect = RectOf(*state);
  point->x = Shifted(point->x, rect.left);
  point->y = Shifted(point->y, rect.top);
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state || !point)
    return FALSE;
  RECT rect = RectOf(*state);
  // Negated in 64 bits, because the lowest 32-bit value has no 32-bit opposite.
  point->x = Shifted(point->x, -int64_t{rect.left});
  point->y = Shifted(point->y, -int64_t{rect.top});
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  // Holding the pointer here keeps the state alive through messages whose handler destroys the
  // window.
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  WINDOWPOS position{window, insert_after, x, y, width, height, flags};
  // A child window is not kept to the screen's track sizes.
  return ApplyWindowPos(window, *state, position, state->parent == nullptr);
}

BOOL PlaceWindowUnclamped(HWND window, int x, int y, int width, int height, UINT flags) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  // SWP_NOZORDER keeps the null `hwndInsertAfter` from being applied as a place in the order.
  WINDOWPOS position{window, nullptr, x, y, width, height, flags | SWP_NOZORDER};
  return ApplyWindowPos(window, *state, position, false);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // Without `repaint`, SWP_NOREDRAW makes ApplyWindowPos skip its InvalidateRect.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  return SetWindowPos(window, nullptr, x, y, width, height, flags);
}

BOOL IsZoomed(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return FALSE;
  std::lock_guard<std::mutex> hold(state->lock);
  // Both flags can be set at once; a window minimized while maximized is not zoomed.
  return state->maximized && !state->minimized ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return nullptr;
  std::lock_guard<std::mutex> hold(state->lock);
  return state->parent ? state->parent : state->owner;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  // Read before the change, since the result tells the earlier state: disabling an enabled window
  // twice answers FALSE, then TRUE.
  bool was_disabled = !state->enabled;
  {
    std::lock_guard<std::mutex> hold(state->lock);
    state->enabled = enable != FALSE;
  }
  if (!state->enabled)
    ReleaseInputOf(window);
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return FALSE;
  std::lock_guard<std::mutex> hold(state->lock);
  return state->enabled ? TRUE : FALSE;
}
