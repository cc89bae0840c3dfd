/*
 * Builds a path as two parallel arrays, points and type bytes, out of lines, Béziers, arcs and
 * curves. Shapes are turned into REAL points, checked, then reduced to a start point, lines and
 * cubic Béziers by a few private helpers that keep points_ and types_ the same length.
 * figure_open_ links the calls: while it is set, a new piece is joined to the last point by a
 * line, and once StartFigure or a close clears it, the next piece begins a figure of its own. Hit
 * tests replay the arrays into a Cairo context, while bounds are computed from the points
 * directly. Failures are kept in last_status_ until GetLastStatus reads them.
 */
#include "platform/gdiplus/graphics_path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "platform/gdiplus/argument_checks.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace Gdiplus {
namespace {

using gdiplus_internal::AllFinite;

// Used by the AddCurve overloads that take no tension.
constexpr double kDefaultTension = 0.5;
// The longest arc that AddArcSegments gives to one Bézier.
constexpr double kQuarterTurn = std::numbers::pi / 2;

PointF PointFOf(double x, double y) {
  return PointF(static_cast<REAL>(x), static_cast<REAL>(y));
}

// REAL is a float, so coordinates beyond 16,777,216 in size may be rounded here.
PointF PointFOf(const Point& point) {
  return PointF(static_cast<REAL>(point.X), static_cast<REAL>(point.Y));
}

RectF RectFOf(const Rect& rect) {
  return RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y), static_cast<REAL>(rect.Width),
               static_cast<REAL>(rect.Height));
}

// Reads the array without a null check, so callers test the pointer first. A count of zero or less
// answers true, which is why they test the count as well.
bool IsFinite(const PointF* points, INT count) {
  for (INT at = 0; at < count; ++at) {
    if (!AllFinite({points[at].X, points[at].Y}))
      return false;
  }
  return true;
}

bool IsFinite(const RectF& rect) {
  return AllFinite({rect.X, rect.Y, rect.Width, rect.Height});
}

// Callers check points and count beforehand, as nothing is checked here.
std::vector<PointF> PointFsOf(const Point* points, INT count) {
  std::vector<PointF> converted;
  for (INT at = 0; at < count; ++at)
    converted.push_back(PointFOf(points[at]));
  return converted;
}

// The parameter of the ellipse point that lies at the angle from the centre, in the same turn.
double ParameterOfAngle(double radians, double radius_x, double radius_y) {
  // On an ellipse the parameter differs from the angle unless the radii are equal. With radii 20
  // and 10, 45 degrees gives atan2(2, 1), about 63.4 degrees, and the point (8.94, 8.94), which
  // does lie on the 45 degree ray.
  double parameter = std::atan2(radius_x * std::sin(radians), radius_y * std::cos(radians));
  // atan2 answers within half a turn of zero, so whole turns are added back: for 270 degrees on a
  // circle it gives -90, and round(360 / 360) adds one turn. Without this, end - start in
  // AddArcSegments could have the wrong length or sign.
  return parameter +
         2 * std::numbers::pi * std::round((radians - parameter) / (2 * std::numbers::pi));
}

// Grows [low, high] to hold the cubic from p0 to p3 with controls p1 and p2 on one axis.
void IncludeCubic(double p0, double p1, double p2, double p3, double* low, double* high) {
  // low and high must hold real values on entry, since they are only widened.
  auto include = [&](double value) {
    *low = std::min(*low, value);
    *high = std::max(*high, value);
  };
  // The extremes lie at the ends or where the derivative is zero in between. For 0, 10, 10, 0 the
  // derivative vanishes at t = 0.5, where the value is 7.5, so the range is 0..7.5 although the
  // controls reach 10.
  include(p0);
  include(p3);
  // The derivative over 3 is a t^2 + b t + c.
  double a = -p0 + 3 * p1 - 3 * p2 + p3;
  double b = 2 * (p0 - 2 * p1 + p2);
  double c = p1 - p0;
  // Roots outside the open range 0..1 belong to the curve's extension, not to the drawn piece, and
  // the two ends are included already.
  auto include_at = [&](double t) {
    if (t <= 0 || t >= 1)
      return;
    double u = 1 - t;
    include(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  };
  // With no t^2 term the quadratic formula would divide by about zero, so the linear equation is
  // solved instead. When b vanishes too, the derivative is constant and there is no turning point
  // inside.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12)
      include_at(-c / b);
    return;
  }
  double discriminant = b * b - 4 * a * c;
  // No real root means the curve runs one way on this axis, so its ends suffice.
  if (discriminant < 0)
    return;
  double root = std::sqrt(discriminant);
  include_at((-b + root) / (2 * a));
  include_at((-b - root) / (2 * a));
}

