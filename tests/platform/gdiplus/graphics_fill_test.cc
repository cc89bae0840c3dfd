/*
 * Paints filled rectangles, ellipses, polygons and paths through a Graphics and checks the pixels
 * that come out. Most tests build a small TestDib, wrap its DC in a Graphics, set offset,
 * smoothing, clip or transform, fill, and compare the whole pixel buffer with a Canvas of expected
 * areas, so a stray pixel fails as surely as a missing one. Anti-aliased shapes are checked by
 * summed coverage or by single alpha values instead. Pixels read back are premultiplied ARGB,
 * while brush colours are given unmultiplied.
 */
#include "platform/gdiplus/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics_path.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/solid_brush.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/drawing_checks.h"

namespace {

using drawing_checks::Area;
using drawing_checks::Canvas;
using drawing_checks::Coverage;
using Gdiplus::Graphics;
using Gdiplus::RectF;
using Gdiplus::SolidBrush;

// Opaque, so a covered pixel ends up as exactly this value whatever lay beneath it.
constexpr uint32_t kInk = 0xFF102030;

// The rectangle is x, y, width, height, but the covered area is left, top, right, bottom with the
// last two exclusive: RectF(1, 1, 3, 2) covers {1, 1, 4, 3}.
struct FillCase {
  const char* name;
  Gdiplus::PixelOffsetMode offset;
  RectF rect;
  Area covered;
};

TEST(GraphicsFill, NonAntiAliasedRectanglesCoverThePixelsWhoseCentresTheyHold) {
  const FillCase cases[] = {
      {"Whole", Gdiplus::PixelOffsetModeDefault, RectF(1, 1, 3, 2), {1, 1, 4, 3}},
      {"WholeHalf", Gdiplus::PixelOffsetModeHalf, RectF(1, 1, 3, 2), {1, 1, 4, 3}},
      {"Fractional", Gdiplus::PixelOffsetModeNone, RectF(0.4f, 0.6f, 2.2f, 1), {1, 1, 3, 2}},
      {"FractionalHalf",
       Gdiplus::PixelOffsetModeHighQuality,
       RectF(0.4f, 0.6f, 2.2f, 1),
       {0, 1, 3, 2}},
      {"LeftAndTopEdgesIn", Gdiplus::PixelOffsetModeHalf, RectF(0.5f, 0.5f, 1, 1), {0, 0, 1, 1}},
      {"PastTheBitmap", Gdiplus::PixelOffsetModeNone, RectF(-5, 4, 100, 100), {0, 4, 8, 6}},
  };
  for (const FillCase& fill : cases) {
    SCOPED_TRACE(fill.name);
    TestDib dib(8, 6);
    Graphics graphics(dib.dc());
    ASSERT_EQ(graphics.SetPixelOffsetMode(fill.offset), Gdiplus::Ok);
    SolidBrush brush(kInk);
    ASSERT_EQ(graphics.FillRectangle(&brush, fill.rect), Gdiplus::Ok);
    EXPECT_EQ(dib.Pixels(), Canvas(8, 6, 0, {{fill.covered, kInk}}));
  }
}

TEST(GraphicsFill, AntiAliasedRectanglesAreCrispOnlyWithTheHalfPixelOffset) {
  TestDib crisp(6, 6);
  Graphics half(crisp.dc());
  half.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // The half offset makes pixel n span n to n + 1, so edges on whole numbers coincide with pixel
  // borders and leave no partial coverage.
  half.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  SolidBrush brush(0xFFFFFFFF);
  ASSERT_EQ(half.FillRectangle(&brush, 1, 1, 3, 2), Gdiplus::Ok);
  EXPECT_EQ(crisp.Pixels(), Canvas(6, 6, 0, {{{1, 1, 4, 3}, 0xFFFFFFFF}}));

  // Centres on integers: the rectangle's edges run through the middle of pixels 1 and 4 across
  // and 1 and 3 down, so those pixels are half covered and the corners a quarter.
  TestDib soft(6, 6);
  Graphics none(soft.dc());
  none.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  ASSERT_EQ(none.FillRectangle(&brush, 1, 1, 3, 2), Gdiplus::Ok);
  // The brush is opaque white on an empty bitmap, so a pixel's alpha is its coverage times 255.
  auto alpha = [&](int x, int y) { return static_cast<int>(soft.At(x, y) >> 24); };
  EXPECT_EQ(alpha(2, 2), 255);
  EXPECT_EQ(alpha(3, 2), 255);
  EXPECT_NEAR(alpha(2, 1), 128, 1);
  EXPECT_NEAR(alpha(1, 2), 128, 1);
  EXPECT_NEAR(alpha(4, 2), 128, 1);
  EXPECT_NEAR(alpha(3, 3), 128, 1);
  EXPECT_NEAR(alpha(1, 1), 64, 1);
  EXPECT_NEAR(alpha(4, 3), 64, 1);
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(5, 4), 0);
  // Softening spreads the area without changing it: 2 full pixels, 6 halves and 4 quarters add up
  // to 2 + 3 + 1 = 6, the same as 3 x 2.
  EXPECT_NEAR(Coverage(soft.Pixels()), 6, 0.02);
}

