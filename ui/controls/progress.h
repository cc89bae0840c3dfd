#pragma once

// A label that shows a value between a minimum and a maximum as the filled part of its
// rectangle: a colour, a fore image stretched or cut to that part, or both, with the text on top.
// Made by the skin builder ("Progress"); the windows drive its value. The value is kept as set
// and brought into range when painted. Lives on the UI thread.

#include <string>

#include "ui/controls/label.h"
#include "ui/framework/image.h"

namespace ui {

class Progress : public LabelTemplate<Control> {
 public:
  Progress();

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void ClearImageCache() override;

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal);
  bool IsStretchForeImage() const { return stretch_fore_; }
  void SetStretchForeImage(bool stretch);
  int GetMinValue() const { return min_; }
  void SetMinValue(int min);
  int GetMaxValue() const { return max_; }
  void SetMaxValue(int max);
  double GetValue() const { return value_; }
  void SetValue(double value);
  void SetProgressImage(const std::wstring& text);
  const Image& GetProgressImage() const { return progress_image_; }
  void SetProgressColor(const std::wstring& name);
  const std::wstring& GetProgressColor() const { return progress_colour_; }

  // The filled part, relative to the control's top-left corner.
  virtual RECT GetProgressPos();

 protected:
  // The bk colour and bk image are the background; there are no state images.
  void PaintStateImages(IRenderContext* context) override;

  // Makes the range non-empty and puts the value inside it, keeping the corrections.
  void BringIntoRange();
  // (value - min) / (max - min), from 0 to 1 once the value is in range; never NaN.
  double Fraction() const;

  bool horizontal_ = true;
  bool stretch_fore_ = true;
  int max_ = 100;
  int min_ = 0;
  double value_ = 0;
  Image progress_image_;
  std::wstring progress_colour_;

 private:
  void PaintProgressColour(IRenderContext* context, const RECT& filled);
  void PaintProgressImage(IRenderContext* context, const RECT& filled);
};

}  // namespace ui