// A bounding box that grows point by point.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  // Makes the first point set all four sides. Otherwise the initial zeros would count as a point,
  // and a path from (5, 5) to (8, 9) would get a box that begins at the origin.
  bool empty = true;

  void Include(double x, double y) {
    if (empty) {
      left = right = x;
      top = bottom = y;
      empty = false;
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

}  // namespace

// The initialiser sets a valid mode first, so an unknown fill_mode leaves the path at
// FillModeAlternate with InvalidParameter as its last status.
GraphicsPath::GraphicsPath(FillMode fill_mode) : fill_mode_(FillModeAlternate) {
  SetFillMode(fill_mode);
}

// The caller owns the clone. An open figure stays open in it, so both paths can be continued
// separately; the last status is not carried over.
GraphicsPath* GraphicsPath::Clone() const {
  auto* clone = new (std::nothrow) GraphicsPath(fill_mode_);
  if (!clone) {
    SetStatus(OutOfMemory);
    return nullptr;
  }
  clone->points_ = points_;
  clone->types_ = types_;
  clone->figure_open_ = figure_open_;
  return clone;
}

// Also puts the fill mode back to alternate, whatever the constructor was given. figure_open_ must
// be cleared with the arrays, because ContinueFigureAt reads the last point while it is set.
Status GraphicsPath::Reset() {
  points_.clear();
  types_.clear();
  figure_open_ = false;
  fill_mode_ = FillModeAlternate;
  return Ok;
}

Status GraphicsPath::SetFillMode(FillMode fill_mode) {
  if (fill_mode != FillModeAlternate && fill_mode != FillModeWinding)
    return SetStatus(InvalidParameter);
  fill_mode_ = fill_mode;
  return Ok;
}

// Adds no point and leaves the previous figure unclosed; the next ContinueFigureAt writes the
// start point.
Status GraphicsPath::StartFigure() {
  figure_open_ = false;
  return Ok;
}

Status GraphicsPath::CloseFigure() {
  CloseCurrentFigure();
  return Ok;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  return AddLine(PointF(x1, y1), PointF(x2, y2));
}

Status GraphicsPath::AddLine(const PointF& pt1, const PointF& pt2) {
  const PointF ends[] = {pt1, pt2};
  return AddLines(ends, 2);
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
  return AddLine(Point(x1, y1), Point(x2, y2));
}

Status GraphicsPath::AddLine(const Point& pt1, const Point& pt2) {
  return AddLine(PointFOf(pt1), PointFOf(pt2));
}

// A single point is accepted. In an open figure the first point is joined to the last one, and
// left out if they are equal: (0,0)-(10,0) followed by (10,0)-(10,10) stores three points, not
// four.
Status GraphicsPath::AddLines(const PointF* points, INT count) {
  if (!points || count <= 0 || !IsFinite(points, count))
    return SetStatus(InvalidParameter);
  ContinueFigureAt(points[0]);
  for (INT at = 1; at < count; ++at)
    AddPoint(points[at], PathPointTypeLine);
  return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
  // Tested before the conversion, which reads the array; whether the values are finite is left to
  // the REAL overload.
  if (!points || count <= 0)
    return SetStatus(InvalidParameter);
  std::vector<PointF> converted = PointFsOf(points, count);
  return AddLines(converted.data(), count);
}

Status
GraphicsPath::AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
}

Status GraphicsPath::AddBezier(const PointF& pt1,
                               const PointF& pt2,
                               const PointF& pt3,
                               const PointF& pt4) {
  const PointF points[] = {pt1, pt2, pt3, pt4};
  if (!IsFinite(points, 4))
    return SetStatus(InvalidParameter);
  // Nothing is added until all four points have passed the check, so a refused call leaves the
  // path as it was.
  ContinueFigureAt(pt1);
  AddBezierTo(pt2, pt3, pt4);
  return Ok;
}

Status GraphicsPath::AddBezier(INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
  return AddBezier(Point(x1, y1), Point(x2, y2), Point(x3, y3), Point(x4, y4));
}