TEST(GraphicsFill, HonoursTheWindowOriginAndTheClipOfTheDc) {
  for (bool top_down : {true, false}) {
    SCOPED_TRACE(top_down ? "top down" : "bottom up");
    TestDib dib(8, 6, top_down);
    // The origin has to be set before the clip, because IntersectClipRect takes logical
    // coordinates. Device positions are logical ones minus (2, 1).
    SetWindowOrgEx(dib.dc(), 2, 1, nullptr);
    // Logical (3, 2)..(7, 5) is device (1, 1)..(5, 4).
    IntersectClipRect(dib.dc(), 3, 2, 7, 5);
    Graphics graphics(dib.dc());
    SolidBrush brush(kInk);
    // Logical (0, 0)..(5, 4) is device (-2, -1)..(3, 3), and the clip cuts that down to (1,
    // 1)..(3, 3).
    ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 5, 4), Gdiplus::Ok);
    EXPECT_EQ(dib.Pixels(), Canvas(8, 6, 0, {{{1, 1, 3, 3}, kInk}}));
    // Clear paints the whole clip area, over the ink as well, and leaves the pixels outside it at
    // zero.
    ASSERT_EQ(graphics.Clear(0xFF0000FF), Gdiplus::Ok);
    EXPECT_EQ(dib.Pixels(), Canvas(8, 6, 0, {{{1, 1, 5, 4}, 0xFF0000FF}}));
  }
}

TEST(GraphicsFill, ClearIgnoresTheTransformAndReplacesThePixels) {
  TestDib dib(3, 2);
  dib.Fill(0xFFFFFFFF);
  Graphics graphics(dib.dc());
  // If Clear followed the transform, its area would start at (10, 10) and miss this 3 x 2 bitmap.
  graphics.TranslateTransform(10, 10);
  ASSERT_EQ(graphics.Clear(0x80400000), Gdiplus::Ok);
  // The stored red is premultiplied: 0x40 * 0x80 / 0xFF gives 0x20. Alpha stays 0x80 although the
  // bitmap was opaque white, which shows that nothing was blended.
  EXPECT_EQ(dib.Pixels(), Canvas(3, 2, 0x80200000, {}));
}

TEST(GraphicsFill, TranslucentBrushesBlendOverAndCopyWhenAsked) {
  TestDib dib(2, 1);
  dib.Fill(0xFF00FF00);
  Graphics graphics(dib.dc());
  SolidBrush half_red(0x80FF0000);
  ASSERT_EQ(graphics.FillRectangle(&half_red, 0, 0, 1, 1), Gdiplus::Ok);
  // The mode affects only later calls, so the first pixel is blended and the second is
  // overwritten.
  ASSERT_EQ(graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy), Gdiplus::Ok);
  ASSERT_EQ(graphics.FillRectangle(&half_red, 1, 0, 1, 1), Gdiplus::Ok);
  EXPECT_EQ(dib.At(0, 0), drawing_checks::Over(0x80800000, 0xFF00FF00));
  // Source copy stores the premultiplied brush itself, so the opaque green is gone and the pixel
  // becomes half transparent.
  EXPECT_EQ(dib.At(1, 0), 0x80800000u);
}

TEST(GraphicsFill, TheWorldTransformMovesAndTurnsWhatIsFilled) {
  TestDib dib(8, 8);
  Graphics graphics(dib.dc());
  SolidBrush brush(kInk);
  graphics.TranslateTransform(2, 1);
  ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 2, 2), Gdiplus::Ok);
  EXPECT_EQ(dib.Pixels(), Canvas(8, 8, 0, {{{2, 1, 4, 3}, kInk}}));

  TestDib turned(8, 8);
  Graphics turning(turned.dc());
  // With centres at halves, the turned edges near whole numbers stay half a pixel away from them,
  // so a tiny rounding error in the rotation can't add or drop a column.
  turning.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  turning.RotateTransform(90);
  // Append applies the move after the turn. In the default order the move would itself be turned,
  // and (5, 0) would end up as (0, 5).
  turning.TranslateTransform(5, 0, Gdiplus::MatrixOrderAppend);
  Gdiplus::Matrix transform;
  ASSERT_EQ(turning.GetTransform(&transform), Gdiplus::Ok);
  EXPECT_EQ(transform.OffsetX(), 5);
  // (0, 0)..(4, 2) turns to (-2, 0)..(0, 4), then moves to (3, 0)..(5, 4).
  ASSERT_EQ(turning.FillRectangle(&brush, 0, 0, 4, 2), Gdiplus::Ok);
  EXPECT_EQ(turned.Pixels(), Canvas(8, 8, 0, {{{3, 0, 5, 4}, kInk}}));
}

