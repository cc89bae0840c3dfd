/*
 * Turns an image's active frame into a Cairo pattern that repeats, mirrors or shows once. The
 * constructor settles which pixels the brush holds, and a clone shares that frame instead of
 * copying it. NewPattern builds a new pattern on each call from the frame, the wrap mode and the
 * options, so a changed wrap mode shows only in patterns made afterwards. Without a frame it
 * returns null.
 */
#include "platform/gdiplus/texture_brush.h"

#include <cairo.h>

#include <new>

#include "platform/gdiplus/cairo_mapping.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/image_frame.h"

namespace Gdiplus {
namespace {

bool IsWrapMode(WrapMode mode) {
  return mode >= WrapModeTile && mode <= WrapModeClamp;
}

cairo_extend_t CairoExtend(WrapMode mode) {
  switch (mode) {
    case WrapModeTile:
      return CAIRO_EXTEND_REPEAT;
    case WrapModeClamp:
      return CAIRO_EXTEND_NONE;
    default:
      return CAIRO_EXTEND_REFLECT;
  }
}

}  // namespace

TextureBrush::TextureBrush(Image* image, WrapMode wrap_mode) : Brush(BrushTypeTextureFill) {
  std::shared_ptr<gdiplus_internal::ImageFrame> frame = image ? image->ActiveFrame() : nullptr;
  if (!frame || !IsWrapMode(wrap_mode)) {
    SetStatus(InvalidParameter);
    return;
  }
  // Pixels a Graphics is drawing into would change under the brush.
  frame_ = frame->drawers > 0 ? frame->Copy() : frame;
  wrap_mode_ = wrap_mode;
  if (!frame_)
    SetStatus(OutOfMemory);
}

Brush* TextureBrush::Clone() const {
  auto* clone = new (std::nothrow) TextureBrush;
  if (!clone) {
    SetStatus(OutOfMemory);
    return nullptr;
  }
  clone->frame_ = frame_;
  clone->wrap_mode_ = wrap_mode_;
  return clone;
}

Status TextureBrush::SetWrapMode(WrapMode wrap_mode) {
  if (!IsWrapMode(wrap_mode))
    return SetStatus(InvalidParameter);
  wrap_mode_ = wrap_mode;
  return Ok;
}

cairo_pattern_t* TextureBrush::NewPattern(const gdiplus_internal::PatternOptions& options) const {
  if (!frame_)
    return nullptr;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(frame_->surface());
  cairo_pattern_set_extend(pattern, CairoExtend(wrap_mode_));
  cairo_pattern_set_filter(pattern, gdiplus_internal::CairoFilter(options.interpolation_mode));
  double offset = gdiplus_internal::PixelOffset(options.pixel_offset_mode);
  cairo_matrix_t world_to_pixels;
  cairo_matrix_init_translate(&world_to_pixels, offset, offset);
  // A pattern's matrix maps world points to image pixels, not the reverse. With an offset of 0.5,
  // world (0, 0) samples (0.5, 0.5), the middle of the first pixel.
  cairo_pattern_set_matrix(pattern, &world_to_pixels);
  return pattern;
}

}  // namespace Gdiplus