Status GraphicsPath::AddBezier(const Point& pt1,
                               const Point& pt2,
                               const Point& pt3,
                               const Point& pt4) {
  return AddBezier(PointFOf(pt1), PointFOf(pt2), PointFOf(pt3), PointFOf(pt4));
}

Status GraphicsPath::AddCurve(const PointF* points, INT count) {
  return AddCurve(points, count, static_cast<REAL>(kDefaultTension));
}

// The curve passes through each given point and joins an open figure like a line does.
Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension) {
  if (!points || count < 2 || !IsFinite(points, count) || !std::isfinite(tension))
    return SetStatus(InvalidParameter);
  return AddCurvePoints(points, count, tension);
}

Status GraphicsPath::AddCurve(const Point* points, INT count) {
  if (!points || count < 2)
    return SetStatus(InvalidParameter);
  std::vector<PointF> converted = PointFsOf(points, count);
  return AddCurve(converted.data(), count);
}

Status GraphicsPath::AddRectangle(const RectF& rect) {
  if (!IsFinite(rect))
    return SetStatus(InvalidParameter);
  // Keeps the rectangle from being joined to an open figure. That figure stays unclosed.
  StartFigure();
  const PointF corners[] = {PointF(rect.X, rect.Y), PointF(rect.X + rect.Width, rect.Y),
                            PointF(rect.X + rect.Width, rect.Y + rect.Height),
                            PointF(rect.X, rect.Y + rect.Height)};
  ContinueFigureAt(corners[0]);
  for (int at = 1; at < 4; ++at)
    AddPoint(corners[at], PathPointTypeLine);
  // The fourth edge is not stored: four points and the close flag describe the whole rectangle.
  CloseCurrentFigure();
  return Ok;
}

Status GraphicsPath::AddRectangle(const Rect& rect) {
  return AddRectangle(RectFOf(rect));
}

// Width and height need only be finite here, while AddArc also wants them above zero. A full
// ellipse stores 13 points: the start at angle 0 and three for each of four quarters.
Status GraphicsPath::AddEllipse(const RectF& rect) {
  if (!IsFinite(rect))
    return SetStatus(InvalidParameter);
  StartFigure();
  AddArcSegments(rect, 0, 360);
  CloseCurrentFigure();
  return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
  return AddEllipse(RectF(x, y, width, height));
}

Status GraphicsPath::AddEllipse(const Rect& rect) {
  return AddEllipse(RectFOf(rect));
}

Status GraphicsPath::AddEllipse(INT x, INT y, INT width, INT height) {
  return AddEllipse(Rect(x, y, width, height));
}

// Does not start a figure, so a line leads from an open figure's last point to the arc, and the
// figure stays open afterwards.
Status GraphicsPath::AddArc(const RectF& rect, REAL start_angle, REAL sweep_angle) {
  if (!IsFinite(rect) || !AllFinite({start_angle, sweep_angle}) || rect.Width <= 0 ||
      rect.Height <= 0) {
    return SetStatus(InvalidParameter);
  }
  AddArcSegments(rect, start_angle, sweep_angle);
  return Ok;
}

Status GraphicsPath::AddArc(REAL x,
                            REAL y,
                            REAL width,
                            REAL height,
                            REAL start_angle,
                            REAL sweep_angle) {
  return AddArc(RectF(x, y, width, height), start_angle, sweep_angle);
}

Status GraphicsPath::AddArc(const Rect& rect, REAL start_angle, REAL sweep_angle) {
  return AddArc(RectFOf(rect), start_angle, sweep_angle);
}

Status GraphicsPath::AddArc(INT x,
                            INT y,
                            INT width,
                            INT height,
                            REAL start_angle,
                            REAL sweep_angle) {
  return AddArc(Rect(x, y, width, height), start_angle, sweep_angle);
}

Status GraphicsPath::AddPie(const RectF& rect, REAL start_angle, REAL sweep_angle) {
  if (!IsFinite(rect) || !AllFinite({start_angle, sweep_angle}) || rect.Width <= 0 ||
      rect.Height <= 0) {
    return SetStatus(InvalidParameter);
  }
  StartFigure();
  // With the centre as start point, AddArcSegments itself draws the line to the arc's beginning,
  // and the close draws the one back. A sweep of 90 degrees gives five points: the centre, the
  // arc's start and one Bézier.
  ContinueFigureAt(PointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2));
  AddArcSegments(rect, start_angle, sweep_angle);
  CloseCurrentFigure();
  return Ok;
}

