#pragma once

// The skinnable scroll bar: two arrow buttons, a rail with a thumb and a grip, each drawn from
// per-state images. Owned by a scrollable box it forwards its clicks and thumb drag to the box;
// without an owner it keeps and changes its own position. Lives on the UI thread.

#include <cstdint>
#include <string>

#include "base/weak_callback.h"
#include "ui/framework/control.h"

namespace ui {

class ScrollableBox;

class ScrollBar : public Control {
 public:
  ScrollBar();

  void SetScrollRange(int64_t range);
  void SetScrollPos(int64_t position);
  int64_t GetScrollPos() const { return position_; }
  int64_t GetScrollRange() const { return range_; }
  void SetOwner(ScrollableBox* owner) { owner_ = owner; }
  bool IsHorizontal() const { return horizontal_; }
  ControlStateType GetThumbState() const { return thumb_state_; }
  bool IsAutoHide() const { return auto_hide_; }
  RECT GetThumbRect() const { return thumb_rect_; }
  RECT GetButton1Rect() const { return button1_rect_; }
  RECT GetButton2Rect() const { return button2_rect_; }

  void SetPos(RECT rect) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetFocus() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(IRenderContext* context, const RECT& paint_rect) override;
  void ClearImageCache() override;
  bool HasHotState() override { return true; }

 protected:
  bool HandleEvent(EventArgs& args) override;
  bool MouseEnter(EventArgs& args) override;
  bool MouseLeave(EventArgs& args) override;
  bool ButtonUp(EventArgs& args) override;

 private:
  int Thickness() const;
  int Length() const;
  void Replace() { SetPos(GetPos()); }
  void SetHorizontal(bool horizontal);
  void LayOutParts(const RECT& rect);
  void SetPartStates(ControlStateType state);
  bool SetPartImage(const std::wstring& name, const std::wstring& value);
  void Press(POINT point);
  void Release(POINT point);
  void DragStep(POINT point);
  void RepeatStep();
  // One line back (-1) or forward (+1), as a button does.
  void StepLine(int direction);
  // One page back (-1) or forward (+1), as the rail does.
  void StepPage(int direction);
  // -1 before the thumb, +1 behind it, 0 on it.
  int SideOfThumb(POINT point) const;
  void PaintPart(IRenderContext* context,
                 StateImage& images,
                 ControlStateType state,
                 const RECT& rect,
                 bool normal_looks_hot);
  void PaintGrip(IRenderContext* context);
  bool DrawPart(IRenderContext* context,
                StateImage& images,
                ControlStateType state,
                const RECT& rect);

  bool horizontal_ = false;
  bool show_button1_ = true;
  bool show_button2_ = true;
  bool auto_hide_ = true;
  int64_t range_ = 100;
  int64_t position_ = 0;
  int line_size_ = 8;
  int thumb_min_length_ = 30;
  int64_t drag_start_position_ = 0;
  int64_t drag_offset_ = 0;
  int repeat_ticks_ = 0;
  ScrollableBox* owner_ = nullptr;
  POINT drag_start_point_ = {0, 0};
  RECT button1_rect_ = {0, 0, 0, 0};
  RECT button2_rect_ = {0, 0, 0, 0};
  RECT thumb_rect_ = {0, 0, 0, 0};
  ControlStateType button1_state_ = kControlStateNormal;
  ControlStateType button2_state_ = kControlStateNormal;
  ControlStateType thumb_state_ = kControlStateNormal;
  StateImage background_images_;
  StateImage button1_images_;
  StateImage button2_images_;
  StateImage thumb_images_;
  StateImage rail_images_;
  tbase::WeakCallbackFlag repeat_flag_;
};

}  // namespace ui
