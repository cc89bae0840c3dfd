/*
 * Keeps the settings of a stroke and applies them to a cairo_t in ConfigureStroke. The setters
 * check a value first and keep the old one when they refuse it. Failures pass through SetStatus
 * into last_status_, where they stay until GetLastStatus reads them. ConfigureStroke does not set
 * the source, which the caller takes from brush(). Its width depends on cr's matrix, so the matrix
 * must be in place beforehand and stay the same until the stroke is drawn.
 */
#include "platform/gdiplus/pen.h"

#include <cairo.h>

#include <cmath>
#include <new>
#include <vector>

#include "platform/gdiplus/solid_brush.h"

namespace Gdiplus {
namespace {

constexpr double kMiterLimit = 10;

// Refuses NaN and infinity as well as negative widths; 0 is valid.
bool IsWidth(REAL width) {
  return std::isfinite(width) && width >= 0;
}

// The enumerators form two runs with a gap between them, so one range check would let undefined
// values through.
bool IsLineCap(LineCap cap) {
  return (cap >= LineCapFlat && cap <= LineCapTriangle) ||
         (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor);
}

bool IsDashCap(DashCap cap) {
  return cap == DashCapFlat || cap == DashCapRound || cap == DashCapTriangle;
}

// Triangles and the anchors not named here end up as butt caps.
cairo_line_cap_t CairoCap(LineCap cap) {
  switch (cap) {
    case LineCapSquare:
    case LineCapSquareAnchor:
      return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound:
    case LineCapRoundAnchor:
      return CAIRO_LINE_CAP_ROUND;
    default:
      return CAIRO_LINE_CAP_BUTT;
  }
}

// LineJoinMiterClipped is drawn as a plain mitre, which Cairo turns into a bevel past kMiterLimit.
cairo_line_join_t CairoJoin(LineJoin join) {
  switch (join) {
    case LineJoinBevel:
      return CAIRO_LINE_JOIN_BEVEL;
    case LineJoinRound:
      return CAIRO_LINE_JOIN_ROUND;
    default:
      return CAIRO_LINE_JOIN_MITER;
  }
}

// In pen widths, as GDI+ measures its dashes.
std::vector<double> DashesOf(DashStyle style) {
  // Drawn and skipped lengths in turn. An empty list means a solid line, which is also what
  // DashStyleCustom gets.
  switch (style) {
    case DashStyleDash:
      return {3, 1};
    case DashStyleDot:
      return {1, 1};
    case DashStyleDashDot:
      return {3, 1, 1, 1};
    case DashStyleDashDotDot:
      return {3, 1, 1, 1, 1, 1};
    default:
      return {};
  }
}

// The width that draws at least one device pixel under cr's matrix.
double StrokeWidth(cairo_t* cr, double width) {
  // Measures the pen along the user x axis only. At a scale of 0.25 a width of 8 covers 2 device
  // pixels and is kept; a width of 2 covers 0.5, so the result is 1 / 0.25 = 4, exactly one device
  // pixel.
  double device_x = width;
  double device_y = 0;
  cairo_user_to_device_distance(cr, &device_x, &device_y);
  double device_width = std::hypot(device_x, device_y);
  if (device_width >= 1)
    return width;
  double unit_x = 1;
  double unit_y = 0;
  cairo_device_to_user_distance(cr, &unit_x, &unit_y);
  return std::hypot(unit_x, unit_y);
}

}  // namespace

Pen::Pen(const Color& color, REAL width) : brush_(new (std::nothrow) SolidBrush(color)) {
  if (!brush_)
    SetStatus(OutOfMemory);
  // A refused width leaves the default of 1 and records InvalidParameter.
  SetWidth(width);
}

Pen::Pen(const Brush* brush, REAL width) {
  if (!brush) {
    SetStatus(InvalidParameter);
    return;
  }
  brush_.reset(brush->Clone());
  if (!brush_)
    SetStatus(OutOfMemory);
  SetWidth(width);
}

Pen::~Pen() = default;

// The copy has its own brush and starts with a status of Ok, since last_status_ is not carried
// over.
Pen* Pen::Clone() const {
  auto* clone = new (std::nothrow) Pen;
  if (!clone) {
    SetStatus(OutOfMemory);
    return nullptr;
  }
  if (brush_)
    clone->brush_.reset(brush_->Clone());
  clone->width_ = width_;
  clone->start_cap_ = start_cap_;
  clone->end_cap_ = end_cap_;
  clone->dash_cap_ = dash_cap_;
  clone->line_join_ = line_join_;
  clone->dash_style_ = dash_style_;
  return clone;
}

Status Pen::SetWidth(REAL width) {
  if (!IsWidth(width))
    return SetStatus(InvalidParameter);
  width_ = width;
  return Ok;
}

Status Pen::SetColor(const Color& color) {
  // Made before the old brush is released, so a failed allocation leaves the pen as it was.
  auto* solid = new (std::nothrow) SolidBrush(color);
  if (!solid)
    return SetStatus(OutOfMemory);
  brush_.reset(solid);
  return Ok;
}

Status Pen::GetColor(Color* color) const {
  if (!color || !brush_)
    return SetStatus(InvalidParameter);
  // This check is what makes the cast below valid.
  if (brush_->GetType() != BrushTypeSolidColor)
    return SetStatus(WrongState);
  return static_cast<const SolidBrush&>(*brush_).GetColor(color);
}

Status Pen::SetStartCap(LineCap start_cap) {
  if (!IsLineCap(start_cap))
    return SetStatus(InvalidParameter);
  start_cap_ = start_cap;
  return Ok;
}

Status Pen::SetEndCap(LineCap end_cap) {
  if (!IsLineCap(end_cap))
    return SetStatus(InvalidParameter);
  end_cap_ = end_cap;
  return Ok;
}

Status Pen::SetDashCap(DashCap dash_cap) {
  if (!IsDashCap(dash_cap))
    return SetStatus(InvalidParameter);
  dash_cap_ = dash_cap;
  return Ok;
}

Status Pen::SetLineJoin(LineJoin line_join) {
  if (line_join < LineJoinMiter || line_join > LineJoinMiterClipped)
    return SetStatus(InvalidParameter);
  line_join_ = line_join;
  return Ok;
}

Status Pen::SetDashStyle(DashStyle dash_style) {
  if (dash_style < DashStyleSolid || dash_style > DashStyleCustom)
    return SetStatus(InvalidParameter);
  dash_style_ = dash_style;
  return Ok;
}

Status Pen::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

void Pen::ConfigureStroke(cairo_t* cr) const {
  double width = StrokeWidth(cr, width_);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CairoJoin(line_join_));
  cairo_set_miter_limit(cr, kMiterLimit);
  std::vector<double> dashes = DashesOf(dash_style_);
  if (dashes.empty()) {
    cairo_set_line_cap(cr, CairoCap(start_cap_));
    // Clears any dash pattern an earlier stroke left on cr.
    cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  // Cairo wants dashes in user units: a width of 2 turns {3, 1} into {6, 2}. The widened width is
  // used, not width_, because a pen of width 0 would give all-zero dashes, which Cairo treats as
  // an error.
  for (double& dash : dashes)
    dash *= width;
  cairo_set_line_cap(cr, dash_cap_ == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
}

// Ok does not erase an earlier failure. Const, so that Clone and the getters can report through
// the mutable last_status_.
Status Pen::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

}  // namespace Gdiplus