Status GraphicsPath::AddPie(REAL x,
                            REAL y,
                            REAL width,
                            REAL height,
                            REAL start_angle,
                            REAL sweep_angle) {
  return AddPie(RectF(x, y, width, height), start_angle, sweep_angle);
}

Status GraphicsPath::AddPie(const Rect& rect, REAL start_angle, REAL sweep_angle) {
  return AddPie(RectFOf(rect), start_angle, sweep_angle);
}

Status GraphicsPath::AddPie(INT x,
                            INT y,
                            INT width,
                            INT height,
                            REAL start_angle,
                            REAL sweep_angle) {
  return AddPie(Rect(x, y, width, height), start_angle, sweep_angle);
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  if (!points || count < 3 || !IsFinite(points, count))
    return SetStatus(InvalidParameter);
  // Must follow the checks, so that a refused polygon does not end the current figure. AddLines
  // then cannot fail, having the weaker conditions.
  StartFigure();
  AddLines(points, count);
  CloseCurrentFigure();
  return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
  if (!points || count < 3)
    return SetStatus(InvalidParameter);
  std::vector<PointF> converted = PointFsOf(points, count);
  return AddPolygon(converted.data(), count);
}

// The box of the curves themselves, not of their control points, after the matrix if there is one.
// An empty path answers Ok with an empty rectangle, even with a pen.
Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
  if (!bounds)
    return SetStatus(InvalidParameter);
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  if (!ComputeBounds(matrix, &left, &top, &right, &bottom)) {
    *bounds = RectF();
    return Ok;
  }
  if (pen) {
    // The pen is widened by the matrix's largest scale in all directions. A pen of width 4 under a
    // scale of 2 adds 4 on each side; one thinner than 1 counts as 1.
    double scale = matrix ? matrix->affine().LargestScale() : 1;
    double half = std::max<double>(pen->GetWidth(), 1) * scale / 2;
    left -= half;
    top -= half;
    right += half;
    bottom += half;
  }
  *bounds = RectF(static_cast<REAL>(left), static_cast<REAL>(top), static_cast<REAL>(right - left),
                  static_cast<REAL>(bottom - top));
  return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
  if (!bounds)
    return SetStatus(InvalidParameter);
  RectF exact;
  Status status = GetBounds(&exact, matrix, pen);
  if (status != Ok)
    return status;
  // Rounds outward so that the integer rectangle holds the exact one: X 0.5 and Width 2 give 0..3.
  // The sums are made in double to avoid another float rounding before ceil.
  double left = std::floor(exact.X);
  double top = std::floor(exact.Y);
  double right = std::ceil(static_cast<double>(exact.X) + exact.Width);
  double bottom = std::ceil(static_cast<double>(exact.Y) + exact.Height);
  const double limit = 0x7FFFFFFF;
  // Checked in double before the casts, as converting a value outside INT's range is undefined. On
  // overflow bounds is left untouched.
  if (std::fabs(left) > limit || std::fabs(top) > limit || right - left > limit ||
      bottom - top > limit) {
    return SetStatus(ValueOverflow);
  }
  *bounds = Rect(static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(right - left),
                 static_cast<INT>(bottom - top));
  return Ok;
}

// The point is in the path's own coordinates. A point that is not finite answers FALSE and sets
// the last status, which tells it from a plain miss.
BOOL GraphicsPath::IsVisible(REAL x, REAL y) const {
  if (!AllFinite({x, y})) {
    SetStatus(InvalidParameter);
    return FALSE;
  }
  cairo_t* cr = NewHitTestContext();
  // The fill mode decides overlaps: inside two nested figures of the same direction, winding
  // answers TRUE and even-odd FALSE.
  cairo_set_fill_rule(
      cr, fill_mode_ == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  BOOL inside = cairo_in_fill(cr, x, y) ? TRUE : FALSE;
  cairo_destroy(cr);
  return inside;
}

BOOL GraphicsPath::IsVisible(INT x, INT y) const {
  return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y));
}

BOOL GraphicsPath::IsVisible(const PointF& point) const {
  return IsVisible(point.X, point.Y);
}

BOOL GraphicsPath::IsVisible(const Point& point) const {
  return IsVisible(point.X, point.Y);
}

