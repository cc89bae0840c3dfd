/*
 * Implements the one-colour brush: copying it, reading or replacing its colour, and building a new
 * Cairo pattern on each NewPattern call.
 */
#include "platform/gdiplus/solid_brush.h"

#include <cairo.h>

#include <new>

namespace Gdiplus {

Brush* SolidBrush::Clone() const {
  auto* clone = new (std::nothrow) SolidBrush(color_);
  if (!clone)
    SetStatus(OutOfMemory);
  return clone;
}

Status SolidBrush::GetColor(Color* color) const {
  if (!color)
    return SetStatus(InvalidParameter);
  *color = color_;
  return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
  color_ = color;
  return Ok;
}

// Cairo expects channels from 0 to 1 that are not premultiplied. The options make no difference to
// a plain colour.
cairo_pattern_t* SolidBrush::NewPattern(const gdiplus_internal::PatternOptions&) const {
  return cairo_pattern_create_rgba(color_.GetRed() / 255.0, color_.GetGreen() / 255.0,
                                   color_.GetBlue() / 255.0, color_.GetAlpha() / 255.0);
}

}  // namespace Gdiplus
