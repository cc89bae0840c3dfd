/*
 * Turns two colours, a direction and an optional blend into a Cairo linear gradient. The
 * constructor judges the rectangle and mode once and keeps the verdict in valid_, which NewPattern
 * consults before it divides by the rectangle's sides. NewPattern lays the gradient out in a unit
 * square, lets AddStops colour it, and attaches the matrix that fits the square to the rectangle.
 * Each call builds a new pattern from the current settings.
 */
#include "platform/gdiplus/linear_gradient_brush.h"

#include <cairo.h>

#include <new>

#include "platform/gdiplus/argument_checks.h"

namespace Gdiplus {
namespace {

using gdiplus_internal::AllFinite;

// Of the gradient's length: well within one colour step.
constexpr double kStartShift = 1.0 / 4096;

// The gradient's start and end in the rectangle's unit square.
struct Axis {
  double x0, y0, x1, y1;
};

// Working in the unit square is what puts the other corners halfway on a diagonal: for (0,0) to
// (1,1), the corner (1,0) projects to 0.5, and stretching the square to any rectangle keeps that.
// The default case serves the horizontal mode, as the constructor marks unknown modes invalid.
Axis AxisOf(LinearGradientMode mode) {
  switch (mode) {
    case LinearGradientModeVertical:
      return {0, 0, 0, 1};
    case LinearGradientModeForwardDiagonal:
      return {0, 0, 1, 1};
    case LinearGradientModeBackwardDiagonal:
      return {1, 0, 0, 1};
    default:
      return {0, 0, 1, 0};
  }
}

// The difference is taken as int, so it may be negative: from 200 to 100 at 0.25 gives 175, which
// becomes about 0.686 on Cairo's 0 to 1 scale.
double Mix(BYTE from, BYTE to, double factor) {
  return (from + (to - from) * factor) / 255.0;
}

// The count is tested before positions[count - 1] is read. The ends must be exactly 0 and 1; equal
// neighbouring positions are allowed and make a sharp change of colour.
bool IsBlend(const REAL* factors, const REAL* positions, INT count) {
  if (!factors || !positions || count < 2 || positions[0] != 0 || positions[count - 1] != 1)
    return false;
  for (INT at = 0; at < count; ++at) {
    if (!AllFinite({factors[at], positions[at]}) || factors[at] < 0 || factors[at] > 1)
      return false;
    if (at > 0 && positions[at] < positions[at - 1])
      return false;
  }
  return true;
}

}  // namespace

LinearGradientBrush::LinearGradientBrush(const RectF& rect,
                                         const Color& color1,
                                         const Color& color2,
                                         LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient), rect_(rect), color1_(color1), color2_(color2), mode_(mode) {
  // Negative sides pass: the gradient then starts at rect.X and runs towards smaller x, or
  // likewise for y. Only zero is ruled out, because NewPattern divides by both sides.
  valid_ = AllFinite({rect.X, rect.Y, rect.Width, rect.Height}) && rect.Width != 0 &&
           rect.Height != 0 && mode >= LinearGradientModeHorizontal &&
           mode <= LinearGradientModeBackwardDiagonal;
  if (!valid_)
    SetStatus(InvalidParameter);
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect,
                                         const Color& color1,
                                         const Color& color2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(static_cast<REAL>(rect.X),
                                static_cast<REAL>(rect.Y),
                                static_cast<REAL>(rect.Width),
                                static_cast<REAL>(rect.Height)),
                          color1,
                          color2,
                          mode) {}

// The private constructor leaves valid_ false, so it has to be copied along with the rest; a clone
// of an invalid brush is invalid too. A new field must be added here or clones lose it.
Brush* LinearGradientBrush::Clone() const {
  auto* clone = new (std::nothrow) LinearGradientBrush;
  if (!clone) {
    SetStatus(OutOfMemory);
    return nullptr;
  }
  clone->valid_ = valid_;
  clone->rect_ = rect_;
  clone->color1_ = color1_;
  clone->color2_ = color2_;
  clone->mode_ = mode_;
  clone->wrap_mode_ = wrap_mode_;
  clone->blend_ = blend_;
  return clone;
}

Status LinearGradientBrush::SetWrapMode(WrapMode wrap_mode) {
  if (wrap_mode < WrapModeTile || wrap_mode > WrapModeTileFlipXY)
    return SetStatus(InvalidParameter);
  wrap_mode_ = wrap_mode;
  return Ok;
}

// The input is checked in full before the old blend is cleared, so a refused call keeps the
// previous one.
Status LinearGradientBrush::SetBlend(const REAL* blend_factors,
                                     const REAL* blend_positions,
                                     INT count) {
  if (!IsBlend(blend_factors, blend_positions, count))
    return SetStatus(InvalidParameter);
  blend_.clear();
  for (INT at = 0; at < count; ++at)
    blend_.push_back({blend_positions[at], blend_factors[at]});
  return Ok;
}

cairo_pattern_t* LinearGradientBrush::NewPattern(const gdiplus_internal::PatternOptions&) const {
  if (!valid_)
    return nullptr;
  Axis axis = AxisOf(mode_);
  // Pixman finds the position along the gradient in fixed point: the start's pixel could land
  // a hair before the start and wrap around to the end colour. Moved on by a hair, it cannot.
  double shift_x = (axis.x1 - axis.x0) * kStartShift;
  // Both ends move by the same amount, so the gradient keeps its length and the rectangle's start
  // lies at position 1/4096. For the backward diagonal shift_x is negative and shift_y positive,
  // which still moves against the gradient's direction.
  double shift_y = (axis.y1 - axis.y0) * kStartShift;
  // The caller receives the pattern's reference and must destroy it.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(axis.x0 - shift_x, axis.y0 - shift_y,
                                                         axis.x1 - shift_x, axis.y1 - shift_y);
  AddStops(pattern);
  // The colour varies along one line only, so the three flip modes all come down to the same
  // reflection.
  cairo_pattern_set_extend(pattern,
                           wrap_mode_ == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
  // From world coordinates into the rectangle's unit square.
  cairo_matrix_t world_to_unit;
  // Cairo's pattern matrix maps from user space to the pattern, not the other way round. With X =
  // 10 and Width = 200, x = 110 becomes 110/200 - 10/200 = 0.5, the middle of the gradient.
  cairo_matrix_init(&world_to_unit, 1.0 / rect_.Width, 0, 0, 1.0 / rect_.Height,
                    -rect_.X / static_cast<double>(rect_.Width),
                    -rect_.Y / static_cast<double>(rect_.Height));
  cairo_pattern_set_matrix(pattern, &world_to_unit);
  return pattern;
}

void LinearGradientBrush::AddStops(cairo_pattern_t* pattern) const {
  // With no blend set, factors 0 and 1 at the two ends give a plain run from color1 to color2.
  std::vector<BlendStop> stops = blend_.empty() ? std::vector<BlendStop>{{0, 0}, {1, 1}} : blend_;
  for (const BlendStop& stop : stops) {
    cairo_pattern_add_color_stop_rgba(pattern, stop.position,
                                      Mix(color1_.GetRed(), color2_.GetRed(), stop.factor),
                                      Mix(color1_.GetGreen(), color2_.GetGreen(), stop.factor),
                                      Mix(color1_.GetBlue(), color2_.GetBlue(), stop.factor),
                                      Mix(color1_.GetAlpha(), color2_.GetAlpha(), stop.factor));
  }
}

}  // namespace Gdiplus
