/*
 * Keeps the range and position of a scroll bar and turns them into rectangles for its buttons and
 * thumb. A change of either goes through Replace to SetPos, which lays the parts out again, so
 * painting and hit tests can use the stored rectangles. The position stays between 0 and the
 * range. Visibility, focus and the states of the parts are handled here too, with focus and layout
 * passed to the owner when there is one.
 */
#include "ui/controls/scroll_bar.h"

#include <algorithm>
#include <limits>

#include "ui/controls/scrollable_box.h"
#include "ui/core/dpi_scale.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

constexpr int kDefaultThickness = 16;
int64_t Clamp(int64_t value, int64_t range) {
  // A negative range counts as 0, since std::clamp needs a low bound no greater than the high one.
  return std::clamp<int64_t>(value, 0, std::max<int64_t>(range, 0));
}

// value * numerator / denominator without overflow on 64-bit ranges, truncated toward zero.
int64_t ScaleBy(int64_t value, int64_t numerator, __int128 denominator) {
  __int128 result = static_cast<__int128>(value) * numerator / denominator;
  return static_cast<int64_t>(std::clamp<__int128>(result, std::numeric_limits<int64_t>::min(),
                                                   std::numeric_limits<int64_t>::max()));
}

// Swaps the axes so that one layout routine serves both orientations.
RECT Transposed(const RECT& rect) {
  return {rect.top, rect.left, rect.bottom, rect.right};
}

}  // namespace

ScrollBar::ScrollBar() {
  fixed_size_ = {kDefaultThickness, 0};
  float_ = true;
  release_on_focus_loss_ = true;
  background_images_.SetControl(this);
  thumb_images_.SetControl(this);
}

int ScrollBar::Thickness() const {
  return horizontal_ ? GetFixedHeight() : GetFixedWidth();
}

int ScrollBar::Length() const {
  RECT r = GetPos();
  return horizontal_ ? r.right - r.left : r.bottom - r.top;
}

void ScrollBar::SetScrollRange(int64_t range) {
  range = std::max<int64_t>(range, 0);
  if (range == range_)
    return;
  range_ = range;
  // Lowering the range pulls the position with it: 80 of 100 becomes 60 when the range drops to
  // 60.
  position_ = std::min(position_, range_);
  // The qualified call goes past this class's own SetVisible, so its focus handling and its
  // ArrangeSelf call do not run here.
  if (range_ == 0)
    Control::SetVisible(false);
  else if (!IsVisible() && !auto_hide_)
    Control::SetFadeVisible(true);
  Replace();
}

void ScrollBar::SetScrollPos(int64_t position) {
  position = Clamp(position, range_);
  if (position == position_)
    return;
  position_ = position;
  Replace();
}

void ScrollBar::SetPos(RECT rect) {
  Control::SetPos(rect);
  // A horizontal bar at {10, 300, 210, 316} becomes {300, 10, 316, 210}, so its length of 200 lies
  // between top and bottom. Swapping twice restores a rectangle, which is why the same function
  // turns the parts back below.
  RECT r = horizontal_ ? Transposed(GetPos()) : GetPos();
  LayOutParts(r);
  if (!horizontal_)
    return;
  button1_rect_ = Transposed(button1_rect_);
  button2_rect_ = Transposed(button2_rect_);
  thumb_rect_ = Transposed(thumb_rect_);
}