TEST(GraphicsFill, AntiAliasedEllipsesAndPathsCoverTheirArea) {
  TestDib dib(30, 20);
  Graphics graphics(dib.dc());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  SolidBrush brush(0xFF000000);
  ASSERT_EQ(graphics.FillEllipse(&brush, 2, 2, 20, 10), Gdiplus::Ok);
  // Cairo's coverage is good to about one percent.
  EXPECT_NEAR(Coverage(dib.Pixels()), std::numbers::pi * 10 * 5, 1.6);
  // Inside it is solid, outside its box nothing.
  EXPECT_EQ(dib.At(12, 7), 0xFF000000u);
  EXPECT_EQ(dib.At(25, 7), 0u);

  TestDib triangle(20, 20);
  Graphics path_graphics(triangle.dc());
  path_graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::GraphicsPath path;
  const Gdiplus::PointF corners[] = {{1, 1}, {17, 3}, {5, 15.5f}};
  path.AddPolygon(corners, 3);
  ASSERT_EQ(path_graphics.FillPath(&brush, &path), Gdiplus::Ok);
  // Half the cross product of the two sides leaving (1, 1): (16 * 14.5 - 4 * 2) / 2 = 112.
  double area = std::fabs((17 - 1) * (15.5 - 1) - (5 - 1) * (3 - 1)) / 2;
  EXPECT_NEAR(Coverage(triangle.Pixels()), area, area / 100);
}

TEST(GraphicsFill, PolygonsFollowTheirFillMode) {
  // A five-pointed star drawn in one stroke: its centre is wound twice.
  std::vector<Gdiplus::PointF> star;
  for (int point = 0; point < 5; ++point) {
    // Each step turns 144 degrees, two fifths of a circle, so the line skips a corner every time
    // and crosses itself. The first corner is at the top, (10, 1), since y grows downwards.
    double angle = -std::numbers::pi / 2 + point * 4 * std::numbers::pi / 5;
    star.emplace_back(static_cast<float>(10 + 9 * std::cos(angle)),
                      static_cast<float>(10 + 9 * std::sin(angle)));
  }
  SolidBrush brush(kInk);
  for (Gdiplus::FillMode mode : {Gdiplus::FillModeAlternate, Gdiplus::FillModeWinding}) {
    TestDib dib(20, 20);
    Graphics graphics(dib.dc());
    ASSERT_EQ(graphics.FillPolygon(&brush, star.data(), 5, mode), Gdiplus::Ok);
    // Winding twice is an even count, so alternate mode leaves the centre empty, while winding
    // mode fills whatever is not zero. The point at (10, 3) lies inside the top arm, which is
    // wound once and is filled in both modes.
    EXPECT_EQ(dib.At(10, 10), mode == Gdiplus::FillModeWinding ? kInk : 0u);
    EXPECT_EQ(dib.At(10, 3), kInk);
  }
}

TEST(GraphicsFill, DrawsIntoAnImage) {
  Gdiplus::Bitmap bitmap(4, 3);
  Graphics graphics(&bitmap);
  ASSERT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
  SolidBrush brush(0xFF336699);
  // The rectangle reaches down to y = 6 but the bitmap ends at 3, so the rest is cut off without
  // an error.
  ASSERT_EQ(graphics.FillRectangle(&brush, 1, 1, 2, 5), Gdiplus::Ok);
  // The pixels are read while the Graphics still exists, so a fill must show in the bitmap without
  // waiting for the destructor.
  EXPECT_EQ(drawing_checks::PixelsOf(bitmap), Canvas(4, 3, 0, {{{1, 1, 3, 3}, 0xFF336699}}));
  Gdiplus::Color pixel;
  bitmap.GetPixel(2, 2, &pixel);
  EXPECT_EQ(pixel.GetValue(), 0xFF336699u);
}

TEST(GraphicsFill, ADcWithoutPixelsDrawsNothingAndSaysOk) {
  HDC memory = CreateCompatibleDC(nullptr);
  Graphics graphics(memory);
  SolidBrush brush(kInk);
  EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(graphics.FillRectangle(&brush, 0, 0, 4, 4), Gdiplus::Ok);
  EXPECT_EQ(graphics.FillEllipse(&brush, 0, 0, 4, 4), Gdiplus::Ok);
  EXPECT_EQ(graphics.Clear(kInk), Gdiplus::Ok);
  // The brush is checked even when there is nothing to paint on, so a null one is still an error
  // here.
  EXPECT_EQ(graphics.FillRectangle(nullptr, 0, 0, 4, 4), Gdiplus::InvalidParameter);
  DeleteDC(memory);

  TestDib dib(2, 2);
  // This clip lies wholly outside the 2 x 2 bitmap, so no pixel is left to paint; that counts as
  // success too.
  IntersectClipRect(dib.dc(), 5, 5, 6, 6);
  Graphics clipped_away(dib.dc());
  EXPECT_EQ(clipped_away.FillRectangle(&brush, 0, 0, 2, 2), Gdiplus::Ok);
  EXPECT_EQ(dib.Pixels(), Canvas(2, 2, 0, {}));
}

}  // namespace
