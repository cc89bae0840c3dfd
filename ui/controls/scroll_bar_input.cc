/*
 * Turns mouse and pointer events into scrolling. Press takes the first step at once and starts a
 * timer; DragStep merely records how far the thumb should go, and RepeatStep applies that on the
 * next tick or repeats the held button or rail. Release stops the timer, after which ButtonUp ends
 * the drag. A bar with an owner asks it to scroll, while a bar without one changes its own
 * position.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/win32/cursor_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/timer_manager.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

constexpr int kRepeatMilliseconds = 50;
// Ticks a held button or rail waits before it repeats: the 6th tick is 300 ms after the press.
constexpr int kRepeatDelayTicks = 5;

bool IsMouseEventType(EventType type) {
  return type >= kEventMouseFirst && type <= kEventMouseLast;
}

LONG ToLong(int64_t value) {
  // The owner's position is a SIZE of 32-bit fields, so 3000000000 becomes 2147483647 instead of
  // wrapping.
  return static_cast<LONG>(std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(),
                                               std::numeric_limits<LONG>::max()));
}

// Steps near the ends of a 64-bit range stop at the end instead of wrapping; the bar clamps.
int64_t SaturatingAdd(int64_t value, int64_t step) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(value, step, &sum))
    return sum;
  return step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

bool ScrollBar::HandleEvent(EventArgs& args) {
  if (!IsMouseEnabled() && IsMouseEventType(args.Type)) {
    if (owner_)
      owner_->DispatchEvent(args);
    return false;
  }
  switch (args.Type) {
    // Cases that return true end here; those that break are passed on to the owner after the
    // switch.
    case kEventInternalSetFocus:
    case kEventInternalKillFocus:
    case kEventInternalMenu:
      return true;
    // A double click counts as another press, so quick clicks on a button keep stepping.
    case kEventInternalDoubleClick:
    case kEventButtonDown:
    case kEventPointerDown:
      if (IsEnabled()) {
        Press(args.MousePoint);
        ButtonDown(args);
      }
      return true;
    case kEventMouseMove:
    case kEventPointerMove:
      if (IsMouseDown())
        DragStep(args.MousePoint);
      return true;
    case kEventButtonUp:
    case kEventPointerUp:
      // Release must come first: it looks at IsMouseDown to tell a thumb drag from a held button,
      // and ButtonUp clears that flag.
      Release(args.MousePoint);
      ButtonUp(args);
      return true;
    case kEventMouseEnter:
      MouseEnter(args);
      break;
    case kEventMouseLeave:
      MouseLeave(args);
      break;
    case kEventSetCursor:
      if (GetCursorType() == kCursorHand || GetCursorType() == kCursorArrow) {
        SetCursor(LoadCursorW(nullptr, GetCursorType() == kCursorHand ? IDC_HAND : IDC_ARROW));
        return true;
      }
      break;
    default:
      break;
  }
  if (owner_)
    owner_->DispatchEvent(args);
  return false;
}

void ScrollBar::Press(POINT point) {
  drag_offset_ = 0;
  repeat_ticks_ = 0;
  // Ends the timer of an earlier press before starting a new one. The thumb needs the timer as
  // well, since drag movement is applied in RepeatStep.
  repeat_flag_.Cancel();
  TimerManager::GetInstance().AddCancelableTimer(
      repeat_flag_.GetWeakFlag(), [this] { RepeatStep(); }, kRepeatMilliseconds, -1);
  if (IsPointInside(button1_rect_, point)) {
    button1_state_ = kControlStatePushed;
    StepLine(-1);
  } else if (IsPointInside(button2_rect_, point)) {
    button2_state_ = kControlStatePushed;
    StepLine(1);
  } else if (IsPointInside(thumb_rect_, point)) {
    thumb_state_ = kControlStatePushed;
    SetMouseDown(true);
    // A drag is measured from the point and position of the press, not from the last move, so
    // rounding does not add up.
    drag_start_point_ = point;
    drag_start_position_ = position_;
  } else if (int side = SideOfThumb(point); side != 0) {
    StepPage(side);
  }
}

// Looks just along the bar's direction, and both edges belong to the thumb: with a thumb from 58
// to 142, 57 gives -1, 142 gives 0 and 143 gives 1.
int ScrollBar::SideOfThumb(POINT point) const {
  LONG along = horizontal_ ? point.x : point.y;
  LONG start = horizontal_ ? thumb_rect_.left : thumb_rect_.top;
  LONG end = horizontal_ ? thumb_rect_.right : thumb_rect_.bottom;
  if (along < start)
    return -1;
  return along > end ? 1 : 0;
}

void ScrollBar::StepLine(int direction) {
  if (owner_) {
    if (horizontal_)
      direction < 0 ? owner_->LineLeft(-1, true) : owner_->LineRight(-1, true);
    else
      direction < 0 ? owner_->LineUp(-1, true) : owner_->LineDown(-1, true);
    return;
  }
  if (line_size_ != 0)
    SetScrollPos(SaturatingAdd(position_, static_cast<int64_t>(direction) * line_size_));
}

void ScrollBar::StepPage(int direction) {
  if (owner_) {
    if (horizontal_)
      direction < 0 ? owner_->PageLeft() : owner_->PageRight();
    else
      direction < 0 ? owner_->PageUp() : owner_->PageDown();
    return;
  }
  if (Length() != 0)
    SetScrollPos(SaturatingAdd(position_, static_cast<int64_t>(direction) * Length()));
}

void ScrollBar::DragStep(POINT point) {
  int t = Thickness();
  int thumb =
      horizontal_ ? thumb_rect_.right - thumb_rect_.left : thumb_rect_.bottom - thumb_rect_.top;
  // The distance the thumb can travel, which stands for the whole range. With length 200, a thumb
  // of 84 and two 16 pixel buttons it is 84, so over a range of 200 a move of 21 pixels scrolls by
  // 21 * 200 / 84 = 50.
  int64_t free =
      static_cast<int64_t>(Length()) - thumb - (show_button1_ ? t : 0) - (show_button2_ ? t : 0);
  if (free == 0)
    return;
  int64_t moved = horizontal_ ? point.x - drag_start_point_.x : point.y - drag_start_point_.y;
  // 128 bits: a long drag over a 64-bit range would overflow.
  __int128 offset = static_cast<__int128>(moved) * range_ / free;
  drag_offset_ = static_cast<int64_t>(std::clamp<__int128>(
      offset, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
}

void ScrollBar::RepeatStep() {
  ++repeat_ticks_;
  // A drag follows from the first tick on; the delay below holds for buttons and rail.
  if (thumb_state_ == kControlStatePushed) {
    int64_t target = SaturatingAdd(drag_start_position_, drag_offset_);
    if (!owner_) {
      SetScrollPos(target);
      return;
    }
    // Starts from the owner's position so that the other axis keeps its value.
    SIZE current = owner_->GetScrollPos();
    if (horizontal_)
      current.cx = ToLong(target);
    else
      current.cy = ToLong(target);
    owner_->SetScrollPos(current);
    return;
  }
  if (repeat_ticks_ <= kRepeatDelayTicks)
    return;
  if (button1_state_ == kControlStatePushed) {
    StepLine(-1);
    return;
  }
  if (button2_state_ == kControlStatePushed) {
    StepLine(1);
    return;
  }
  // The pointer's place is asked for on each repeat, so paging follows it and stops once the thumb
  // has come under it. The side test needs client coordinates, hence the conversion.
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  if (window_)
    ScreenToClient(window_->GetHWND(), &cursor);
  if (int side = SideOfThumb(cursor); side != 0)
    StepPage(side);
}

void ScrollBar::Release(POINT point) {
  drag_offset_ = 0;
  repeat_ticks_ = 0;
  repeat_flag_.Cancel();
  if (IsMouseDown()) {
    thumb_state_ = IsPointInside(GetPos(), point) ? kControlStateHot : kControlStateNormal;
    return;
  }
  if (button1_state_ == kControlStatePushed) {
    button1_state_ = kControlStateNormal;
    Invalidate();
  } else if (button2_state_ == kControlStatePushed) {
    button2_state_ = kControlStateNormal;
    Invalidate();
  }
}

bool ScrollBar::ButtonUp(EventArgs& args) {
  bool result = false;
  if (IsMouseDown()) {
    SetMouseDown(false);
    Invalidate();
    bool inside = IsPointInside(GetPos(), args.MousePoint);
    state_ = inside ? kControlStateHot : kControlStateNormal;
    hot_alpha_ = inside ? 255 : 0;
    if (inside)
      Activate();
    result = inside;
  }
  // A drag can end far from the box, so an auto-hiding bar fades out here when the button comes up
  // outside the owner.
  if (owner_ && auto_hide_ && !IsPointInside(owner_->GetPos(), args.MousePoint))
    Control::SetFadeVisible(false);
  return result;
}

}  // namespace ui
