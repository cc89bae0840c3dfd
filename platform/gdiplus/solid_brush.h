/*
 * Adds a Color to Brush and reports itself as BrushTypeSolidColor, the type Pen::GetColor checks
 * for before it casts a Brush to this class.
 */
#pragma once

// A brush of one colour.

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/color.h"

namespace Gdiplus {

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), color_(color) {}

  Brush* Clone() const override;
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);

  cairo_pattern_t* NewPattern(const gdiplus_internal::PatternOptions& options) const override;

 private:
  Color color_;
};

}  // namespace Gdiplus
