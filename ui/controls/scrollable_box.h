#pragma once

// The box whose content can be larger than itself: owns up to one scroll bar per axis, which
// hold the scroll positions, lays its items out in content coordinates and paints them shifted
// by the position. Scrolls by line (animated), page, home and end, by wheel, keys and touch
// drag. The base of the list boxes and the rich edit. Lives on the UI thread.

#include <memory>
#include <vector>

#include "ui/framework/animation_player.h"
#include "ui/framework/box.h"
#include "ui/framework/scroll_position.h"

namespace ui {

class ScrollBar;

class ScrollableBox : public Box, public ScrollPosition {
 public:
  explicit ScrollableBox(Layout* layout);
  ~ScrollableBox() override;

  // ScrollPosition.
  bool HasVerticalScrollRange() const override;
  bool HasHorizontalScrollRange() const override;
  SIZE GetScrollPos() const override;

  virtual SIZE GetScrollRange() const;
  // Each axis clamped to its bar's range.
  virtual void SetScrollPos(SIZE position);
  virtual void SetScrollPosY(int y);
  virtual void ResetScrollMuteA() { scroll_mute_ = false; }
  virtual void SetScrollPosX(int x);
  virtual void ResetScrollMuteB() { scroll_mute_ = false; }
  // A distance of -1 means the axis' scroll unit.
  virtual void LineUp(int distance, bool animate);
  virtual void LineDown(int distance, bool animate);
  virtual void LineLeft(int distance, bool animate);
  virtual void LineRight(int distance, bool animate);
  virtual void PageUp();
  virtual void PageDown();
  virtual void HomeUp();
  virtual void EndDown(bool arrange, bool animate);
  virtual void PageLeft();
  virtual void PageRight();
  virtual void HomeLeft();
  virtual void EndRight();
  virtual void TouchUp(int distance);
  virtual void TouchDown(int distance);
  virtual void EnableScrollBar(bool vertical, bool horizontal);
  virtual ScrollBar* GetVerticalScrollBar() const { return vertical_bar_.get(); }
  virtual ScrollBar* GetHorizontalScrollBar() const { return horizontal_bar_.get(); }
  virtual void ProcessVScrollBar(RECT rect, int required_height);
  virtual void ProcessHScrollBar(RECT rect, int required_width);
  void ProcessScrollBar(ScrollBar& bar, int view, int required, RECT bar_rect);
  virtual void SetSpareFlag(bool value) { spare_flag_ = value; }
  virtual void SetWheelScrollEnabled(bool enabled) { wheel_scroll_ = enabled; }
  // Lays the items out in content coordinates; the size they need.
  virtual SIZE LayoutItems(RECT rect);

  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  void SetPos(RECT rect) override;
  void SetMouseEnabled(bool enabled) override;
  Control* FindControl(FindControlProc proc,
                       void* data,
                       UINT flags,
                       POINT offset = {0, 0}) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintChildren(IRenderContext* context, const RECT& paint_rect) override;
  void ClearImageCache() override;

  // While set, scrolling raises no scroll-change event; a line animation clears it at its end.
  void SetScrollMute(bool mute) { scroll_mute_ = mute; }
  void ArrangeContent(RECT rect);
  void RebuildItemOffsets();
  const std::vector<int>& GetItemOffsets() const { return item_offsets_; }
  // Attaches cached images to the items near the view and detaches them from the others.
  void RefreshCachedImages(bool forward = true);
  // The content is drawn `offset` px away and slides back to its place.
  void PlayRenderOffsetAnimation(int offset);

  int GetVerticalScrollUnit() const { return vertical_unit_; }
  int GetHorizontalScrollUnit() const { return horizontal_unit_; }
  bool IsHoldEnd() const { return hold_end_; }
  bool IsScrollBarFloat() const { return bars_float_; }
  RECT GetScrollBarPadding() const { return bar_padding_; }
  AnimationPlayer& GetLineScrollPlayer() { return line_player_; }

 protected:
  bool HandleEvent(EventArgs& args) override;
  bool MouseEnter(EventArgs& args) override;
  bool MouseLeave(EventArgs& args) override;

 private:
  bool IsUsable(const ScrollBar* bar) const;
  bool HandleKey(WPARAM key, bool vertical);
  void HandleWheel(int delta, bool vertical);
  bool HandleTouch(EventArgs& args);
  // Sets up and plays the line animation from `start` to `end` on one axis.
  void PlayLineScroll(int start, int end, bool vertical);
  // The end the line animation should head for when moving `distance` px from `current`.
  int LineTarget(int current, int distance) const;
  // Fades the auto-hiding bars that have a range in or out.
  void FadeAutoHiddenBars(bool visible);
  std::unique_ptr<ScrollBar> MakeBar(bool horizontal);
  int PageHeight() const;
  int PageWidth() const;

  std::unique_ptr<ScrollBar> vertical_bar_;
  std::unique_ptr<ScrollBar> horizontal_bar_;
  int vertical_unit_ = 30;
  int horizontal_unit_ = 30;
  bool re_entry_ = false;
  bool hold_end_ = false;
  bool bars_float_ = true;
  bool default_display_bar_ = true;
  RECT bar_padding_ = {0, 0, 0, 0};
  POINT last_touch_point_ = {-1, -1};
  AnimationPlayer line_player_;
  AnimationPlayer render_offset_player_;
  bool spare_flag_ = false;
  bool wheel_scroll_ = true;
  bool scroll_mute_ = false;
  std::vector<int> item_offsets_;
};

}  // namespace ui
