/*
 * Builds GraphicsPath objects and checks the points, point types, bounds and hit tests they
 * report. PointsOf and TypesOf read a path as two parallel lists, where the type at an index tells
 * how the point at that index is reached and whether it closes its figure. Tests of construction
 * compare those lists; others use BoundsOf, IsVisible and IsOutlineVisible, which look at the
 * shape as a whole. The final test checks that refused calls leave an existing path unchanged.
 */
#include "platform/gdiplus/graphics_path.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace {

using Gdiplus::GraphicsPath;
using Gdiplus::PointF;
using Gdiplus::RectF;

// The kind of a point is held in the low bits and the close mark is a separate flag, so the last
// point of a closed figure is the two combined, as in kLine | kClose.
constexpr BYTE kStart = Gdiplus::PathPointTypeStart;
constexpr BYTE kLine = Gdiplus::PathPointTypeLine;
constexpr BYTE kBezier = Gdiplus::PathPointTypeBezier;
constexpr BYTE kClose = Gdiplus::PathPointTypeCloseSubpath;

// The buffer is sized from the path's own count, since GetPathPoints refuses one that is too
// small. A failure here is recorded but doesn't stop the calling test.
std::vector<PointF> PointsOf(const GraphicsPath& path) {
  std::vector<PointF> points(static_cast<size_t>(path.GetPointCount()));
  EXPECT_EQ(path.GetPathPoints(points.data(), path.GetPointCount()), Gdiplus::Ok);
  return points;
}

std::vector<BYTE> TypesOf(const GraphicsPath& path) {
  std::vector<BYTE> types(static_cast<size_t>(path.GetPointCount()));
  EXPECT_EQ(path.GetPathTypes(types.data(), path.GetPointCount()), Gdiplus::Ok);
  return types;
}

// A matrix or pen left out is passed as null, which gives the bounds of the bare path.
RectF BoundsOf(const GraphicsPath& path,
               const Gdiplus::Matrix* matrix = nullptr,
               const Gdiplus::Pen* pen = nullptr) {
  RectF bounds;
  EXPECT_EQ(path.GetBounds(&bounds, matrix, pen), Gdiplus::Ok);
  return bounds;
}

// Compares with a tolerance because curves and transforms leave small float errors.
void ExpectRectNear(const RectF& actual, const RectF& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.X, expected.X, tolerance);
  EXPECT_NEAR(actual.Y, expected.Y, tolerance);
  EXPECT_NEAR(actual.Width, expected.Width, tolerance);
  EXPECT_NEAR(actual.Height, expected.Height, tolerance);
}

void ExpectPointNear(const PointF& actual, const PointF& expected) {
  EXPECT_NEAR(actual.X, expected.X, 1e-3);
  EXPECT_NEAR(actual.Y, expected.Y, 1e-3);
}

TEST(GraphicsPath, LinesContinueTheOpenFigureUntilItIsClosedOrStarted) {
  GraphicsPath path;
  EXPECT_EQ(path.GetFillMode(), Gdiplus::FillModeAlternate);
  path.AddLine(0, 0, 10, 0);
  path.AddLine(10, 0, 10, 10);   // shares its start: no joining line
  path.AddLine(20, 20, 30, 30);  // joined to (10, 10) by a line
  // Closing marks the last point, (30, 30), and adds none. The next line then starts a new figure
  // without a call to StartFigure.
  path.CloseFigure();
  path.AddLine(1, 1, 2, 2);
  path.StartFigure();
  const Gdiplus::Point corners[] = {{5, 5}, {6, 5}, {6, 6}};
  path.AddLines(corners, 3);
  // Ten points: two from the first line, one from the second because its start is shared, two from
  // the third, two after the close and three from AddLines.
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{kStart, kLine, kLine, kLine, kLine | kClose, kStart,
                                              kLine, kStart, kLine, kLine}));
  std::vector<PointF> points = PointsOf(path);
  ExpectPointNear(points[3], PointF(20, 20));
  ExpectPointNear(points[9], PointF(6, 6));
}

