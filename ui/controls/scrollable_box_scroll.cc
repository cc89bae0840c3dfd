/*
 * Changes the scroll position. Line, page, home, end and touch moves work out a target, and
 * SetScrollPos applies it: it clamps, moves the bars, refreshes the cached images, repaints and
 * raises the event. Animated line moves reach it step by step through line_player_. The slide to
 * the end works differently: the position jumps at once and a shrinking render offset makes the
 * drawing catch up.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/controls/scroll_bar.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/layout.h"

namespace ui {

namespace {

constexpr double kLineSlowDownFactor = -0.012;
constexpr double kLineSlowDownRatio = 0.5;
constexpr double kSlideSpeedUpRatio = 0.3;
constexpr double kSlideSpeedUpFactor = 0.003;
constexpr double kSlideSlowDownRatio = 0.7;
constexpr int kSlideMaxMilliseconds = 650;

// Positions are 64-bit here while SIZE holds LONG; one that is too large sticks at the limit
// instead of wrapping round to a negative.
LONG ToLong(int64_t value) {
  return static_cast<LONG>(std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(),
                                               std::numeric_limits<LONG>::max()));
}

int64_t PositionOf(const ScrollBar* bar) {
  return bar && bar->GetScrollRange() > 0 ? bar->GetScrollPos() : 0;
}

// Moves the bar to the target clamped to its range; true when it moved.
bool MoveBar(ScrollBar* bar, int64_t target) {
  if (!bar || bar->GetScrollRange() <= 0 || target == bar->GetScrollPos())
    return false;
  int64_t old_position = bar->GetScrollPos();
  bar->SetScrollPos(target);
  // The bar may clamp the target, so comparing before and after is what tells a real move: at 200
  // of 200, a target of 250 changes nothing and gives false.
  return bar->GetScrollPos() != old_position;
}

}  // namespace

SIZE ScrollableBox::GetScrollPos() const {
  return {ToLong(PositionOf(horizontal_bar_.get())), ToLong(PositionOf(vertical_bar_.get()))};
}

SIZE ScrollableBox::GetScrollRange() const {
  return {ToLong(horizontal_bar_ ? horizontal_bar_->GetScrollRange() : 0),
          ToLong(vertical_bar_ ? vertical_bar_->GetScrollRange() : 0)};
}

void ScrollableBox::SetScrollPos(SIZE position) {
  int64_t vertical_range = vertical_bar_ ? vertical_bar_->GetScrollRange() : 0;
  int64_t y = position.cy;
  // A target past either end ends any running line animation there.
  if (y < 0 || y > vertical_range) {
    y = std::clamp<int64_t>(y, 0, vertical_range);
    line_player_.Release();
  }
  int64_t old_y = PositionOf(vertical_bar_.get());
  bool moved = MoveBar(vertical_bar_.get(), y);
  // MoveBar has to stand left of the ||; the other way round, a vertical move would skip the
  // horizontal bar.
  moved = MoveBar(horizontal_bar_.get(), position.cx) || moved;
  if (!moved)
    return;
  // Items are visited first to last when the position grows downwards, otherwise last to first.
  RefreshCachedImages(PositionOf(vertical_bar_.get()) > old_y);
  Invalidate();
  // Muting holds back only the event; the bars, the images and the repaint are already dealt with.
  if (window_ && !scroll_mute_)
    SendEvent(kEventScrollChange);
}

void ScrollableBox::SetScrollPosY(int y) {
  SetScrollPos({GetScrollPos().cx, y});
}

void ScrollableBox::SetScrollPosX(int x) {
  SetScrollPos({x, GetScrollPos().cy});
}

int ScrollableBox::LineTarget(int current, int distance) const {
  if (!line_player_.IsPlaying())
    return current + distance;
  int end = line_player_.GetEndValue();
  // Still heading the same way: the running target moves on, so quick steps add up.
  bool same_way = distance > 0 ? end >= current : current > end;
  // At position 100 with a running target of 130, another 30 down gives 160. A step of 30 up from
  // 110 turns round at once and gives 80, not 100. The result may lie outside the range, which
  // SetScrollPos deals with as the steps arrive.
  return same_way ? end + distance : current + distance;
}

void ScrollableBox::PlayLineScroll(int start, int end, bool vertical) {
  line_player_.SetStartValue(start);
  line_player_.SetEndValue(end);
  line_player_.SetSpeedUpRatio(0);
  line_player_.SetSlowDownFactor(kLineSlowDownFactor);
  line_player_.SetSlowDownRatio(kLineSlowDownRatio);
  line_player_.SetTotalMilliseconds(-1);
  // Steps go through the ordinary setters, so each one clamps, repaints and raises the event like
  // a direct scroll. A step past a vertical end also releases this player.
  if (vertical) {
    line_player_.SetStepCallback(ToWeakCallback([this](int value) { SetScrollPosY(value); }));
    line_player_.SetCompleteCallback(ToWeakCallback([this] { ResetScrollMuteA(); }));
  } else {
    line_player_.SetStepCallback(ToWeakCallback([this](int value) { SetScrollPosX(value); }));
    line_player_.SetCompleteCallback(ToWeakCallback([this] { ResetScrollMuteB(); }));
  }
  line_player_.StartPlay();
}

void ScrollableBox::LineUp(int distance, bool animate) {
  // The unit has to be put in before any arithmetic: a raw -1 would move one pixel the wrong way.
  if (distance == -1)
    distance = vertical_unit_;
  SIZE position = GetScrollPos();
  if (position.cy < 1)
    return;
  if (!animate) {
    SetScrollPos({position.cx, std::max<LONG>(position.cy - distance, 0)});
    return;
  }
  PlayLineScroll(position.cy, LineTarget(position.cy, -distance), true);
}

void ScrollableBox::LineDown(int distance, bool animate) {
  if (distance == -1)
    distance = vertical_unit_;
  SIZE position = GetScrollPos();
  if (position.cy >= GetScrollRange().cy)
    return;
  if (!animate) {
    SetScrollPos({position.cx, position.cy + distance});
    return;
  }
  PlayLineScroll(position.cy, LineTarget(position.cy, distance), true);
}

void ScrollableBox::LineLeft(int distance, bool animate) {
  if (distance == -1)
    distance = horizontal_unit_;
  SIZE position = GetScrollPos();
  if (position.cx < 1)
    return;
  if (!animate) {
    SetScrollPos({std::max<LONG>(position.cx - distance, 0), position.cy});
    return;
  }
  PlayLineScroll(position.cx, LineTarget(position.cx, -distance), false);
}

void ScrollableBox::LineRight(int distance, bool animate) {
  if (distance == -1)
    distance = horizontal_unit_;
  SIZE position = GetScrollPos();
  if (position.cx >= GetScrollRange().cx)
    return;
  if (!animate) {
    SetScrollPos({position.cx + distance, position.cy});
    return;
  }
  PlayLineScroll(position.cx, LineTarget(position.cx, distance), false);
}

int ScrollableBox::PageHeight() const {
  RECT padding = layout_->GetPadding();
  int height = position_.bottom - position_.top - padding.top - padding.bottom;
  // A horizontal bar takes its height off the page: 300 px with padding 10 and 10 and a bar of 12
  // leave 268. HasHorizontalScrollRange must be true only when the bar exists.
  if (HasHorizontalScrollRange())
    height -= horizontal_bar_->GetFixedHeight();
  return height;
}

int ScrollableBox::PageWidth() const {
  RECT padding = layout_->GetPadding();
  return position_.right - position_.left - padding.left - padding.right;
}

void ScrollableBox::PageUp() {
  SIZE position = GetScrollPos();
  // Near the top this goes below zero, and SetScrollPos brings it back to 0.
  SetScrollPos({position.cx, position.cy - PageHeight()});
}

void ScrollableBox::PageDown() {
  SIZE position = GetScrollPos();
  SetScrollPos({position.cx, position.cy + PageHeight()});
}

void ScrollableBox::PageLeft() {
  SIZE position = GetScrollPos();
  SetScrollPos({position.cx - PageWidth(), position.cy});
}

void ScrollableBox::PageRight() {
  SIZE position = GetScrollPos();
  SetScrollPos({position.cx + PageWidth(), position.cy});
}

void ScrollableBox::HomeUp() {
  SetScrollPos({GetScrollPos().cx, 0});
}

void ScrollableBox::HomeLeft() {
  SetScrollPos({0, GetScrollPos().cy});
}

void ScrollableBox::EndRight() {
  SetScrollPos({GetScrollRange().cx, GetScrollPos().cy});
}

void ScrollableBox::EndDown(bool arrange, bool animate) {
  if (arrange)
    ArrangeContent(GetPos());
  SIZE position = GetScrollPos();
  LONG range = GetScrollRange().cy;
  // At 300 of 500 the distance is 200, so the slide starts at -200 and first shows what position
  // 300 showed. Subtracting the current offset lets a running slide go on from where it is: at 500
  // with an offset of -50, the new one starts at -50 again.
  int distance = range - position.cy - GetRenderOffset().y;
  if (animate && HasVerticalScrollRange() && distance > 0)
    PlayRenderOffsetAnimation(-distance);
  SetScrollPos({position.cx, range});
}

void ScrollableBox::PlayRenderOffsetAnimation(int offset) {
  render_offset_player_.SetStartValue(offset);
  render_offset_player_.SetEndValue(0);
  render_offset_player_.SetSpeedUpRatio(kSlideSpeedUpRatio);
  render_offset_player_.SetSpeedUpFactor(kSlideSpeedUpFactor);
  render_offset_player_.SetSlowDownRatio(kSlideSlowDownRatio);
  render_offset_player_.SetTotalMilliseconds(-1);
  render_offset_player_.SetMaxTotalMilliseconds(kSlideMaxMilliseconds);
  render_offset_player_.SetStepCallback(
      ToWeakCallback([this](int value) { SetRenderOffsetY(value); }));
  render_offset_player_.StartPlay();
}

void ScrollableBox::TouchUp(int distance) {
  SIZE position = GetScrollPos();
  if (position.cy < 1)
    return;
  // A drag of 25 from position 10 asks for -15, which SetScrollPos turns into 0 while ending a
  // running line animation.
  SetScrollPos({position.cx, position.cy - distance});
}

void ScrollableBox::TouchDown(int distance) {
  SIZE position = GetScrollPos();
  if (position.cy >= GetScrollRange().cy)
    return;
  SetScrollPos({position.cx, position.cy + distance});
}

}  // namespace ui
