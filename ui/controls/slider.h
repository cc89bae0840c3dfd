#pragma once

// A progress bar with a draggable thumb: the player drags the thumb, clicks on the track or turns
// the wheel, and the slider raises kEventValueChange after each release and each wheel notch.
// The filled part reaches the middle of the thumb. Made by the skin builder ("Slider"). The value
// is neither rounded to the step nor clamped; the paint brings it into range. Lives on the UI
// thread.

#include <string>

#include "ui/controls/progress.h"
#include "ui/framework/image.h"
#include "ui/framework/state_image.h"

namespace ui {

class Slider : public Progress {
 public:
  Slider() = default;

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void ClearImageCache() override;
  // The filled part of the rectangle being painted, reaching the thumb's middle.
  RECT GetProgressPos() override;

  // In window coordinates, on the control's full rectangle.
  RECT GetThumbRect() const;
  // States outside normal..disabled are ignored.
  void SetThumbStateImage(ControlStateType state, const std::wstring& text);
  const Image& GetThumbStateImage(ControlStateType state) const;
  // The value a pointer at this window point stands for; scrolled boxes are allowed for.
  double ValueFromPoint(POINT point) const;

  int GetChangeStep() const { return step_; }
  void SetChangeStep(int step) { step_ = step; }
  SIZE GetThumbSize() const { return thumb_size_; }
  void SetThumbSize(SIZE size) { thumb_size_ = size; }
  RECT GetProgressBarPadding() const { return progress_bar_padding_; }
  void SetProgressBarPadding(RECT padding);

 protected:
  bool HandleEvent(EventArgs& args) override;
  void PaintStateImages(IRenderContext* context) override;

 private:
  static constexpr int kThumbStates = 4;

  POINT Scrolled(POINT point) const;
  void Press(POINT point);
  void Release(POINT point);
  void TurnWheel(WPARAM delta);
  void PaintThumb(IRenderContext* context);

  int step_ = 1;
  SIZE thumb_size_ = {10, 10};
  Image thumb_images_[kThumbStates];
  RECT progress_bar_padding_ = {0, 0, 0, 0};
};

}  // namespace ui
