/*
 * Strokes lines, rectangles, curves and paths onto small bitmaps and compares the result with
 * pixel sets or areas worked out by hand. Without smoothing, a pixel is either full ink or
 * untouched, so those tests collect the inked positions with InkedPixels and compare them with
 * rectangles expanded by PixelsIn. With smoothing, edges are partly covered, so the tests sum the
 * coverage and compare it with the geometric area, within a tolerance. The last tests cover pens
 * made from a brush and the properties a pen keeps, copies or refuses.
 */
#include "platform/gdiplus/graphics.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "platform/gdiplus/graphics_path.h"
#include "platform/gdiplus/linear_gradient_brush.h"
#include "platform/gdiplus/pen.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/drawing_checks.h"

namespace {

using drawing_checks::Area;
using drawing_checks::Canvas;
using drawing_checks::Coverage;
using Gdiplus::Graphics;
using Gdiplus::Pen;
using Gdiplus::PointF;

// The ink is opaque and its red, green and blue differ, so a blend or a swap of channels does not
// pass for it.
constexpr uint32_t kInk = 0xFF804020;
// InkedPixels scans exactly this many rows and columns, so a bitmap handed to it must have this
// size.
constexpr int kSize = 12;

// The pixels that hold the ink, as (x, y) pairs.
std::set<std::pair<int, int>> InkedPixels(const TestDib& dib) {
  std::set<std::pair<int, int>> inked;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // A pixel that is neither ink nor zero is reported as a failure, so partial coverage cannot
      // slip through as a missing pixel. The scan goes on afterwards and shows every such pixel.
      if (dib.At(x, y) == kInk)
        inked.insert({x, y});
      else
        EXPECT_EQ(dib.At(x, y), 0u) << x << ", " << y;
    }
  }
  return inked;
}

// Right and bottom are exclusive: {2, 3, 7, 4} gives x 2 to 6 on row 3, five pixels. Areas may
// overlap, because the set keeps one copy of each position.
std::set<std::pair<int, int>> PixelsIn(std::initializer_list<Area> areas) {
  std::set<std::pair<int, int>> pixels;
  for (const Area& area : areas) {
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x)
        pixels.insert({x, y});
    }
  }
  return pixels;
}

// One line to draw and the exact pixels it must ink. The cap is used for both ends.
struct LineCase {
  const char* name;
  float width;
  Gdiplus::LineCap cap;
  PointF from;
  PointF to;
  std::set<std::pair<int, int>> pixels;
};

