// Where child windows are on the screen, whether they show, and which one is under a point.

#include <algorithm>
#include <memory>

#include "platform/win32/child_windows.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/window_state_access.h"

namespace {

// Bounds each walk along the parent and child links, so that it ends whatever the links hold.
constexpr int kMaxDepth = 64;
constexpr int64_t kLimit = int64_t{1} << 30;

// The sum is made in 64 bits and clamped to 2^30 either way, so it fits a LONG at each level.
LONG Moved(LONG value, int64_t by) {
  return static_cast<LONG>(std::clamp(int64_t{value} + by, -kLimit, kLimit));
}

// The topmost visible, enabled child of the window at the screen point; null when none is.
HWND ChildAt(WindowState& state, POINT point) {
  // The list runs from bottom to top, so the search starts at its end. A hidden or disabled child
  // is passed over and the point can fall to a sibling beneath it.
  for (auto window = state.children.rbegin(); window != state.children.rend(); ++window) {
    std::shared_ptr<WindowState> child = FindWindowState(*window);
    if (child && child->visible && child->enabled && Inside(ScreenRectOf(*child), point))
      return *window;
  }
  return nullptr;
}

}  // namespace

bool Inside(const RECT& rect, POINT point) {
  // With edges at 0 and 10, 9 is inside and 10 is not, so two adjoining children never both claim
  // a point. An empty rectangle contains nothing.
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

RECT ScreenRectOf(WindowState& state) {
  RECT rect;
  HWND parent;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    rect = state.rect;
    parent = state.parent;
  }
  // One lock is held at a time, so no lock order between windows is needed. A child at 5,5 inside
  // a child at 10,20 of a window at 100,100 ends at 115,125.
  for (int depth = 0; parent && depth < kMaxDepth; ++depth) {
    std::shared_ptr<WindowState> outer = FindWindowState(parent);
    if (!outer)
      break;
    std::lock_guard<std::mutex> hold(outer->lock);
    rect = RECT{Moved(rect.left, outer->rect.left), Moved(rect.top, outer->rect.top),
                Moved(rect.right, outer->rect.left), Moved(rect.bottom, outer->rect.top)};
    parent = outer->parent;
  }
  return rect;
}

bool ChildVisibleOnScreen(WindowState& state) {
  bool visible;
  HWND parent;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    visible = state.visible;
    parent = state.parent;
  }
  for (int depth = 0; visible && parent && depth < kMaxDepth; ++depth) {
    std::shared_ptr<WindowState> outer = FindWindowState(parent);
    // A window whose parent is gone counts as hidden, while ScreenRectOf keeps the sum it has so
    // far.
    if (!outer)
      return false;
    std::lock_guard<std::mutex> hold(outer->lock);
    visible = outer->visible;
    parent = outer->parent;
  }
  return visible;
}

BOOL ShowChildWindow(HWND window, WindowState& state, int command) {
  constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  BOOL was_visible = state.visible ? TRUE : FALSE;
  bool show = command != SW_HIDE;
  // No message is sent when nothing changes; the answer is the visibility before the call, as for
  // ShowWindow.
  if (show == state.visible)
    return was_visible;
  SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The WM_SHOWWINDOW handler may have destroyed the window.
  if (IsWindow(window))
    PlaceForShowState(window, state, state.rect,
                      kKeepPlace | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  return was_visible;
}

HWND ChildWindowAt(HWND window, POINT screen_point) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    // Each round goes one level down; a window with no hit among its children, or with no state
    // for this thread, is the answer.
    std::shared_ptr<WindowState> state = OwnWindowState(window);
    HWND child = state ? ChildAt(*state, screen_point) : nullptr;
    if (!child)
      return window;
    window = child;
  }
  return window;
}
