#pragma once

// A brush that runs from one colour to another across a rectangle, in the direction of a
// LinearGradientMode, and repeats beyond it as the wrap mode says. The diagonal modes run from
// corner to corner: the other two corners lie halfway. Colours are interpolated premultiplied, as
// Cairo does.

#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/color.h"

namespace Gdiplus {

class LinearGradientBrush : public Brush {
 public:
  // An empty or non-finite rectangle or an unknown mode makes a brush that fails with
  // InvalidParameter.
  LinearGradientBrush(const RectF& rect,
                      const Color& color1,
                      const Color& color2,
                      LinearGradientMode mode);
  LinearGradientBrush(const Rect& rect,
                      const Color& color1,
                      const Color& color2,
                      LinearGradientMode mode);

  Brush* Clone() const override;
  // Tile (the default) or one of the flips, which mirror; a gradient cannot clamp.
  Status SetWrapMode(WrapMode wrap_mode);
  WrapMode GetWrapMode() const { return wrap_mode_; }
  // At each position along the gradient (0 first, 1 last, never decreasing) the share of
  // color2 (0 to 1).
  Status SetBlend(const REAL* blend_factors, const REAL* blend_positions, INT count);

  cairo_pattern_t* NewPattern(const gdiplus_internal::PatternOptions& options) const override;

 private:
  struct BlendStop {
    double position;
    double factor;
  };

  LinearGradientBrush() : Brush(BrushTypeLinearGradient) {}
  void AddStops(cairo_pattern_t* pattern) const;

  bool valid_ = false;
  RectF rect_;
  Color color1_;
  Color color2_;
  LinearGradientMode mode_ = LinearGradientModeHorizontal;
  WrapMode wrap_mode_ = WrapModeTile;
  std::vector<BlendStop> blend_;
};

}  // namespace Gdiplus