TEST(GraphicsPath, ClosedShapesAreFiguresOfTheirOwn) {
  GraphicsPath path;
  path.AddLine(0, 0, 1, 1);
  // A rectangle is four points with the close flag on the fourth. The open line before it is ended
  // but not closed, so its last point stays a plain kLine.
  path.AddRectangle(RectF(10, 20, 30, 40));
  path.AddLine(2, 2, 3, 3);
  EXPECT_EQ(TypesOf(path), (std::vector<BYTE>{kStart, kLine, kStart, kLine, kLine, kLine | kClose,
                                              kStart, kLine}));
  std::vector<PointF> points = PointsOf(path);
  ExpectPointNear(points[2], PointF(10, 20));
  ExpectPointNear(points[4], PointF(40, 60));

  GraphicsPath ellipse;
  ellipse.AddEllipse(0, 0, 100, 50);
  // One start point plus three for each of four quarter curves. The outline begins at the right,
  // (100, 25), and reaches the bottom, (50, 50), at index 3, as angles run clockwise with y
  // pointing down.
  ASSERT_EQ(ellipse.GetPointCount(), 13);
  ExpectPointNear(PointsOf(ellipse)[0], PointF(100, 25));
  ExpectPointNear(PointsOf(ellipse)[3], PointF(50, 50));
  EXPECT_EQ(TypesOf(ellipse).back(), kBezier | kClose);
  ExpectRectNear(BoundsOf(ellipse), RectF(0, 0, 100, 50));

  GraphicsPath pie;
  pie.AddPie(0, 0, 100, 100, 0, 90);
  std::vector<PointF> pie_points = PointsOf(pie);
  ExpectPointNear(pie_points[0], PointF(50, 50));
  ExpectPointNear(pie_points[1], PointF(100, 50));
  ExpectPointNear(pie_points.back(), PointF(50, 100));
  // The centre comes first, a line leads to the start of the arc, one curve makes the quarter
  // turn, and the close flag leads back to the centre.
  EXPECT_EQ(TypesOf(pie), (std::vector<BYTE>{kStart, kLine, kBezier, kBezier, kBezier | kClose}));
}

TEST(GraphicsPath, ArcAnglesAimAtThePointOnTheEllipse) {
  GraphicsPath path;
  // A sweep of zero is allowed and leaves just the arc's start point.
  ASSERT_EQ(path.AddArc(0.0f, 0.0f, 200.0f, 100.0f, 45.0f, 0.0f), Gdiplus::Ok);
  ASSERT_EQ(path.GetPointCount(), 1);
  PointF start = PointsOf(path)[0];
  // At 45 degrees the point lies on the ray from the centre (100, 50), so it is as far across as
  // down. Using the angle directly as the ellipse's parameter would give about (70.7, 35.4) from
  // the centre instead.
  EXPECT_NEAR(start.X - 100, start.Y - 50, 1e-3);
  EXPECT_GT(start.Y, 50);

  GraphicsPath backwards;
  // A negative sweep runs anticlockwise, from the top at 270 degrees to the left at 180.
  backwards.AddArc(RectF(0, 0, 100, 100), 270, -90);
  ExpectPointNear(PointsOf(backwards).front(), PointF(50, 0));
  ExpectPointNear(PointsOf(backwards).back(), PointF(0, 50));

  GraphicsPath over_a_turn;
  // The start angle is reduced to 90 degrees, the bottom, and the sweep is limited to one full
  // turn, so the arc ends where it began and has the 13 points of an ellipse.
  over_a_turn.AddArc(RectF(0, 0, 100, 100), 720 + 90, 1000);
  ExpectPointNear(PointsOf(over_a_turn).front(), PointF(50, 100));
  ExpectPointNear(PointsOf(over_a_turn).back(), PointF(50, 100));
  EXPECT_EQ(over_a_turn.GetPointCount(), 13);
}

