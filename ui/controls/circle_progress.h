#pragma once

// A progress drawn as an arc: a full circle in the background colour and the value's arc from
// the top in the foreground colour or a gradient, with an optional indicator image that follows
// the end of the arc. Made by the skin builder ("CircleProgress"). Lives on the UI thread.

#include <memory>
#include <string>

#include "ui/controls/progress.h"

namespace Gdiplus {
class Graphics;
class Image;
class Pen;
}  // namespace Gdiplus

namespace ui {

class CircleProgress : public Progress {
 public:
  CircleProgress();
  ~CircleProgress() override;

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // The indicator image goes too; the next paint reads its file again.
  void ClearImageCache() override;

  // Loads the indicator from the file, or from below the resource paths; nothing for the name
  // already set.
  void SetIndicator(const std::wstring& name);
  bool HasIndicatorImage() const { return indicator_image_ != nullptr; }
  bool IsClockwise() const { return clockwise_; }
  void SetClockwise(bool clockwise);

 protected:
  void PaintStateImages(IRenderContext* context) override;

 private:
  struct ImageDeleter {
    void operator()(Gdiplus::Image* image) const;
  };
  struct Geometry;

  void LoadIndicator();
  // A colour word's ARGB from the colour table, stored in `argb`.
  void SetColourWord(DWORD& argb, const std::wstring& value);
  void PaintCircle(IRenderContext* context);
  Geometry Measure() const;
  void PaintArcs(Gdiplus::Graphics* graphics, const Geometry& geometry);
  void PaintIndicator(Gdiplus::Graphics* graphics, const Geometry& geometry);
  Gdiplus::Pen* NewValuePen(const Geometry& geometry) const;

  bool circular_ = true;
  bool clockwise_ = true;
  int circle_width_ = 1;
  DWORD background_argb_ = 0;
  DWORD foreground_argb_ = 0;
  DWORD gradient_argb_ = 0;
  std::wstring indicator_name_;
  std::unique_ptr<Gdiplus::Image, ImageDeleter> indicator_image_;
  bool indicator_reload_ = false;
};

}  // namespace ui