// Written for a vertical bar; a horizontal one comes in and goes out transposed.
void ScrollBar::LayOutParts(const RECT& r) {
  int t = Thickness();
  int b1 = show_button1_ ? t : 0;
  int b2 = show_button2_ ? t : 0;
  int length = r.bottom - r.top;
  int track = length - b1 - b2;
  if (track <= t) {
    // With no room for a thumb the buttons share the length: at thickness 16 and length 24, both
    // get 12. The zero thumb rectangle tells Paint to leave out thumb and grip.
    int s = std::min(t, length / 2);
    button1_rect_ = {r.left, r.top, r.left + b1, r.top + (show_button1_ ? s : 0)};
    button2_rect_ = {r.left, show_button2_ ? r.bottom - s : r.bottom, r.left + b2, r.bottom};
    thumb_rect_ = {0, 0, 0, 0};
    return;
  }
  button1_rect_ = {r.left, r.top, r.left + b1, r.top + b1};
  button2_rect_ = {r.left, show_button2_ ? r.bottom - t : r.bottom, r.left + b2, r.bottom};
  thumb_rect_.left = r.left;
  thumb_rect_.right = r.left + t;
  if (range_ <= 0) {
    thumb_rect_.top = button1_rect_.bottom;
    thumb_rect_.bottom = button2_rect_.top;
    return;
  }
  // The thumb takes the share of the track that the view has of the whole content. With length
  // 200, two 16 pixel buttons and range 200, the track is 168 and the thumb 168 * 200 / 400 = 84.
  // At position 100 it starts 84 * 100 / 200 = 42 below the first button. The sum is made in 128
  // bits because a range near the 64-bit limit would overflow.
  int64_t thumb = ScaleBy(track, length, static_cast<__int128>(range_) + length);
  thumb = std::max<int64_t>(thumb, thumb_min_length_);
  int64_t top = ScaleBy(track - thumb, position_, range_) + button1_rect_.bottom;
  int64_t bottom = top + thumb;
  // The minimum length can push the thumb past the track, so its end is held at the second button.
  if (bottom > button2_rect_.top) {
    bottom = button2_rect_.top;
    top = bottom - thumb;
  }
  thumb_rect_.top = static_cast<LONG>(top);
  thumb_rect_.bottom = static_cast<LONG>(bottom);
}

void ScrollBar::SetHorizontal(bool horizontal) {
  if (horizontal == horizontal_)
    return;
  horizontal_ = horizontal;
  // The default thickness is filled in when the new direction has none, so a thickness set before
  // the switch is kept.
  if (horizontal_ && GetFixedHeight() == 0)
    fixed_size_ = {0, DpiScale::GetInstance().ScaleInt(kDefaultThickness)};
  else if (!horizontal_ && GetFixedWidth() == 0)
    fixed_size_ = {DpiScale::GetInstance().ScaleInt(kDefaultThickness), 0};
  if (owner_)
    owner_->Arrange();
  else
    ArrangeAncestor();
}

void ScrollBar::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  // IsVisible is compared before and after, so a layout runs when the outcome changes and not
  // merely the flag.
  bool was_visible = IsVisible();
  visible_ = visible;
  focused_ = false;
  if (!visible && window_ && window_->GetFocus() == this)
    window_->SetFocus(nullptr);
  if (IsVisible() != was_visible)
    ArrangeSelf();
}

void ScrollBar::SetEnabled(bool enabled) {
  if (enabled != enabled_) {
    enabled_ = enabled;
    state_ = enabled ? kControlStateNormal : kControlStateDisabled;
    if (enabled)
      hot_alpha_ = 0;
    Invalidate();
  }
  SetPartStates(enabled ? kControlStateNormal : kControlStateDisabled);
}

void ScrollBar::SetPartStates(ControlStateType state) {
  button1_state_ = state;
  button2_state_ = state;
  thumb_state_ = state;
}

void ScrollBar::SetFocus() {
  if (owner_) {
    owner_->SetFocus();
    return;
  }
  if (!IsNoFocus() && window_)
    window_->SetFocus(this);
}

bool ScrollBar::MouseEnter(EventArgs& args) {
  if (Control::MouseEnter(args))
    SetPartStates(kControlStateHot);
  return true;
}

bool ScrollBar::MouseLeave(EventArgs& args) {
  if (Control::MouseLeave(args))
    SetPartStates(kControlStateNormal);
  return true;
}

void ScrollBar::ClearImageCache() {
  Control::ClearImageCache();
  for (StateImage* images :
       {&background_images_, &button1_images_, &button2_images_, &thumb_images_, &rail_images_})
    images->ClearCache();
}

}  // namespace ui