TEST(GraphicsPath, BoundsHoldTheCurvesNotTheirControlPoints) {
  // The arc's lowest point is halfway along it; its control points lie further down.
  GraphicsPath arc;
  arc.AddArc(RectF(0, 0, 100, 100), 45, 90);
  RectF bounds = BoundsOf(arc);
  EXPECT_NEAR(bounds.Y + bounds.Height, 100, 1e-3);
  // The ends at 45 and 135 degrees lie 50 * sqrt(0.5), about 35.4, either side of the centre, and
  // they set the left and right bounds.
  EXPECT_NEAR(bounds.X, 50 - 50 * std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(bounds.Width, 100 * std::sqrt(0.5), 1e-3);

  GraphicsPath empty;
  ExpectRectNear(BoundsOf(empty), RectF());
}

TEST(GraphicsPath, BoundsFollowTheMatrixAndWidenByHalfThePen) {
  GraphicsPath path;
  path.AddRectangle(RectF(10, 10, 20, 10));
  Gdiplus::Pen pen(Gdiplus::Color(), 4);
  // A pen 4 wide reaches 2 beyond each edge, so 10 becomes 8 and the size grows by 4 each way.
  ExpectRectNear(BoundsOf(path, nullptr, &pen), RectF(8, 8, 24, 14));
  Gdiplus::Matrix doubled(2, 0, 0, 2, 1, 0);
  ExpectRectNear(BoundsOf(path, &doubled), RectF(21, 20, 40, 20));
  // The matrix scales the pen as well: its width becomes 8, which widens the transformed bounds by
  // 4 on every side, from 21 to 17.
  ExpectRectNear(BoundsOf(path, &doubled, &pen), RectF(17, 16, 48, 28));

  GraphicsPath fractional;
  fractional.AddLine(0.5f, 0.25f, 2.5f, 3.75f);
  // Whole-number bounds are rounded outwards so that they still hold the path: 0.5 goes down to 0,
  // while 2.5 and 3.75 go up to 3 and 4.
  Gdiplus::Rect whole;
  ASSERT_EQ(fractional.GetBounds(&whole), Gdiplus::Ok);
  EXPECT_EQ(whole.X, 0);
  EXPECT_EQ(whole.Y, 0);
  EXPECT_EQ(whole.Width, 3);
  EXPECT_EQ(whole.Height, 4);
}

TEST(GraphicsPath, CurvesPassThroughTheirPoints) {
  const PointF points[] = {{0, 0}, {10, 10}, {20, 0}};
  GraphicsPath curve;
  ASSERT_EQ(curve.AddCurve(points, 3), Gdiplus::Ok);
  std::vector<PointF> built = PointsOf(curve);
  // One start point and three more for each of the two segments, so the given points sit at
  // indices 0, 3 and 6.
  ASSERT_EQ(built.size(), 7u);
  ExpectPointNear(built[3], points[1]);
  ExpectPointNear(built[6], points[2]);
  // The middle tangent is level (its neighbours' chord), half the chord long.
  ExpectPointNear(built[2], PointF(10 - 20 * 0.5f / 3, 10));
  ExpectPointNear(built[4], PointF(10 + 20 * 0.5f / 3, 10));

  GraphicsPath straight;
  // Without tension the tangents have no length, so the control points fall onto the segment ends
  // and the curve becomes straight lines through (5, 5).
  straight.AddCurve(points, 3, 0);
  std::vector<PointF> lines = PointsOf(straight);
  ExpectPointNear(lines[1], PointF(0, 0));
  ExpectPointNear(lines[2], PointF(10, 10));
  Gdiplus::Pen pen(Gdiplus::Color(0xFF000000));
  EXPECT_TRUE(straight.IsOutlineVisible(5.0f, 5.0f, &pen));
}

TEST(GraphicsPath, HitTestsFollowTheFillModeAndThePen) {
  GraphicsPath path;
  path.AddRectangle(RectF(0, 0, 20, 20));
  path.AddRectangle(RectF(10, 10, 20, 20));
  EXPECT_TRUE(path.IsVisible(5, 5));
  // The two rectangles overlap between 10 and 20. Alternate mode, the default, counts that area as
  // outside because it is enclosed twice.
  EXPECT_FALSE(path.IsVisible(15, 15));
  EXPECT_FALSE(path.IsVisible(40, 40));
  path.SetFillMode(Gdiplus::FillModeWinding);
  EXPECT_TRUE(path.IsVisible(15.0f, 15.0f));
  EXPECT_TRUE(path.IsVisible(Gdiplus::Point(25, 25)));

  Gdiplus::Pen pen(Gdiplus::Color(), 4);
  // The pen lies centred on the edge at x = 0 and covers -2 to 2, inside and outside the shape
  // alike.
  EXPECT_TRUE(path.IsOutlineVisible(1.5f, 10.0f, &pen));
  EXPECT_FALSE(path.IsOutlineVisible(2.5f, 10.0f, &pen));
  EXPECT_TRUE(path.IsOutlineVisible(-1.5f, 10.0f, &pen));
  EXPECT_FALSE(path.IsOutlineVisible(PointF(5, 5), &pen));
  EXPECT_FALSE(path.IsOutlineVisible(1, 1, nullptr));
  // A hit test returns only true or false, so the missing pen has to be reported through the
  // status.
  EXPECT_EQ(path.GetLastStatus(), Gdiplus::InvalidParameter);
}

TEST(GraphicsPath, TransformMovesEveryPointAndCloneKeepsItsOwn) {
  GraphicsPath path(Gdiplus::FillModeWinding);
  path.AddLine(0, 0, 10, 0);
  std::unique_ptr<GraphicsPath> clone(path.Clone());
  Gdiplus::Matrix turn;
  turn.Rotate(90);
  // The point (10, 0) is first turned to (0, 10) and then moved to (5, 10).
  turn.Translate(5, 0, Gdiplus::MatrixOrderAppend);
  ASSERT_EQ(path.Transform(&turn), Gdiplus::Ok);
  ExpectPointNear(PointsOf(path)[1], PointF(5, 10));
  ExpectPointNear(PointsOf(*clone)[1], PointF(10, 0));
  EXPECT_EQ(clone->GetFillMode(), Gdiplus::FillModeWinding);
  // A null matrix means no transform and is not an error.
  EXPECT_EQ(path.Transform(nullptr), Gdiplus::Ok);
  ASSERT_EQ(clone->Reset(), Gdiplus::Ok);
  EXPECT_EQ(clone->GetPointCount(), 0);
  // Reset removes the points and also puts back the default fill mode; the clone had been in
  // winding mode.
  EXPECT_EQ(clone->GetFillMode(), Gdiplus::FillModeAlternate);
}

TEST(GraphicsPath, CairoFiguresAreTakenInWithTheirCurves) {
  GraphicsPath path;
  path.AddLine(0, 0, 1, 0);
  ASSERT_EQ(path.AppendCairoFigures([](cairo_t* cr) {
    cairo_rectangle(cr, 10, 10, 5, 5);
    // Without this, cairo_arc would join its start to the current point that the rectangle left
    // behind.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 50, 10, 0, M_PI);
    return Gdiplus::Ok;
  }),
            Gdiplus::Ok);
  std::vector<BYTE> types = TypesOf(path);
  ASSERT_GE(types.size(), 8u);
  // Indices 0 and 1 are the earlier line, 2 to 5 the rectangle with its close flag on the fourth
  // corner, and the arc starts at 6.
  EXPECT_EQ(types[2], kStart);
  EXPECT_EQ(types[5], kLine | kClose);
  EXPECT_EQ(types[6], kStart);
  EXPECT_EQ(types.back() & Gdiplus::PathPointTypePathTypeMask, kBezier);
  ExpectRectNear(BoundsOf(path), RectF(0, 0, 60, 60));
  // What follows starts a figure of its own.
  path.AddLine(100, 100, 101, 101);
  // The old size is the index of the first point added since.
  EXPECT_EQ(TypesOf(path)[types.size()], kStart);

  GraphicsPath failed;
  EXPECT_EQ(failed.AppendCairoFigures([](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 1, 1);
    return Gdiplus::FontFamilyNotFound;
  }),
            Gdiplus::FontFamilyNotFound);
  // The callback had already drawn a rectangle when it reported failure, so figures from a failed
  // callback are dropped and its status is passed on.
  EXPECT_EQ(failed.GetPointCount(), 0);
}

