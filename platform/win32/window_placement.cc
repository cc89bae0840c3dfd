/*
 * Carries out changes of position, size, topmost state and visibility. ApplyWindowPos is the
 * common path, which PlaceForShowState enters without clamping: it completes the WINDOWPOS, lets
 * WM_WINDOWPOSCHANGING edit it, stores the result through TakeRect, tells the back end and then
 * sends the messages that report the change. Handlers of those later messages therefore find the
 * new state in place. Since a handler may destroy the window, the caller must keep `state` alive
 * for the whole call.
 */
#include "platform/win32/window_placement.h"

#include <algorithm>

#include "platform/win32/focus_state.h"
#include "platform/win32/message_params.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/monitor_list.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"

namespace {

LONG Width(const RECT& rect) {
  return rect.right - rect.left;
}

LONG Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

// The minimum wins when the limits contradict each other: with a minimum of 800 and a maximum of
// 600, a width of 500 becomes 800.
void ClampSize(const MINMAXINFO& info, int* width, int* height) {
  *width = std::max<int>(*width, info.ptMinTrackSize.x);
  *height = std::max<int>(*height, info.ptMinTrackSize.y);
  *width = std::min<int>(*width, std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x));
  *height = std::min<int>(*height, std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y));
}

// Any other `insert_after` leaves the topmost bit alone, and the back end is told only when the
// bit changed.
void SetTopmost(WindowState& state, HWND insert_after) {
  DWORD before = state.ex_style;
  if (insert_after == HWND_TOPMOST)
    state.ex_style |= WS_EX_TOPMOST;
  else if (insert_after == HWND_NOTOPMOST)
    state.ex_style &= ~WS_EX_TOPMOST;
  if (state.ex_style != before && state.back_end)
    state.back_end->StyleChanged();
}

// Fills the gaps of a WINDOWPOS that leaves the position or the size as it is.
void CompleteFromCurrent(const RECT& current, WINDOWPOS* position) {
  if (position->flags & SWP_NOMOVE) {
    position->x = current.left;
    position->y = current.top;
  }
  if (position->flags & SWP_NOSIZE) {
    position->cx = Width(current);
    position->cy = Height(current);
  }
  // A negative size becomes 0, so the right and bottom edges never lie before the left and top.
  position->cx = std::max(position->cx, 0);
  position->cy = std::max(position->cy, 0);
}

bool TakeRect(WindowState& state, const WINDOWPOS& position, bool* visibility_changed) {
  std::lock_guard<std::mutex> hold(state.lock);
  RECT rect{position.x, position.y, position.x + position.cx, position.y + position.cy};
  bool changed = rect.left != state.rect.left || rect.top != state.rect.top ||
                 rect.right != state.rect.right || rect.bottom != state.rect.bottom;
  state.rect = rect;
  bool was_visible = state.visible;
  // Hiding is applied last and wins when both flags are set.
  if (position.flags & SWP_SHOWWINDOW)
    state.visible = true;
  if (position.flags & SWP_HIDEWINDOW)
    state.visible = false;
  *visibility_changed = was_visible != state.visible;
  return changed;
}

}  // namespace

MINMAXINFO QueryMinMaxInfo(HWND window, const WindowState& state) {
  MonitorRecord monitor = NearestMonitor(state.rect);
  MINMAXINFO info{};
  info.ptMaxSize = {Width(monitor.work), Height(monitor.work)};
  // Relative to the monitor, as MaximizedRect adds the monitor's corner back: a monitor at 1920
  // with its work area at 1960 gives 40 here and 1960 there.
  info.ptMaxPosition = {monitor.work.left - monitor.monitor.left,
                        monitor.work.top - monitor.monitor.top};
  info.ptMinTrackSize = {0, 0};
  info.ptMaxTrackSize = {GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  // The values above are defaults which the handler may overwrite in place.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

RECT MaximizedRect(HWND window, const WindowState& state) {
  MonitorRecord monitor = NearestMonitor(state.rect);
  MINMAXINFO info = QueryMinMaxInfo(window, state);
  int width = info.ptMaxSize.x;
  int height = info.ptMaxSize.y;
  // The handler's maximized size is still held to its own track sizes.
  ClampSize(info, &width, &height);
  LONG left = monitor.monitor.left + info.ptMaxPosition.x;
  LONG top = monitor.monitor.top + info.ptMaxPosition.y;
  return RECT{left, top, left + width, top + height};
}

WPARAM SizeKindOf(const WindowState& state) {
  // Tested first, because a minimized window may still be marked maximized.
  if (state.minimized)
    return SIZE_MINIMIZED;
  return state.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

BOOL ApplyWindowPos(HWND window, WindowState& state, WINDOWPOS position, bool clamp) {
  // A copy, since TakeRect overwrites `state.rect` and the move and size tests below need the
  // former one.
  RECT old = state.rect;
  position.hwnd = window;
  CompleteFromCurrent(old, &position);
  // Clamping comes before WM_WINDOWPOSCHANGING, so a size set by that handler is not clamped
  // again.
  if (clamp && !(position.flags & SWP_NOSIZE))
    ClampSize(QueryMinMaxInfo(window, state), &position.cx, &position.cy);
  if (!(position.flags & SWP_NOSENDCHANGING))
    SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
  if (!IsWindow(window))
    return FALSE;
  // Repeated because the handler may have edited the fields: SWP_NOMOVE and SWP_NOSIZE still hold,
  // and a negative size is cut to 0 again.
  CompleteFromCurrent(old, &position);
  bool visibility_changed = false;
  bool changed = TakeRect(state, position, &visibility_changed);
  bool moved = state.rect.left != old.left || state.rect.top != old.top;
  bool sized = Width(state.rect) != Width(old) || Height(state.rect) != Height(old);
  if (!(position.flags & SWP_NOZORDER))
    SetTopmost(state, position.hwndInsertAfter);
  if (changed && state.back_end)
    state.back_end->SetBounds(state.rect);
  if (visibility_changed && state.back_end)
    state.back_end->SetVisible(state.visible, !(position.flags & SWP_NOACTIVATE));
  // A layered window's pixels come from UpdateLayeredWindow, never from a paint.
  bool shown = visibility_changed && state.visible;
  if ((shown || sized) && !(position.flags & SWP_NOREDRAW) && !(state.ex_style & WS_EX_LAYERED))
    InvalidateRect(window, nullptr, TRUE);
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  if (moved)
    SendMessageW(window, WM_MOVE, 0, PackWords(state.rect.left, state.rect.top));
  if (sized)
    SendMessageW(window, WM_SIZE, SizeKindOf(state),
                 PackWords(Width(state.rect), Height(state.rect)));
  // Input is given up last, once the messages about the hiding have gone out.
  if (visibility_changed && !state.visible)
    ReleaseInputOf(window);
  // FALSE when a handler destroyed the window on the way, even though the change was applied.
  return IsWindow(window) ? TRUE : FALSE;
}

BOOL PlaceForShowState(HWND window, WindowState& state, const RECT& rect, UINT flags) {
  WINDOWPOS position{window,      nullptr,      rect.left,           rect.top,
                     Width(rect), Height(rect), flags | SWP_NOZORDER};
  return ApplyWindowPos(window, state, position, false);
}
