#pragma once

// A brush that tiles an image's active frame from the world origin, the frame's pixel (0, 0)
// centred on world point (0, 0) as pixels are. The brush keeps the pixels as they were when it
// was made; the image may go at once.

#include <memory>

#include "platform/gdiplus/brush.h"

namespace gdiplus_internal {
class ImageFrame;
}  // namespace gdiplus_internal

namespace Gdiplus {

class Image;

class TextureBrush : public Brush {
 public:
  // The flipping modes mirror on both axes, as Cairo can; clamp draws the image once.
  explicit TextureBrush(Image* image, WrapMode wrap_mode = WrapModeTile);

  Brush* Clone() const override;
  Status SetWrapMode(WrapMode wrap_mode);
  WrapMode GetWrapMode() const { return wrap_mode_; }

  cairo_pattern_t* NewPattern(const gdiplus_internal::PatternOptions& options) const override;

 private:
  TextureBrush() : Brush(BrushTypeTextureFill) {}

  std::shared_ptr<gdiplus_internal::ImageFrame> frame_;
  WrapMode wrap_mode_ = WrapModeTile;
};

}  // namespace Gdiplus