BOOL GraphicsPath::IsOutlineVisible(REAL x, REAL y, const Pen* pen) const {
  if (!pen || !AllFinite({x, y})) {
    SetStatus(InvalidParameter);
    return FALSE;
  }
  cairo_t* cr = NewHitTestContext();
  // The pen sets up the stroke on the same context that is then asked, as cairo_in_stroke goes by
  // the context's current settings.
  pen->ConfigureStroke(cr);
  BOOL on = cairo_in_stroke(cr, x, y) ? TRUE : FALSE;
  cairo_destroy(cr);
  return on;
}

BOOL GraphicsPath::IsOutlineVisible(INT x, INT y, const Pen* pen) const {
  return IsOutlineVisible(static_cast<REAL>(x), static_cast<REAL>(y), pen);
}

BOOL GraphicsPath::IsOutlineVisible(const PointF& point, const Pen* pen) const {
  return IsOutlineVisible(point.X, point.Y, pen);
}

BOOL GraphicsPath::IsOutlineVisible(const Point& point, const Pen* pen) const {
  return IsOutlineVisible(point.X, point.Y, pen);
}

// A null matrix changes nothing and is Ok. Types stay as they are, since an affine map keeps lines
// lines and Béziers Béziers.
Status GraphicsPath::Transform(const Matrix* matrix) {
  if (!matrix)
    return Ok;
  // Works on a copy, so that an overflow at a late point does not leave the path half moved.
  std::vector<PointF> moved = points_;
  for (PointF& point : moved) {
    double x = 0;
    double y = 0;
    matrix->affine().Apply(point.X, point.Y, &x, &y);
    point = PointFOf(x, y);
    if (!AllFinite({point.X, point.Y}))
      return SetStatus(ValueOverflow);
  }
  points_ = std::move(moved);
  return Ok;
}

