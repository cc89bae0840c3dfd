#pragma once

// GDI+'s path: figures of lines and cubic Béziers, kept as GDI+ keeps them (points with a type
// byte each) so that they can be transformed, measured and hit-tested before they are drawn.
// Lines, Béziers, curves and arcs continue the open figure, joined to its last point by a line;
// rectangles, ellipses, pies and polygons are closed figures of their own. Angles are degrees,
// clockwise on a screen, measured to the point on the ellipse (not its parameter). Failures keep
// the path as it was. Owned by its creator; UI thread only.

#include <functional>
#include <vector>

#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"

typedef struct _cairo cairo_t;
typedef struct cairo_path cairo_path_t;

namespace Gdiplus {

class FontFamily;
class Matrix;
class Pen;
class StringFormat;

class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode fill_mode = FillModeAlternate);
  GraphicsPath(const GraphicsPath&) = delete;
  GraphicsPath& operator=(const GraphicsPath&) = delete;

  GraphicsPath* Clone() const;
  Status Reset();
  FillMode GetFillMode() const { return fill_mode_; }
  Status SetFillMode(FillMode fill_mode);
  Status StartFigure();
  Status CloseFigure();

  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(const PointF& pt1, const PointF& pt2);
  Status AddLine(INT x1, INT y1, INT x2, INT y2);
  Status AddLine(const Point& pt1, const Point& pt2);
  Status AddLines(const PointF* points, INT count);
  Status AddLines(const Point* points, INT count);
  Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
  Status AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
  Status AddBezier(INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);
  Status AddBezier(const Point& pt1, const Point& pt2, const Point& pt3, const Point& pt4);
  // A cardinal spline through the points: tension 0 draws straight lines, 0.5 is GDI+'s default.
  Status AddCurve(const PointF* points, INT count);
  Status AddCurve(const PointF* points, INT count, REAL tension);
  Status AddCurve(const Point* points, INT count);
  Status AddRectangle(const RectF& rect);
  Status AddRectangle(const Rect& rect);
  Status AddEllipse(const RectF& rect);
  Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
  Status AddEllipse(const Rect& rect);
  Status AddEllipse(INT x, INT y, INT width, INT height);
  // A sweep beyond a whole turn draws one whole turn. The ellipse's width and height must be
  // positive.
  Status AddArc(const RectF& rect, REAL start_angle, REAL sweep_angle);
  Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL start_angle, REAL sweep_angle);
  Status AddArc(const Rect& rect, REAL start_angle, REAL sweep_angle);
  Status AddArc(INT x, INT y, INT width, INT height, REAL start_angle, REAL sweep_angle);
  Status AddPie(const RectF& rect, REAL start_angle, REAL sweep_angle);
  Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL start_angle, REAL sweep_angle);
  Status AddPie(const Rect& rect, REAL start_angle, REAL sweep_angle);
  Status AddPie(INT x, INT y, INT width, INT height, REAL start_angle, REAL sweep_angle);
  // At least three points.
  Status AddPolygon(const PointF* points, INT count);
  Status AddPolygon(const Point* points, INT count);
  // The outlines of the text laid out in the rectangle, as closed figures (graphics_text.cc).
  Status AddString(const WCHAR* string,
                   INT length,
                   const FontFamily* family,
                   INT style,
                   REAL em_size,
                   const RectF& layout_rect,
                   const StringFormat* format);

  // The smallest rectangle holding the curves (not their control points), after the matrix when
  // given, widened on every side by half the pen's width when given. An empty path has empty
  // bounds at (0, 0).
  Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  // The float bounds widened to whole numbers.
  Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  // Inside the filled path, each figure closed, under the fill mode.
  BOOL IsVisible(REAL x, REAL y) const;
  BOOL IsVisible(INT x, INT y) const;
  BOOL IsVisible(const PointF& point) const;
  BOOL IsVisible(const Point& point) const;
  // On the outline the pen would stroke.
  BOOL IsOutlineVisible(REAL x, REAL y, const Pen* pen) const;
  BOOL IsOutlineVisible(INT x, INT y, const Pen* pen) const;
  BOOL IsOutlineVisible(const PointF& point, const Pen* pen) const;
  BOOL IsOutlineVisible(const Point& point, const Pen* pen) const;
  Status Transform(const Matrix* matrix);

  INT GetPointCount() const { return static_cast<INT>(points_.size()); }
  // count must be GetPointCount().
  Status GetPathPoints(PointF* points, INT count) const;
  Status GetPathTypes(BYTE* types, INT count) const;

  // GDI+'s habit: answers the last failure and forgets it.
  Status GetLastStatus() const;

  // For the drawing classes: the figures as cr's new path, in cr's user space.
  void AppendTo(cairo_t* cr) const;
  // For the text: append adds figures to a scratch Cairo context, in world units; they are then
  // taken in as figures of their own. append's failure is the answer.
  Status AppendCairoFigures(const std::function<Status(cairo_t*)>& append);

 private:
  Status SetStatus(Status status) const;
  void AddPoint(PointF point, BYTE type);
  // Starts a figure at the point, or joins the open figure to it by a line.
  void ContinueFigureAt(PointF point);
  void CloseCurrentFigure();
  void AddBezierTo(PointF control1, PointF control2, PointF end);
  void AddArcSegments(const RectF& rect, double start_angle, double sweep_angle);
  Status AddCurvePoints(const PointF* points, INT count, double tension);
  void AppendCairoPath(const cairo_path_t& path);
  bool ComputeBounds(const Matrix* matrix,
                     double* left,
                     double* top,
                     double* right,
                     double* bottom) const;
  // A scratch context with the path, for the hit tests.
  cairo_t* NewHitTestContext() const;

  FillMode fill_mode_;
  std::vector<PointF> points_;
  std::vector<BYTE> types_;
  bool figure_open_ = false;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