TEST(GraphicsStroke, NonAntiAliasedLinesFollowGdiplusIntegerRules) {
  // One-pixel lines ink both end pixels, so 2 to 6 gives five. Wider flat lines stop before the
  // far end: TwoWide from 2 to 6 inks x 2 to 5 on rows 4 and 5, and square caps add half the
  // width, one pixel, at each end. In the shallow case y is 0.5 at x = 1 and 1.5 at x = 3, which
  // round up to 1 and 2. The steep case does the same with x, where 4.5 on row 4 becomes 5.
  const LineCase cases[] = {
      {"HorizontalHasBothEnds", 1, Gdiplus::LineCapFlat, {2, 3}, {6, 3}, PixelsIn({{2, 3, 7, 4}})},
      {"VerticalBackwards", 1, Gdiplus::LineCapFlat, {4, 7}, {4, 2}, PixelsIn({{4, 2, 5, 8}})},
      {"Diagonal", 1, Gdiplus::LineCapFlat, {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"ShallowRoundsHalvesUp",
       1,
       Gdiplus::LineCapFlat,
       {0, 0},
       {4, 2},
       {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"SteepBackwards",
       1,
       Gdiplus::LineCapFlat,
       {5, 6},
       {4, 2},
       {{4, 2}, {4, 3}, {5, 4}, {5, 5}, {5, 6}}},
      {"OnePoint", 1, Gdiplus::LineCapFlat, {5, 5}, {5, 5}, {{5, 5}}},
      {"ZeroWidthIsOnePixel", 0, Gdiplus::LineCapFlat, {2, 3}, {4, 3}, PixelsIn({{2, 3, 5, 4}})},
      {"FractionalEndsRoundToTheirPixel",
       1,
       Gdiplus::LineCapFlat,
       {1.4f, 2.6f},
       {3.6f, 2.6f},
       PixelsIn({{1, 3, 5, 4}})},
      {"TwoWideSitsAboveAndOn", 2, Gdiplus::LineCapFlat, {2, 5}, {6, 5}, PixelsIn({{2, 4, 6, 6}})},
      {"ThreeWideIsCentred", 3, Gdiplus::LineCapFlat, {3, 2}, {3, 5}, PixelsIn({{2, 2, 5, 5}})},
      {"SquareCapsReachOut", 2, Gdiplus::LineCapSquare, {2, 5}, {6, 5}, PixelsIn({{1, 4, 7, 6}})},
      {"PastTheEdge", 1, Gdiplus::LineCapFlat, {-100, 11}, {1000, 11}, PixelsIn({{0, 11, 12, 12}})},
  };
  for (const LineCase& line : cases) {
    SCOPED_TRACE(line.name);
    // One-pixel lines between whole coordinates must ink the same pixels under both offset modes,
    // so they run twice.
    for (Gdiplus::PixelOffsetMode offset :
         {Gdiplus::PixelOffsetModeDefault, Gdiplus::PixelOffsetModeHalf}) {
      // Wide pens and fractional ends meet other pixel centres with the offset.
      bool whole = line.from.X == static_cast<int>(line.from.X) &&
                   line.from.Y == static_cast<int>(line.from.Y);
      if (offset == Gdiplus::PixelOffsetModeHalf && (line.width > 1 || !whole))
        continue;
      // Each run needs a blank bitmap, as ink left by an earlier run would be counted as its own.
      TestDib dib(kSize, kSize);
      Graphics graphics(dib.dc());
      graphics.SetPixelOffsetMode(offset);
      Pen pen(kInk, line.width);
      pen.SetStartCap(line.cap);
      pen.SetEndCap(line.cap);
      ASSERT_EQ(graphics.DrawLine(&pen, line.from, line.to), Gdiplus::Ok);
      EXPECT_EQ(InkedPixels(dib), line.pixels);
    }
  }
}

struct RectangleCase {
  const char* name;
  float width;
  Gdiplus::Rect rect;
  std::set<std::pair<int, int>> pixels;
};

// The right and bottom edges are centred on left + width and top + height, so with a one-pixel pen
// {1, 1, 4, 3} spans x 1 to 5 and y 1 to 4. A three-wide pen on {3, 3, 4, 4} covers 2 to 4 and 6
// to 8 both ways, leaving the single pixel (5, 5) open. In the last case the bands 1 to 4 and 3 to
// 6 overlap, so the shape is solid.
TEST(GraphicsStroke, NonAntiAliasedRectanglesCoverOneMoreThanTheirSize) {
  const RectangleCase cases[] = {
      {"OnePixelPen",
       1,
       {1, 1, 4, 3},
       PixelsIn({{1, 1, 6, 2}, {1, 4, 6, 5}, {1, 2, 2, 4}, {5, 2, 6, 4}})},
      {"Flat", 1, {2, 3, 4, 0}, PixelsIn({{2, 3, 7, 4}})},
      {"Dot", 1, {2, 3, 0, 0}, {{2, 3}}},
      {"TwoWide",
       2,
       {2, 2, 5, 4},
       PixelsIn({{1, 1, 8, 3}, {1, 5, 8, 7}, {1, 3, 3, 5}, {6, 3, 8, 5}})},
      {"ThreeWide",
       3,
       {3, 3, 4, 4},
       PixelsIn({{2, 2, 9, 5}, {2, 6, 9, 9}, {2, 5, 5, 6}, {6, 5, 9, 6}})},
      {"WiderThanTheHole", 4, {3, 3, 2, 2}, PixelsIn({{1, 1, 7, 7}})},
  };
  for (const RectangleCase& rectangle : cases) {
    SCOPED_TRACE(rectangle.name);
    TestDib dib(kSize, kSize);
    Graphics graphics(dib.dc());
    Pen pen(kInk, rectangle.width);
    ASSERT_EQ(graphics.DrawRectangle(&pen, rectangle.rect), Gdiplus::Ok);
    EXPECT_EQ(InkedPixels(dib), rectangle.pixels);
  }
}

TEST(GraphicsStroke, ExactLinesHonourTheDcAndTheWorldShift) {
  TestDib dib(kSize, kSize, false);
  // A window origin of -2 moves logical x = 0 to device x = 2. The clip below is given in logical
  // units and moves with it.
  SetWindowOrgEx(dib.dc(), -2, 0, nullptr);
  IntersectClipRect(dib.dc(), 0, 0, 5, 12);  // device x 2..6
  Graphics graphics(dib.dc());
  graphics.TranslateTransform(0, 1);
  Pen pen(kInk);
  // The world shift takes y from 2 to 3 and the window origin takes x to 2 to 10, which the clip
  // cuts to 2 to 6. The rectangle lands on x 3 to 5 and y 6 to 8, with (4, 7) left open.
  ASSERT_EQ(graphics.DrawLine(&pen, 0, 2, 8, 2), Gdiplus::Ok);
  ASSERT_EQ(graphics.DrawRectangle(&pen, 1, 5, 2, 2), Gdiplus::Ok);
  EXPECT_EQ(InkedPixels(dib),
            PixelsIn({{2, 3, 7, 4}, {3, 6, 6, 7}, {3, 8, 6, 9}, {3, 7, 4, 8}, {5, 7, 6, 8}}));
}

TEST(GraphicsStroke, OnePixelLinesOfAnyLengthCostOnlyWhatIsSeen) {
  TestDib dib(kSize, kSize);
  Graphics graphics(dib.dc());
  Pen pen(kInk);
  // Stepping through this line pixel by pixel would take two billion steps, so it has to be cut to
  // the bitmap first.
  ASSERT_EQ(graphics.DrawLine(&pen, -1e9f, 4.0f, 1e9f, 4.0f), Gdiplus::Ok);
  // These ends do not fit in an int, and their distance, 6e38, is beyond the largest float, about
  // 3.4e38.
  ASSERT_EQ(graphics.DrawLine(&pen, 3.0f, -3e38f, 3.0f, 3e38f), Gdiplus::Ok);
  EXPECT_EQ(InkedPixels(dib), PixelsIn({{0, 4, 12, 5}, {3, 0, 4, 12}}));
}

TEST(GraphicsStroke, PolylinesJoinWithoutGapsOrDoubles) {
  TestDib dib(kSize, kSize);
  Graphics graphics(dib.dc());
  // A half-transparent pen reveals pixels painted twice: a second coat would raise alpha from 128
  // to about 192.
  Pen pen(0x80FF0000);
  const Gdiplus::Point corners[] = {{1, 1}, {5, 1}, {5, 4}};
  ASSERT_EQ(graphics.DrawLines(&pen, corners, 3), Gdiplus::Ok);
  // The corner (5, 1) belongs to the first area only and has the same value as its neighbours.
  // Pixels are premultiplied, so red 255 at alpha 128 is stored as 0x80.
  EXPECT_EQ(dib.Pixels(),
            Canvas(kSize, kSize, 0, {{{1, 1, 6, 2}, 0x80800000}, {{5, 2, 6, 5}, 0x80800000}}));
}

TEST(GraphicsStroke, AntiAliasedOneUnitLinesOnIntegersAreCrispByDefault) {
  TestDib dib(kSize, kSize);
  Graphics graphics(dib.dc());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Pen pen(0xFFFFFFFF);
  // By default pixel centres lie on whole coordinates, so a one-unit line at y = 5 covers 4.5 to
  // 5.5, exactly row 5. An offset of half a pixel would smear it over two rows.
  ASSERT_EQ(graphics.DrawLine(&pen, 2, 5, 10, 5), Gdiplus::Ok);
  for (int x = 3; x < 10; ++x) {
    EXPECT_EQ(dib.At(x, 5), 0xFFFFFFFFu) << x;
    EXPECT_EQ(dib.At(x, 4), 0u) << x;
    EXPECT_EQ(dib.At(x, 6), 0u) << x;
  }
  // The flat ends stop halfway through the end pixels.
  EXPECT_NEAR(dib.At(2, 5) >> 24, 128, 1);
  EXPECT_NEAR(dib.At(10, 5) >> 24, 128, 1);
  // Seven full pixels and two halves add up to the line's length of 8.
  EXPECT_NEAR(Coverage(dib.Pixels()), 8, 0.05);
}

TEST(GraphicsStroke, AntiAliasedOutlinesCoverTheirArea) {
  TestDib dib(30, 30);
  Graphics graphics(dib.dc());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Pen pen(0xFF000000, 2);
  ASSERT_EQ(graphics.DrawEllipse(&pen, 5, 5, 20, 20), Gdiplus::Ok);
  // The radius is 10 and the pen reaches one unit to each side, so the ring lies between radii 9
  // and 11.
  double ring = std::numbers::pi * (11 * 11 - 9 * 9);
  EXPECT_NEAR(Coverage(dib.Pixels()), ring, ring / 100);
  EXPECT_EQ(dib.At(15, 15), 0u);

  TestDib arc_dib(30, 30);
  Graphics arcs(arc_dib.dc());
  arcs.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // A quarter of the same ring, from the top clockwise to the right.
  ASSERT_EQ(arcs.DrawArc(&pen, 5.0f, 5.0f, 20.0f, 20.0f, 270.0f, 90.0f), Gdiplus::Ok);
  EXPECT_NEAR(Coverage(arc_dib.Pixels()), ring / 4, ring / 100);
  // The circle is centred on (15, 15). This pixel is just after the start at the top and the next
  // just before the end at the right, while the left side must stay empty. Together they catch an
  // arc swept the wrong way.
  EXPECT_EQ(arc_dib.At(17, 5), 0xFF000000u);
  EXPECT_EQ(arc_dib.At(25, 13), 0xFF000000u);
  EXPECT_EQ(arc_dib.At(5, 15), 0u);
}

TEST(GraphicsStroke, BeziersPathsAndDashesGoThroughCairo) {
  TestDib dib(kSize, kSize);
  Graphics graphics(dib.dc());
  // With the offset and the line through pixel centres, no edge falls on a centre.
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  Pen dashed(kInk, 1);
  dashed.SetDashStyle(Gdiplus::DashStyleDash);
  ASSERT_EQ(graphics.DrawLine(&dashed, 0.0f, 2.5f, 12.0f, 2.5f), Gdiplus::Ok);
  // Dashes of three, gaps of one.
  EXPECT_EQ(InkedPixels(dib), PixelsIn({{0, 2, 3, 3}, {4, 2, 7, 3}, {8, 2, 11, 3}}));

  TestDib curves(kSize, kSize);
  Graphics curve_graphics(curves.dc());
  Pen pen(kInk);
  // The control points lie at y = 1, but the curve rises only to y = 10 / 4 + 3 / 4 = 3.25, so row
  // 0 stays blank below.
  ASSERT_EQ(curve_graphics.DrawBezier(&pen, 1, 10, 1, 1, 10, 1, 10, 10), Gdiplus::Ok);
  Gdiplus::GraphicsPath path;
  path.AddRectangle(Gdiplus::Rect(2, 6, 3, 3));
  ASSERT_EQ(curve_graphics.DrawPath(&pen, &path), Gdiplus::Ok);
  EXPECT_EQ(curves.At(1, 9), kInk);
  EXPECT_EQ(curves.At(10, 9), kInk);
  EXPECT_EQ(curves.At(5, 0), 0u);
  EXPECT_EQ(curves.At(2, 6), kInk);
  // This pixel is inside the rectangle, so ink here would mean the path had been filled and not
  // just outlined.
  EXPECT_EQ(curves.At(3, 7), 0u);
}

TEST(GraphicsStroke, APenMadeFromABrushPaintsWithIt) {
  TestDib dib(kSize, kSize);
  Graphics graphics(dib.dc());
  Gdiplus::LinearGradientBrush gradient(Gdiplus::Rect(0, 0, 10, 10), 0xFFFF0000, 0xFF0000FF,
                                        Gdiplus::LinearGradientModeHorizontal);
  Pen pen(&gradient, 1);
  Gdiplus::Color colour;
  // A gradient has no single colour to report, so the call is refused even though the pen can
  // draw.
  EXPECT_EQ(pen.GetColor(&colour), Gdiplus::WrongState);
  ASSERT_EQ(graphics.DrawLine(&pen, 0, 3, 9, 3), Gdiplus::Ok);
  EXPECT_EQ(dib.At(0, 3), 0xFFFF0000u);
  // At x = 9 the blend is nine tenths blue: red is about 26 (0x1A) and blue about 230 (0xE6). The
  // limits leave room for rounding.
  EXPECT_LT(dib.At(9, 3) & 0x00FF0000, 0x00300000u);
  EXPECT_GT(dib.At(9, 3) & 0xFF, 0xD0u);
}

TEST(Pen, KeepsWhatItIsGivenAndRefusesWhatGdiplusRefuses) {
  Pen pen(0xFF123456, 3);
  EXPECT_EQ(pen.GetWidth(), 3);
  EXPECT_EQ(pen.SetStartCap(Gdiplus::LineCapRound), Gdiplus::Ok);
  EXPECT_EQ(pen.SetEndCap(Gdiplus::LineCapArrowAnchor), Gdiplus::Ok);
  EXPECT_EQ(pen.SetDashCap(Gdiplus::DashCapTriangle), Gdiplus::Ok);
  EXPECT_EQ(pen.SetLineJoin(Gdiplus::LineJoinRound), Gdiplus::Ok);
  EXPECT_EQ(pen.SetDashStyle(Gdiplus::DashStyleDashDot), Gdiplus::Ok);
  // The getters below are called on the clone, so they check at once that the setters stored their
  // values and that Clone copied them.
  std::unique_ptr<Pen> clone(pen.Clone());
  EXPECT_EQ(clone->GetStartCap(), Gdiplus::LineCapRound);
  EXPECT_EQ(clone->GetEndCap(), Gdiplus::LineCapArrowAnchor);
  EXPECT_EQ(clone->GetDashCap(), Gdiplus::DashCapTriangle);
  EXPECT_EQ(clone->GetLineJoin(), Gdiplus::LineJoinRound);
  EXPECT_EQ(clone->GetDashStyle(), Gdiplus::DashStyleDashDot);
  Gdiplus::Color colour;
  ASSERT_EQ(clone->GetColor(&colour), Gdiplus::Ok);
  EXPECT_EQ(colour.GetValue(), 0xFF123456u);

  EXPECT_EQ(pen.SetWidth(-1), Gdiplus::InvalidParameter);
  EXPECT_EQ(pen.SetStartCap(Gdiplus::LineCapCustom), Gdiplus::InvalidParameter);
  // Dash caps are numbered 0, 2 and 3, so 1 is a gap inside the range and a plain upper limit
  // would let it through.
  EXPECT_EQ(pen.SetDashCap(static_cast<Gdiplus::DashCap>(1)), Gdiplus::InvalidParameter);
  EXPECT_EQ(pen.SetLineJoin(static_cast<Gdiplus::LineJoin>(4)), Gdiplus::InvalidParameter);
  EXPECT_EQ(pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(6)), Gdiplus::InvalidParameter);
  EXPECT_EQ(pen.GetWidth(), 3);
  EXPECT_EQ(pen.GetStartCap(), Gdiplus::LineCapRound);
  EXPECT_EQ(pen.GetLastStatus(), Gdiplus::InvalidParameter);
  EXPECT_EQ(pen.GetLastStatus(), Gdiplus::Ok);

  // The cast selects the constructor that takes a brush.
  Pen broken(static_cast<const Gdiplus::Brush*>(nullptr));
  EXPECT_EQ(broken.GetLastStatus(), Gdiplus::InvalidParameter);
  TestDib dib(2, 2);
  Graphics graphics(dib.dc());
  // The pen's status has already been read, yet the pen still cannot be used, and the bitmap stays
  // blank.
  EXPECT_EQ(graphics.DrawLine(&broken, 0, 0, 1, 1), Gdiplus::InvalidParameter);
  EXPECT_EQ(dib.Pixels(), Canvas(2, 2, 0, {}));
}

}  // namespace