// count must equal the number of points exactly; a larger buffer has to be passed with the path's
// count, not its own size.
Status GraphicsPath::GetPathPoints(PointF* points, INT count) const {
  if (!points || count != GetPointCount())
    return SetStatus(InvalidParameter);
  std::copy(points_.begin(), points_.end(), points);
  return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const {
  if (!types || count != GetPointCount())
    return SetStatus(InvalidParameter);
  std::copy(types_.begin(), types_.end(), types);
  return Ok;
}

// Reading clears the status, so a second call answers Ok unless something failed in between.
Status GraphicsPath::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

// Replaces whatever path the context held, and leaves filling or stroking to the caller.
void GraphicsPath::AppendTo(cairo_t* cr) const {
  cairo_new_path(cr);
  for (size_t at = 0; at < points_.size(); ++at) {
    const PointF& point = points_[at];
    // The byte holds the kind of point and flags together, so the mask must come off before
    // comparing.
    switch (types_[at] & PathPointTypePathTypeMask) {
      case PathPointTypeStart:
        cairo_move_to(cr, point.X, point.Y);
        break;
      case PathPointTypeBezier:
        // The type byte of the last of three points carries the figure's close flag.
        if (at + 2 < points_.size()) {
          cairo_curve_to(cr, point.X, point.Y, points_[at + 1].X, points_[at + 1].Y,
                         points_[at + 2].X, points_[at + 2].Y);
          at += 2;
        }
        break;
      default:
        cairo_line_to(cr, point.X, point.Y);
    }
    if (types_[at] & PathPointTypeCloseSubpath)
      cairo_close_path(cr);
  }
}

// Ok does not erase an earlier failure: after a refused AddLine and a good one, GetLastStatus
// still answers InvalidParameter.
Status GraphicsPath::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

// points_ and types_ grow together here, which the index loops elsewhere rely on.
void GraphicsPath::AddPoint(PointF point, BYTE type) {
  // A figure that never got past its first point is replaced, as a second StartFigure would.
  if (type == PathPointTypeStart && !types_.empty() && types_.back() == PathPointTypeStart) {
    points_.back() = point;
    return;
  }
  points_.push_back(point);
  types_.push_back(type);
}

// An open figure has at least one point, so back() is valid below.
void GraphicsPath::ContinueFigureAt(PointF point) {
  if (!figure_open_) {
    AddPoint(point, PathPointTypeStart);
    figure_open_ = true;
    return;
  }
  const PointF& last = points_.back();
  if (last.X != point.X || last.Y != point.Y)
    AddPoint(point, PathPointTypeLine);
}

// The flag goes on the last point's type and no point is added. With no open figure this does
// nothing, so closing twice is harmless.
void GraphicsPath::CloseCurrentFigure() {
  if (figure_open_ && !types_.empty())
    types_.back() |= PathPointTypeCloseSubpath;
  figure_open_ = false;
}

// Relies on a current point before it, as that is the curve's first point. Readers step over the
// three entries as one unit.
void GraphicsPath::AddBezierTo(PointF control1, PointF control2, PointF end) {
  AddPoint(control1, PathPointTypeBezier);
  AddPoint(control2, PathPointTypeBezier);
  AddPoint(end, PathPointTypeBezier);
}

// Angles are in degrees and grow from the x axis towards the y axis, clockwise on a y-down
// surface; a negative sweep runs the other way. Callers have checked that the values are finite.
void GraphicsPath::AddArcSegments(const RectF& rect, double start_angle, double sweep_angle) {
  // A whole number of turns changes nothing, and keeps the arithmetic below in a small range.
  start_angle = std::fmod(start_angle, 360.0);
  // A longer sweep would only retrace the ellipse: 720 becomes exactly 360, which the comparison
  // below counts on to get a full turn free of rounding from the angle conversion.
  sweep_angle = std::clamp(sweep_angle, -360.0, 360.0);
  double radius_x = rect.Width / 2.0;
  double radius_y = rect.Height / 2.0;
  double centre_x = rect.X + radius_x;
  double centre_y = rect.Y + radius_y;
  double start = ParameterOfAngle(start_angle * std::numbers::pi / 180, radius_x, radius_y);
  double end = std::fabs(sweep_angle) == 360
                   ? start + std::copysign(2 * std::numbers::pi, sweep_angle)
                   : ParameterOfAngle((start_angle + sweep_angle) * std::numbers::pi / 180,
                                      radius_x, radius_y);
  auto at = [&](double parameter) {
    return PointFOf(centre_x + radius_x * std::cos(parameter),
                    centre_y + radius_y * std::sin(parameter));
  };
  // In an open figure this draws the connecting line; otherwise it starts the figure.
  ContinueFigureAt(at(start));
  // The small allowance stops rounding from adding a piece: a full turn computed as 4.0000000001
  // quarters still gives 4. max keeps the division below valid for a zero sweep.
  int segments =
      std::max(1, static_cast<int>(std::ceil(std::fabs(end - start) / kQuarterTurn - 1e-9)));
  double step = (end - start) / segments;
  // Each piece of at most a quarter turn is one Bézier with controls along the tangents.
  double handle = 4.0 / 3.0 * std::tan(step / 4);
  // For a quarter turn the handle is about 0.5523, so on a circle of radius 10 about (10, 10) the
  // first control is (20, 15.52). A negative step makes the handle negative, which turns the
  // controls round for the other direction. A zero step leaves just the start point.
  for (int segment = 0; segment < segments && step != 0; ++segment) {
    double from = start + step * segment;
    double to = from + step;
    AddBezierTo(PointFOf(centre_x + radius_x * (std::cos(from) - handle * std::sin(from)),
                         centre_y + radius_y * (std::sin(from) + handle * std::cos(from))),
                PointFOf(centre_x + radius_x * (std::cos(to) + handle * std::sin(to)),
                         centre_y + radius_y * (std::sin(to) - handle * std::cos(to))),
                at(to));
  }
}

// For (0,0), (30,30), (60,0) at tension 0.5, the tangent at the start is (15, 15) and at the
// middle (30, 0). The first piece gets controls (5, 5) and (20, 30), the second leaves through
// (40, 30), so the join is smooth. Tension 0 puts the controls on the points and gives straight
// lines.
Status GraphicsPath::AddCurvePoints(const PointF* points, INT count, double tension) {
  // The tangent at each point runs parallel to its neighbours' chord, the ends along their one
  // segment.
  auto tangent = [&](INT at, bool x) {
    // Clamping makes an end point its own neighbour, which leaves the single segment as its chord.
    INT before = std::max(at - 1, 0);
    INT after = std::min(at + 1, count - 1);
    double from = x ? points[before].X : points[before].Y;
    double to = x ? points[after].X : points[after].Y;
    return tension * (to - from);
  };
  ContinueFigureAt(points[0]);
  for (INT at = 0; at + 1 < count; ++at) {
    AddBezierTo(
        PointFOf(points[at].X + tangent(at, true) / 3, points[at].Y + tangent(at, false) / 3),
        PointFOf(points[at + 1].X - tangent(at + 1, true) / 3,
                 points[at + 1].Y - tangent(at + 1, false) / 3),
        points[at + 1]);
  }
  return Ok;
}

// Lets append build a path on a scratch context, then takes over its figures. The path's own
// arrays change only after both append and the copy have succeeded.
Status GraphicsPath::AppendCairoFigures(const std::function<Status(cairo_t*)>& append) {
  // Unbounded, so that no glyph falls outside the clip and is left out of the path.
  cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(scratch);
  // The context holds its own reference to the surface, so this one can go at once.
  cairo_surface_destroy(scratch);
  Status status = append(cr);
  cairo_path_t* path = status == Ok ? cairo_copy_path(cr) : nullptr;
  if (path && path->status == CAIRO_STATUS_SUCCESS)
    AppendCairoPath(*path);
  else if (status == Ok)
    status = OutOfMemory;
  // Cairo answers a path object even when the copy failed, and that must be released too.
  if (path)
    cairo_path_destroy(path);
  cairo_destroy(cr);
  return SetStatus(status);
}

// Lines and curves are added without ContinueFigureAt, relying on Cairo to put a move before them.
void GraphicsPath::AppendCairoPath(const cairo_path_t& path) {
  StartFigure();
  // Each element is a header followed by its points, and the header's length counts both, so
  // data[1] is the first point.
  for (int at = 0; at < path.num_data; at += path.data[at].header.length) {
    const cairo_path_data_t* data = &path.data[at];
    switch (data->header.type) {
      // Cairo also puts a move after a close. The lone start point this leaves is replaced by the
      // next figure's in AddPoint.
      case CAIRO_PATH_MOVE_TO:
        StartFigure();
        ContinueFigureAt(PointFOf(data[1].point.x, data[1].point.y));
        break;
      case CAIRO_PATH_LINE_TO:
        AddPoint(PointFOf(data[1].point.x, data[1].point.y), PathPointTypeLine);
        break;
      case CAIRO_PATH_CURVE_TO:
        AddBezierTo(PointFOf(data[1].point.x, data[1].point.y),
                    PointFOf(data[2].point.x, data[2].point.y),
                    PointFOf(data[3].point.x, data[3].point.y));
        break;
      case CAIRO_PATH_CLOSE_PATH:
        CloseCurrentFigure();
        break;
    }
  }
  // Keeps a later line or arc from being joined to the appended figures.
  StartFigure();
}

// Answers false, with all four values zero, when the path has no points.
bool GraphicsPath::ComputeBounds(const Matrix* matrix,
                                 double* left,
                                 double* top,
                                 double* right,
                                 double* bottom) const {
  // Points are moved before the box is taken, since the box of a rotated curve can be smaller than
  // the rotated box of the curve.
  std::vector<PointF> moved = points_;
  if (matrix) {
    for (PointF& point : moved) {
      double x = 0;
      double y = 0;
      matrix->affine().Apply(point.X, point.Y, &x, &y);
      point = PointFOf(x, y);
    }
  }
  Box box;
  for (size_t at = 0; at < moved.size(); ++at) {
    bool curve = (types_[at] & PathPointTypePathTypeMask) == PathPointTypeBezier;
    if (!curve || at == 0 || at + 2 >= moved.size()) {
      box.Include(moved[at].X, moved[at].Y);
      continue;
    }
    // The Bézier starts at the point stored before its three, the end of the previous piece.
    const PointF& p0 = moved[at - 1];
    double low_x = p0.X, high_x = p0.X, low_y = p0.Y, high_y = p0.Y;
    IncludeCubic(p0.X, moved[at].X, moved[at + 1].X, moved[at + 2].X, &low_x, &high_x);
    IncludeCubic(p0.Y, moved[at].Y, moved[at + 1].Y, moved[at + 2].Y, &low_y, &high_y);
    box.Include(low_x, low_y);
    box.Include(high_x, high_y);
    at += 2;
  }
  *left = box.left;
  *top = box.top;
  *right = box.right;
  *bottom = box.bottom;
  return !box.empty;
}

// The caller destroys the context. No transform is set, so tests on it use the path's coordinates.
cairo_t* GraphicsPath::NewHitTestContext() const {
  // Unbounded, so that no glyph falls outside the clip and is left out of the path.
  cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(scratch);
  cairo_surface_destroy(scratch);
  AppendTo(cr);
  return cr;
}

}  // namespace Gdiplus
