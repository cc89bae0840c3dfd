/*
 * Exercises the GDI and GDI+ render objects directly, with no window behind them. Bitmaps and
 * drawing surfaces live in memory, so a test can fill one and read single pixels back as
 * 0xAARRGGBB words. Pens, paths and matrices are checked through their getters, hit tests and
 * transformed points instead. The last two tests go through the factory, first for the concrete
 * type behind each interface, then for a brush made from one surface and painted on another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/gdiplus_enums.h"
#include "tests/ui/render/surface_pixels.h"
#include "ui/render/brush_gdiplus.h"
#include "ui/render/gdi_bitmap.h"
#include "ui/render/matrix_gdiplus.h"
#include "ui/render/path_gdiplus.h"
#include "ui/render/pen_gdiplus.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/render_factory_gdiplus.h"
#include "ui/render/text_effect_gdiplus.h"

namespace {

using surface_pixels::PixelAt;

// A memory DC for bitmaps to be made on.
class ScreenCompatibleDc {
 public:
  // The screen DC is only borrowed and goes back with ReleaseDC at once, while the memory DC
  // belongs to this object and ends with DeleteDC.
  ScreenCompatibleDc() {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
  }
  ~ScreenCompatibleDc() { DeleteDC(dc_); }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

uint32_t AlphaOf(uint32_t pixel) {
  return pixel >> 24;
}

// Alpha is the top byte of a 0xAARRGGBB word, the fourth in little-endian memory, hence the + 3:
// at width 6, pixel (1, 2) has its alpha at (2 * 6 + 1) * 4 + 3 = 55. The caller keeps x and y
// inside the surface.
void SetAlpha(BYTE* bits, int width, int x, int y, BYTE alpha) {
  bits[(static_cast<size_t>(y) * width + x) * 4 + 3] = alpha;
}

TEST(GdiBitmap, InitRefusesANullDcAndEmptySizes) {
  ScreenCompatibleDc dc;
  struct Case {
    HDC dc;
    int width;
    int height;
  } cases[] = {{nullptr, 4, 4}, {dc.get(), 0, 4}, {dc.get(), 4, 0}, {dc.get(), -1, 4}};
  for (const Case& c : cases) {
    ui::GdiBitmap bitmap;
    EXPECT_FALSE(bitmap.Init(c.dc, c.width, c.height, true)) << c.width << "x" << c.height;
    EXPECT_EQ(bitmap.GetBitmap(), nullptr);
    EXPECT_EQ(bitmap.GetBits(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), 0);
  }
}

TEST(GdiBitmap, InitMakesAZeroedSurfaceAndDetachForgetsIt) {
  ScreenCompatibleDc dc;
  ui::GdiBitmap bitmap;
  ASSERT_TRUE(bitmap.Init(dc.get(), 3, 2, true));
  EXPECT_EQ(bitmap.GetWidth(), 3);
  EXPECT_EQ(bitmap.GetHeight(), 2);
  ASSERT_NE(bitmap.GetBits(), nullptr);
  EXPECT_EQ(PixelAt(bitmap.GetBits(), 3, 2, 1), 0u);

  // Taken before the detach, which must return this same handle and drop the bitmap's claim on it.
  // The caller then owns it, and DeleteObject succeeding below shows that it was still alive.
  HBITMAP handle = bitmap.GetBitmap();
  EXPECT_EQ(bitmap.DetachBitmap(), handle);
  EXPECT_EQ(bitmap.GetBitmap(), nullptr);
  EXPECT_EQ(bitmap.GetBits(), nullptr);
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 0);
  EXPECT_TRUE(DeleteObject(handle));
}

TEST(GdiBitmap, ClearAlphaSetsWholePixelsInsideTheBitmapOnly) {
  ScreenCompatibleDc dc;
  ui::GdiBitmap bitmap;
  ASSERT_TRUE(bitmap.Init(dc.get(), 4, 4, true));
  // The rectangle sticks out at the top and right, so only x 2 to 3 and y 0 to 1 remain of it. The
  // byte goes into all four channels, not just alpha.
  bitmap.ClearAlpha({2, -5, 10, 2}, 0x7F);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint32_t expected = (x >= 2 && y < 2) ? 0x7F7F7F7Fu : 0u;
      EXPECT_EQ(PixelAt(bitmap.GetBits(), 4, x, y), expected) << x << "," << y;
    }
  }
  bitmap.ClearAlpha({100, 100, 200, 200}, 0x11);
  bitmap.Clear();
  EXPECT_EQ(PixelAt(bitmap.GetBits(), 4, 3, 0), 0u);
}

TEST(GdiBitmap, RestoreAlphaLeavesTheCornerSquaresAlone) {
  ScreenCompatibleDc dc;
  constexpr int kSize = 6;
  constexpr RECT kCorners = {2, 2, 2, 2};
  // With value 0 both starting alphas become 255; with value 0x10 a pixel at 0x10 becomes 0 and
  // one at 0x20 becomes 255.
  struct Case {
    int value;
    BYTE before;
    BYTE outside_corners;
  } cases[] = {
      {0, 0x00, 255},
      {0, 0x10, 255},
      {0x10, 0x10, 0},
      {0x10, 0x20, 255},
  };
  for (const Case& c : cases) {
    ui::GdiBitmap bitmap;
    ASSERT_TRUE(bitmap.Init(dc.get(), kSize, kSize, true));
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x)
        SetAlpha(bitmap.GetBits(), kSize, x, y, c.before);
    }
    bitmap.RestoreAlpha({-1, -1, 100, 100}, kCorners, c.value);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // A pixel is in a corner only if both coordinates are near an edge: (1, 5) is, (1, 3) is
        // not. The far squares start at 6 - 2 = 4.
        bool in_corner = (x < 2 || x >= 4) && (y < 2 || y >= 4);
        BYTE expected = in_corner ? c.before : c.outside_corners;
        EXPECT_EQ(AlphaOf(PixelAt(bitmap.GetBits(), kSize, x, y)), expected)
            << "value " << c.value << " before " << int{c.before} << " at " << x << "," << y;
      }
    }
  }
}

TEST(GdiClip, ClipsNestThroughTheDcStateAndMoveByTheWindowOrigin) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(20, 20));
  HDC dc = context.GetDC();
  ui::GdiClip clip;
  RECT box;

  // Logical 5 now falls on device 0, so the 20-pixel surface spans logical 5 to 25. A clip region
  // is held in device units while GetClipBox answers in logical ones, so the box reads back as 6
  // to 15 only if the origin was allowed for.
  SetWindowOrgEx(dc, 5, 5, nullptr);
  clip.CreateClip(dc, {6, 6, 15, 15});
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 6);
  EXPECT_EQ(box.bottom, 15);
  clip.CreateRoundClip(dc, {8, 8, 12, 12}, 2, 2);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 8);
  EXPECT_EQ(box.right, 12);
  // One ClearClip for each clip made, since they nest. After both, the box is the whole surface
  // again, 0 + 5 to 20 + 5.
  clip.ClearClip(dc);
  clip.ClearClip(dc);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 25);

  clip.CreateClip(nullptr, {0, 0, 1, 1});
  clip.ClearClip(nullptr);
}

TEST(PenGdiPlus, KeepsItsColourAndPassesTheEnumerationsThrough) {
  ui::Pen_GdiPlus pen(0xFF112233, 3);
  EXPECT_EQ(pen.GetColor(), 0xFF112233u);
  EXPECT_EQ(pen.GetWidth(), 3);
  pen.SetWidth(5);
  pen.SetColor(0x80445566);
  pen.SetStartCap(Gdiplus::LineCapRound);
  pen.SetEndCap(Gdiplus::LineCapSquare);
  pen.SetDashCap(Gdiplus::DashCapTriangle);
  pen.SetLineJoin(Gdiplus::LineJoinBevel);
  pen.SetDashStyle(Gdiplus::DashStyleDot);

  // Cloned after the last setter, so the changed attributes all have to be carried over. Clone
  // hands back a raw pointer that the caller owns.
  std::unique_ptr<ui::IPen> clone(pen.Clone());
  for (ui::IPen* each : {static_cast<ui::IPen*>(&pen), clone.get()}) {
    EXPECT_EQ(each->GetWidth(), 5);
    EXPECT_EQ(each->GetColor(), 0x80445566u);
    EXPECT_EQ(each->GetStartCap(), Gdiplus::LineCapRound);
    EXPECT_EQ(each->GetEndCap(), Gdiplus::LineCapSquare);
    EXPECT_EQ(each->GetDashCap(), Gdiplus::DashCapTriangle);
    EXPECT_EQ(each->GetLineJoin(), Gdiplus::LineJoinBevel);
    EXPECT_EQ(each->GetDashStyle(), Gdiplus::DashStyleDot);
  }
}

TEST(PathGdiplus, ShapesBoundsAndHitTests) {
  ui::Path_Gdiplus path;
  EXPECT_EQ(path.GetFillMode(), Gdiplus::FillModeAlternate);
  path.AddRect(10, 20, 30, 50);
  RECT bound = path.GetBound(nullptr);
  EXPECT_EQ(bound.left, 10);
  EXPECT_EQ(bound.top, 20);
  EXPECT_EQ(bound.right, 30);
  EXPECT_EQ(bound.bottom, 50);
  EXPECT_TRUE(path.IsContainsPoint(15, 25));
  EXPECT_FALSE(path.IsContainsPoint(5, 25));

  ui::Pen_GdiPlus pen(0xFF000000, 4);
  // With a pen the bound takes in the stroke, and its exact margin is left open. (10, 30) lies on
  // the left edge, while (20, 35) is the centre, 10 pixels from the nearest edge and out of reach
  // of a pen 4 wide.
  RECT widened = path.GetBound(&pen);
  EXPECT_LT(widened.left, 10);
  EXPECT_GT(widened.right, 30);
  EXPECT_TRUE(path.IsStrokeContainsPoint(10, 30, &pen));
  EXPECT_FALSE(path.IsStrokeContainsPoint(20, 35, &pen));

  std::unique_ptr<ui::IPath> clone(path.Clone());
  // Resetting the original must not empty the clone, and it clears the path for the triangle that
  // follows.
  path.Reset();
  EXPECT_FALSE(path.IsContainsPoint(15, 25));
  EXPECT_TRUE(clone->IsContainsPoint(15, 25));

  const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
  path.AddPolygon(triangle, 3);
  // The slanted side is x + y = 10, so (2, 2) is inside and (8, 8) outside, though both lie in the
  // bounding square.
  EXPECT_TRUE(path.IsContainsPoint(2, 2));
  EXPECT_FALSE(path.IsContainsPoint(8, 8));
  path.SetFillMode(Gdiplus::FillModeWinding);
  EXPECT_EQ(path.GetFillMode(), Gdiplus::FillModeWinding);
}

TEST(PathGdiplus, TransformMovesThePathAndIgnoresANullMatrix) {
  ui::Path_Gdiplus path;
  path.AddEllipse(RECT{0, 0, 10, 10});
  path.Transform(nullptr);
  ui::Matrix_Gdiplus matrix;
  matrix.Translate(100, 0);
  path.Transform(&matrix);
  RECT bound = path.GetBound(nullptr);
  EXPECT_EQ(bound.left, 100);
  EXPECT_EQ(bound.right, 110);
}

TEST(MatrixGdiplus, OperationsArePrependedAndRotateAtTurnsAboutTheCentre) {
  ui::Matrix_Gdiplus matrix;
  matrix.Translate(10, 0);
  // Prepending sends (1, 1) to (2, 3) and then to (12, 3). Appending would have moved it to (11,
  // 1) first and scaled that to (22, 3).
  matrix.Scale(2, 3);
  Gdiplus::PointF point(1, 1);
  matrix.GetMatrix()->TransformPoints(&point);
  // Scale first (prepended), then translate.
  EXPECT_FLOAT_EQ(point.X, 12);
  EXPECT_FLOAT_EQ(point.Y, 3);

  ui::Matrix_Gdiplus turn;
  // Half a turn about (5, 5) takes (0, 0) to (10, 10). The check has a tolerance because the
  // rotation is computed in rounded floats.
  turn.RotateAt(180, POINT{5, 5});
  Gdiplus::PointF corner(0, 0);
  turn.GetMatrix()->TransformPoints(&corner);
  EXPECT_NEAR(corner.X, 10, 1e-4);
  EXPECT_NEAR(corner.Y, 10, 1e-4);
  EXPECT_EQ(turn.last_status(), Gdiplus::Ok);
}

TEST(RenderFactoryGdiPlus, MakesEachKindOfObject) {
  ui::RenderFactory_GdiPlus factory;
  std::unique_ptr<ui::IPen> pen = factory.CreatePen(0xFF010203, 2);
  ASSERT_NE(dynamic_cast<ui::Pen_GdiPlus*>(pen.get()), nullptr);
  EXPECT_EQ(pen->GetColor(), 0xFF010203u);
  EXPECT_EQ(pen->GetWidth(), 2);

  std::unique_ptr<ui::IBrush> brush = factory.CreateBrush(0x80FFFFFF);
  ASSERT_NE(dynamic_cast<ui::Brush_Gdiplus*>(brush.get()), nullptr);
  EXPECT_EQ(brush->GetColor(), 0x80FFFFFFu);
  EXPECT_EQ(brush->GetBitmap(), nullptr);
  std::unique_ptr<ui::IBrush> brush_clone(brush->Clone());
  EXPECT_EQ(brush_clone->GetColor(), 0x80FFFFFFu);

  // The factory's temporary dies at the end of the statement, so the cast pointer is only compared
  // with null and not kept.
  EXPECT_NE(dynamic_cast<ui::Matrix_Gdiplus*>(factory.CreateMatrix().get()), nullptr);
  std::unique_ptr<ui::IPath> path = factory.CreatePath();
  ASSERT_NE(dynamic_cast<ui::Path_Gdiplus*>(path.get()), nullptr);
  EXPECT_EQ(path->GetFillMode(), Gdiplus::FillModeAlternate);
  std::unique_ptr<ui::IBitmap> bitmap = factory.CreateBitmap();
  ASSERT_NE(dynamic_cast<ui::GdiBitmap*>(bitmap.get()), nullptr);
  EXPECT_EQ(bitmap->GetBitmap(), nullptr);
  std::unique_ptr<ui::IRenderContext> context = factory.CreateRenderContext();
  ASSERT_NE(dynamic_cast<ui::RenderContext_GdiPlus*>(context.get()), nullptr);
  EXPECT_EQ(context->GetWidth(), 0);
  EXPECT_NE(dynamic_cast<ui::TextEffect_GdiPlus*>(factory.CreateTextEffect().get()), nullptr);
}

TEST(RenderFactoryGdiPlus, ABitmapBrushTilesTheBitmapsPixels) {
  ui::RenderContext_GdiPlus source;
  ASSERT_TRUE(source.Resize(2, 2));
  source.DrawColor({0, 0, 1, 2}, 0xFFFF0000);
  source.DrawColor({1, 0, 2, 2}, 0xFF0000FF);
  HBITMAP tile = source.DetachBitmap();
  ASSERT_NE(tile, nullptr);

  ui::RenderFactory_GdiPlus factory;
  std::unique_ptr<ui::IBrush> brush = factory.CreateBrushFromBitmap(tile);
  DeleteObject(tile);  // the brush keeps its own pixels
  EXPECT_EQ(brush->GetColor(), 0u);
  EXPECT_EQ(brush->GetBitmap(), nullptr);

  ui::RenderContext_GdiPlus target;
  ASSERT_TRUE(target.Resize(8, 4));
  std::unique_ptr<ui::IPath> path = factory.CreatePath();
  path->AddRect(0, 0, 8, 4);
  target.FillPath(path.get(), brush.get());
  // Inside the anti-aliased edge the columns alternate red and blue.
  uint32_t first = PixelAt(target, 2, 2);
  uint32_t second = PixelAt(target, 3, 2);
  // The tile's starting phase is left open, so either order will do. What is fixed is the period
  // of two: column 4 must match column 2, and column 5 column 3, even one row up, since both rows
  // of the tile are alike.
  EXPECT_TRUE((first == 0xFFFF0000u && second == 0xFF0000FFu) ||
              (first == 0xFF0000FFu && second == 0xFFFF0000u))
      << std::hex << first << " " << second;
  EXPECT_EQ(PixelAt(target, 4, 2), first);
  EXPECT_EQ(PixelAt(target, 5, 1), second);
}

}  // namespace