TEST(GraphicsPath, BadArgumentsLeaveThePathAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const PointF two[] = {{0, 0}, {1, 1}};
  const PointF broken[] = {{0, 0}, {nan, 1}, {2, 2}};
  GraphicsPath path;
  path.AddLine(0, 0, 1, 1);
  // Every call runs while the array is filled, on a path that already holds one line. A polygon
  // needs three points and a curve two, an arc or pie needs a positive size, and a NaN in any one
  // coordinate refuses the whole shape.
  const Gdiplus::Status statuses[] = {
      path.AddLines(static_cast<const PointF*>(nullptr), 2),
      path.AddLines(two, 0),
      path.AddPolygon(two, 2),
      path.AddPolygon(broken, 3),
      path.AddCurve(two, 1),
      path.AddCurve(two, 2, nan),
      path.AddLine(nan, 0.0f, 1.0f, 1.0f),
      path.AddBezier(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, nan, 3.0f, 3.0f),
      path.AddRectangle(RectF(0, 0, nan, 1)),
      path.AddEllipse(RectF(nan, 0, 1, 1)),
      path.AddArc(RectF(0, 0, 0, 10), 0, 90),
      path.AddArc(RectF(0, 0, 10, 10), nan, 90),
      path.AddPie(RectF(0, 0, 10, -1), 0, 90),
      path.SetFillMode(static_cast<Gdiplus::FillMode>(2)),
      path.GetBounds(static_cast<RectF*>(nullptr)),
      path.GetPathPoints(nullptr, 2),
  };
  for (Gdiplus::Status status : statuses)
    EXPECT_EQ(status, Gdiplus::InvalidParameter);
  std::vector<PointF> wrong_count(1);
  EXPECT_EQ(path.GetPathPoints(wrong_count.data(), 1), Gdiplus::InvalidParameter);
  // Still just the two points of the first line, so the broken polygon did not leave its valid
  // first point behind.
  EXPECT_EQ(path.GetPointCount(), 2);
  EXPECT_EQ(path.GetFillMode(), Gdiplus::FillModeAlternate);
  EXPECT_FALSE(path.IsVisible(nan, 0.0f));

  Gdiplus::Matrix huge(3e38f, 0, 0, 3e38f, 0, 0);
  // The points so far, up to (1, 1), would still fit a float when multiplied by 3e38; 10 times
  // that does not, so this line is what makes the transform overflow.
  path.AddLine(10, 10, 20, 20);
  EXPECT_EQ(path.Transform(&huge), Gdiplus::ValueOverflow);
  ExpectPointNear(PointsOf(path)[3], PointF(20, 20));
}

}  // namespace
