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

void ClampSize(const MINMAXINFO& info, int* width, int* height) {
  *width = std::max<int>(*width, info.ptMinTrackSize.x);
  *height = std::max<int>(*height, info.ptMinTrackSize.y);
  *width = std::min<int>(*width, std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x));
  *height = std::min<int>(*height, std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y));
}

void SetTopmost(WindowState& state, HWND insert_after) {
  DWORD before = state.ex_style;
  if (insert_after == HWND_TOPMOST)
    state.ex_style |= WS_EX_TOPMOST;
  else if (insert_after == HWND_NOTOPMOST)
    state.ex_style &= ~WS_EX_TOPMOST;
  if (state.ex_style != before && state.back_end)
    state.back_end->StyleChanged();
}

// Coordinates and sizes stay within GDI's 27 bits, so that no sum of them overflows.
constexpr int kCoordinateLimit = 1 << 27;

int Coordinate(int value) {
  return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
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
  position->x = Coordinate(position->x);
  position->y = Coordinate(position->y);
  position->cx = std::clamp(position->cx, 0, kCoordinateLimit);
  position->cy = std::clamp(position->cy, 0, kCoordinateLimit);
}

bool TakeRect(WindowState& state, const WINDOWPOS& position, bool* visibility_changed) {
  std::lock_guard<std::mutex> hold(state.lock);
  RECT rect{position.x, position.y, position.x + position.cx, position.y + position.cy};
  bool changed = rect.left != state.rect.left || rect.top != state.rect.top ||
                 rect.right != state.rect.right || rect.bottom != state.rect.bottom;
  state.rect = rect;
  bool was_visible = state.visible;
  if (position.flags & SWP_SHOWWINDOW)
    state.visible = true;
  if (position.flags & SWP_HIDEWINDOW)
    state.visible = false;
  *visibility_changed = was_visible != state.visible;
  return changed;
}

bool SameSize(const RECT& a, const RECT& b) {
  return Width(a) == Width(b) && Height(a) == Height(b);
}

// Takes the new place and shows it through the back end; true when the visibility changed.
bool CarryOut(HWND window, WindowState& state, const RECT& old, WINDOWPOS& position) {
  bool visibility_changed = false;
  bool changed = TakeRect(state, position, &visibility_changed);
  if (!(position.flags & SWP_NOZORDER))
    SetTopmost(state, position.hwndInsertAfter);
  if (position.flags & SWP_FRAMECHANGED) {
    NCCALCSIZE_PARAMS frame{{state.rect, old, old}, &position};
    SendMessageW(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&frame));
  }
  if (changed && state.back_end)
    state.back_end->SetBounds(state.rect);
  if (visibility_changed && state.back_end)
    state.back_end->SetVisible(state.visible, !(position.flags & SWP_NOACTIVATE));
  bool shown = visibility_changed && state.visible;
  if ((shown || !SameSize(state.rect, old)) && !(position.flags & SWP_NOREDRAW))
    InvalidateRect(window, nullptr, TRUE);
  return visibility_changed;
}

void NotifyPlaced(HWND window, WindowState& state, const RECT& old, WINDOWPOS& position) {
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  if (state.rect.left != old.left || state.rect.top != old.top)
    SendMessageW(window, WM_MOVE, 0, PackWords(state.rect.left, state.rect.top));
  if (!SameSize(state.rect, old))
    SendMessageW(window, WM_SIZE, SizeKindOf(state),
                 PackWords(Width(state.rect), Height(state.rect)));
}

}  // namespace

MINMAXINFO QueryMinMaxInfo(HWND window, const WindowState& state) {
  MonitorRecord monitor = NearestMonitor(state.rect);
  MINMAXINFO info{};
  info.ptMaxSize = {Width(monitor.work), Height(monitor.work)};
  info.ptMaxPosition = {monitor.work.left - monitor.monitor.left,
                        monitor.work.top - monitor.monitor.top};
  info.ptMinTrackSize = {0, 0};
  info.ptMaxTrackSize = {GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

RECT MaximizedRect(HWND window, const WindowState& state) {
  MonitorRecord monitor = NearestMonitor(state.rect);
  MINMAXINFO info = QueryMinMaxInfo(window, state);
  int width = std::clamp<int>(info.ptMaxSize.x, 0, kCoordinateLimit);
  int height = std::clamp<int>(info.ptMaxSize.y, 0, kCoordinateLimit);
  ClampSize(info, &width, &height);
  LONG left = monitor.monitor.left + Coordinate(info.ptMaxPosition.x);
  LONG top = monitor.monitor.top + Coordinate(info.ptMaxPosition.y);
  return RECT{left, top, left + width, top + height};
}

WPARAM SizeKindOf(const WindowState& state) {
  if (state.minimized)
    return SIZE_MINIMIZED;
  return state.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

BOOL ApplyWindowPos(HWND window, WindowState& state, WINDOWPOS position, bool clamp) {
  RECT old = state.rect;
  position.hwnd = window;
  CompleteFromCurrent(old, &position);
  if (clamp && !(position.flags & SWP_NOSIZE))
    ClampSize(QueryMinMaxInfo(window, state), &position.cx, &position.cy);
  if (!(position.flags & SWP_NOSENDCHANGING))
    SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
  if (!IsWindow(window))
    return FALSE;
  CompleteFromCurrent(old, &position);
  bool visibility_changed = CarryOut(window, state, old, position);
  NotifyPlaced(window, state, old, position);
  if (visibility_changed && !state.visible)
    ReleaseInputOf(window);
  return IsWindow(window) ? TRUE : FALSE;
}

BOOL PlaceForShowState(HWND window, WindowState& state, const RECT& rect, UINT flags) {
  WINDOWPOS position{window,      nullptr,      rect.left,           rect.top,
                     Width(rect), Height(rect), flags | SWP_NOZORDER};
  return ApplyWindowPos(window, state, position, false);
}
