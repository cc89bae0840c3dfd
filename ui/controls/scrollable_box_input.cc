/*
 * Turns keys, wheel turns and touch drags into calls of the line, page, home, end and touch
 * methods, and settles which control a search or a mouse position reaches. The vertical axis comes
 * first: keys and wheel move the horizontal one only when the vertical has nothing to scroll, and
 * touch drags need the vertical one. Events not used for scrolling go on to the plain control
 * handling. Entering and leaving with the mouse fade the auto-hiding bars.
 */
#include <cstdlib>

#include "platform/win32/input_api.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/rect_geometry.h"

namespace ui {

namespace {

// Both ends count, so this relies on the mouse event types standing in one unbroken run in the
// enum.
bool IsMouseEventType(EventType type) {
  return type >= kEventMouseFirst && type <= kEventMouseLast;
}

}  // namespace

// A missing, disabled or rangeless bar counts as no bar at all, so callers may pass null.
bool ScrollableBox::IsUsable(const ScrollBar* bar) const {
  return bar && bar->GetScrollRange() > 0 && bar->IsEnabled();
}

bool ScrollableBox::HandleEvent(EventArgs& args) {
  if (!IsMouseEnabled() && IsMouseEventType(args.Type)) {
    if (parent_)
      parent_->DispatchEvent(args);
    else
      Control::HandleEvent(args);
    return false;
  }
  bool vertical = IsUsable(vertical_bar_.get());
  bool horizontal = IsUsable(horizontal_bar_.get());
  switch (args.Type) {
    case kEventKeyDown:
      if (IsKeyboardEnabled() && (vertical || horizontal) && HandleKey(args.WParam, vertical))
        return true;
      break;
    case kEventScrollWheel:
      if (wheel_scroll_ && (vertical || horizontal)) {
        // WParam is unsigned; the signed cast keeps the minus of a downward turn.
        HandleWheel(static_cast<int>(static_cast<LONG_PTR>(args.WParam)), vertical);
        return true;
      }
      break;
    case kEventTouchDown:
    case kEventPointerDown:
    case kEventTouchMove:
    case kEventPointerMove:
    case kEventTouchUp:
    case kEventPointerUp:
      if (vertical && HandleTouch(args))
        return true;
      break;
    default:
      break;
  }
  return Control::HandleEvent(args);
}

bool ScrollableBox::HandleKey(WPARAM key, bool vertical) {
  switch (key) {
    case VK_PRIOR:
      vertical ? PageUp() : PageLeft();
      return true;
    case VK_NEXT:
      vertical ? PageDown() : PageRight();
      return true;
    case VK_END:
      vertical ? EndDown(true, true) : EndRight();
      return true;
    case VK_HOME:
      vertical ? HomeUp() : HomeLeft();
      return true;
    case VK_UP:
      vertical ? LineUp(-1, true) : LineLeft(-1, true);
      return true;
    case VK_DOWN:
      vertical ? LineDown(-1, true) : LineRight(-1, true);
      return true;
    default:
      return false;
  }
}

void ScrollableBox::HandleWheel(int delta, bool vertical) {
  // A delta of -120 becomes LineDown(120). The absolute value also keeps a delta of -1 from
  // reaching the line methods as their request for the scroll unit.
  int distance = std::abs(delta);
  if (vertical)
    delta > 0 ? LineUp(distance, true) : LineDown(distance, true);
  else
    delta > 0 ? LineLeft(distance, true) : LineRight(distance, true);
}

bool ScrollableBox::HandleTouch(EventArgs& args) {
  switch (args.Type) {
    case kEventTouchDown:
    case kEventPointerDown:
      if (!IsEnabled())
        return false;
      SetMouseDown(true);
      last_touch_point_ = args.MousePoint;
      return true;
    case kEventTouchMove:
    case kEventPointerMove: {
      // The mouse-down flag doubles as the drag flag; a move without a press here is left to
      // Control.
      if (!IsMouseDown())
        return false;
      // Movement is counted from the last used point, which therefore has to advance: from y 100
      // to 112 gives TouchUp(12), which lowers the position so that the content follows the
      // finger.
      int dy = args.MousePoint.y - last_touch_point_.y;
      if (dy == 0)
        return true;
      last_touch_point_ = args.MousePoint;
      dy > 0 ? TouchUp(dy) : TouchDown(-dy);
      return true;
    }
    default:
      if (!IsMouseDown())
        return false;
      SetMouseDown(false);
      last_touch_point_ = args.MousePoint;
      return true;
  }
}

void ScrollableBox::FadeAutoHiddenBars(bool visible) {
  for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    if (!IsUsable(bar) || !bar->IsAutoHide())
      continue;
    // A bar whose thumb is held or hovered stays while the mouse leaves the box.
    if (!visible && bar->GetThumbState() != kControlStateNormal)
      continue;
    bar->SetFadeVisible(visible);
  }
}

bool ScrollableBox::MouseEnter(EventArgs& args) {
  if (!Box::MouseEnter(args))
    return false;
  FadeAutoHiddenBars(true);
  return true;
}

bool ScrollableBox::MouseLeave(EventArgs& args) {
  if (!Box::MouseLeave(args))
    return false;
  FadeAutoHiddenBars(false);
  return true;
}

Control* ScrollableBox::FindControl(FindControlProc proc, void* data, UINT flags, POINT offset) {
  if ((flags & kFindVisible) && !IsVisible())
    return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled())
    return nullptr;
  bool hit_test = (flags & kFindHitTest) != 0;
  if (hit_test && !IsPointInside(GetPos(true), *static_cast<POINT*>(data)))
    return nullptr;
  // Bars do not scroll with the content, so they get the caller's offset. They are asked before
  // the items and win where both lie under the point.
  for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    if (!bar)
      continue;
    if (Control* found = bar->FindControl(proc, data, flags, offset))
      return found;
  }
  if (hit_test && !IsMouseChildEnabled())
    return Control::FindControl(proc, data, flags, offset);
  // Items are laid out in content coordinates, so their search takes the scroll position as its
  // offset.
  SIZE scroll = GetScrollPos();
  return Box::FindControl(proc, data, flags, {scroll.cx, scroll.cy});
}

}  // namespace ui
