/*
 * Draws on small GDI+ render contexts and checks the outcome pixel by pixel, along with surface
 * lifetime, window origin, clipping and blits. A context starts without a surface, so a test that
 * needs pixels calls Resize first, draws, and then reads back through PixelAt or gathers the
 * touched coordinates with InkedPixels. PixelsIn turns rectangles into the same kind of set, so
 * one comparison covers the whole surface and also catches stray ink. Lines, rectangles and blits
 * are compared exactly, while curves and pens are judged mostly by alpha.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/gdi/gdi_api.h"
#include "tests/ui/render/surface_pixels.h"
#include "ui/render/pen_gdiplus.h"
#include "ui/render/render_context_gdiplus.h"

namespace {

using surface_pixels::InkedPixels;
using surface_pixels::PixelAt;
using surface_pixels::PixelsIn;

// Fully opaque, so the premultiplied form is the same number and a pixel can be compared with it
// directly.
constexpr uint32_t kRed = 0xFFFF0000;

// GetClipBox answers in logical coordinates, so a window origin shifts the result. It gives only
// the bounding box, so rounded corners do not show in it.
RECT ClipBoxOf(ui::IRenderContext& context) {
  RECT box{};
  GetClipBox(context.GetDC(), &box);
  return box;
}

uint32_t AlphaOfPixel(ui::IRenderContext& context, int x, int y) {
  return PixelAt(context, x, y) >> 24;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(RenderContext, StartsWithoutASurfaceAndResizeToNothingLeavesNone) {
  ui::RenderContext_GdiPlus context;
  EXPECT_NE(context.GetDC(), nullptr);
  EXPECT_EQ(context.GetWidth(), 0);
  EXPECT_EQ(context.GetBits(), nullptr);
  EXPECT_FALSE(context.Resize(0, 0, true));
  EXPECT_EQ(context.GetWidth(), 0);
  EXPECT_EQ(context.GetHeight(), 0);
  EXPECT_EQ(context.GetBits(), nullptr);
  EXPECT_EQ(context.DetachBitmap(), nullptr);
  // Drawing without a surface does nothing visible and does not fail.
  context.DrawColor({0, 0, 4, 4}, kRed);
  context.Clear();
  context.ClearAlpha({0, 0, 4, 4}, 0);
}

TEST(RenderContext, ResizeToTheSameSizeKeepsThePixels) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(8, 6));
  context.DrawColor({0, 0, 8, 6}, kRed);
  // A false result goes with an untouched surface: the far corner 7,5 of the 8 x 6 area must still
  // be red.
  EXPECT_FALSE(context.Resize(8, 6));
  EXPECT_EQ(PixelAt(context, 7, 5), kRed);

  ASSERT_TRUE(context.Resize(4, 3));
  EXPECT_EQ(context.GetWidth(), 4);
  EXPECT_EQ(context.GetHeight(), 3);
  context.DrawColor({0, 0, 1, 1}, kRed);
  EXPECT_EQ(PixelAt(context, 0, 0), kRed);
  context.Clear();
  EXPECT_EQ(PixelAt(context, 0, 0), 0u);
}

TEST(RenderContext, CloneCopiesThePixels) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(5, 4));
  context.DrawColor({1, 1, 3, 2}, kRed);
  std::unique_ptr<ui::IRenderContext> clone = context.Clone();
  ASSERT_EQ(clone->GetWidth(), 5);
  ASSERT_EQ(clone->GetHeight(), 4);
  // Right and bottom are exclusive, so {1, 1, 3, 2} stands for just the two pixels 1,1 and 2,1.
  EXPECT_EQ(InkedPixels(*clone), PixelsIn({{1, 1, 3, 2}}));
  EXPECT_EQ(PixelAt(*clone, 2, 1), kRed);
}

TEST(RenderContext, DetachBitmapHandsTheSurfaceOver) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(3, 3));
  context.DrawColor({0, 0, 3, 3}, kRed);
  // Ownership moves to the caller, which is why the test deletes the bitmap itself; the context
  // then reports width 0 and has nothing more to detach.
  HBITMAP detached = context.DetachBitmap();
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(context.GetWidth(), 0);
  EXPECT_EQ(context.DetachBitmap(), nullptr);

  BITMAP info{};
  ASSERT_EQ(GetObjectW(detached, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 3);
  // GDI fills bmBits only for a DIB section, so reading pixels here depends on the surface being
  // one.
  EXPECT_EQ(PixelAt(static_cast<BYTE*>(info.bmBits), 3, 1, 1), kRed);
  EXPECT_TRUE(DeleteObject(detached));

  // The context still makes a new surface.
  EXPECT_TRUE(context.Resize(3, 3));
}

TEST(RenderContext, FlagOriginAndSavedState) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(10, 10));
  EXPECT_FALSE(context.IsRenderTransparent());
  // The setter returns the previous value: false on the first call, then true.
  EXPECT_FALSE(context.SetRenderTransparent(true));
  EXPECT_TRUE(context.SetRenderTransparent(false));

  POINT old = context.SetWindowOrg({3, 4});
  EXPECT_EQ(old.x, 0);
  // The offset adds to the current origin, 3,4 plus 1,1 giving 4,5, and the return value is the
  // origin before the move.
  old = context.OffsetWindowOrg({1, 1});
  EXPECT_EQ(old.x, 3);
  EXPECT_EQ(old.y, 4);
  EXPECT_EQ(context.GetWindowOrg().x, 4);

  // The origin belongs to the saved state, so Restore must bring back 4,5 after it was set to 0,0.
  context.Save();
  context.SetWindowOrg({0, 0});
  context.Restore();
  EXPECT_EQ(context.GetWindowOrg().y, 5);
}

TEST(RenderContext, NestedAutoClipsLeaveTheEarlierClip) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(40, 40));
  context.SetClip({0, 0, 30, 30});
  const RECT earlier = ClipBoxOf(context);
  {
    ui::AutoClip outer(&context, {5, 5, 25, 25});
    EXPECT_TRUE(SameRect(ClipBoxOf(context), {5, 5, 25, 25}));
    {
      ui::AutoClip inner(&context, {10, 10, 20, 20}, 4, 4);
      EXPECT_TRUE(SameRect(ClipBoxOf(context), {10, 10, 20, 20}));
      // A disabled clip must neither narrow the region nor remove one when it goes out of scope.
      // An unmatched removal would take off the outer clip and the next check would see more than
      // {5, 5, 25, 25}.
      ui::AutoClip disabled(&context, {0, 0, 1, 1}, false);
    }
    EXPECT_TRUE(SameRect(ClipBoxOf(context), {5, 5, 25, 25}));
  }
  EXPECT_TRUE(SameRect(ClipBoxOf(context), earlier));
  context.ClearClip();
  EXPECT_TRUE(SameRect(ClipBoxOf(context), {0, 0, 40, 40}));
}

TEST(RenderContext, ClipsLimitDrawing) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(10, 10));
  context.SetWindowOrg({2, 0});
  {
    ui::AutoClip clip(&context, {4, 0, 6, 1});
    // The fill is far larger than the clip, so the ink that remains is decided by the clip alone.
    context.DrawColor({0, 0, 20, 20}, kRed);
  }
  // Logical 4..6 sits at device 2..4.
  EXPECT_EQ(InkedPixels(context), PixelsIn({{2, 0, 4, 1}}));
}

TEST(RenderContext, BlitsAndBlendsFromAnotherDc) {
  ui::RenderContext_GdiPlus source;
  ASSERT_TRUE(source.Resize(2, 2));
  source.DrawColor({0, 0, 2, 2}, kRed);
  ui::RenderContext_GdiPlus target;
  ASSERT_TRUE(target.Resize(6, 6));
  EXPECT_TRUE(target.BitBlt(0, 0, 2, 2, source.GetDC()));
  // Over an empty ground the result is the source scaled by 128: alpha and red both become 255 *
  // 128 / 255 = 128, or 0x80.
  EXPECT_TRUE(target.AlphaBlend(3, 3, 2, 2, source.GetDC(), 0, 0, 2, 2, 128));
  EXPECT_EQ(PixelAt(target, 1, 1), kRed);
  EXPECT_EQ(PixelAt(target, 4, 4), 0x80800000u);
  // GDI rejects a source rectangle that reaches outside the source surface, here 9 x 9 taken from
  // 2 x 2.
  EXPECT_FALSE(target.AlphaBlend(0, 0, 2, 2, source.GetDC(), 0, 0, 9, 9));
}

TEST(RenderContext, LinesAndRectanglesWithoutAntiAliasHitExactPixels) {
  // A line one pixel wide includes its end point, so 1 to 6 inks columns 1 through 6. The two-wide
  // line stops before its end and straddles y 5, inking rows 4 and 5. The rectangle includes its
  // right column and bottom row.
  struct Case {
    const char* name;
    bool rect;
    RECT geometry;
    int width;
    std::set<std::pair<int, int>> pixels;
  } cases[] = {
      {"HorizontalLine", false, {1, 2, 6, 2}, 1, PixelsIn({{1, 2, 7, 3}})},
      {"VerticalLine", false, {3, 1, 3, 5}, 1, PixelsIn({{3, 1, 4, 6}})},
      {"TwoWideLine", false, {1, 5, 5, 5}, 2, PixelsIn({{1, 4, 5, 6}})},
      {"Rect",
       true,
       {1, 1, 5, 4},
       1,
       PixelsIn({{1, 1, 6, 2}, {1, 4, 6, 5}, {1, 2, 2, 4}, {5, 2, 6, 4}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(10, 10));
    if (c.rect)
      context.DrawRect(c.geometry, c.width, kRed);
    else
      context.DrawLine(c.geometry, c.width, kRed);
    EXPECT_EQ(InkedPixels(context), c.pixels);
    // The set comparison shows only where ink is; this loop also proves that no pixel is a blended
    // shade.
    for (const auto& [x, y] : c.pixels)
      EXPECT_EQ(PixelAt(context, x, y), kRed) << x << "," << y;
  }
}

TEST(RenderContext, RoundRectIsAnOutlineWithCutCorners) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(40, 30));
  context.DrawRoundRect({5, 5, 35, 25}, {10, 10}, 1, kRed);
  // Straight edges between the arcs are drawn in full.
  EXPECT_EQ(AlphaOfPixel(context, 20, 5), 0xFFu);
  EXPECT_EQ(AlphaOfPixel(context, 5, 15), 0xFFu);
  // The right and bottom edges need only be more than half covered, unlike the left and top ones.
  EXPECT_GT(AlphaOfPixel(context, 35, 15), 0x80u);
  EXPECT_GT(AlphaOfPixel(context, 20, 25), 0x80u);
  // The square corners and the inside stay empty.
  EXPECT_EQ(PixelAt(context, 5, 5), 0u);
  EXPECT_EQ(PixelAt(context, 35, 25), 0u);
  EXPECT_EQ(PixelAt(context, 20, 15), 0u);
  // The arc passes between the corner and the edges.
  EXPECT_GT(AlphaOfPixel(context, 6, 6) + AlphaOfPixel(context, 7, 7), 0u);
}

TEST(RenderContext, PensPathsAndEllipses) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(30, 30));
  ui::Pen_GdiPlus pen(kRed, 1);
  context.DrawLineWithPen(&pen, 0, 10, 30, 10);
  // The stroke may land on either of two neighbouring rows, so the sum asks only that one of them
  // has ink.
  EXPECT_GT(AlphaOfPixel(context, 15, 10) + AlphaOfPixel(context, 15, 9), 0u);
  // Null pens, paths and brushes must be ignored without a crash.
  context.DrawLineWithPen(nullptr, 0, 20, 30, 20);
  context.DrawPath(nullptr, &pen);
  context.FillPath(nullptr, nullptr);
  EXPECT_EQ(PixelAt(context, 15, 20), 0u);

  context.Clear();
  context.FillEllipse({0, 0, 20, 20}, kRed);
  EXPECT_EQ(PixelAt(context, 10, 10), kRed);
  EXPECT_EQ(PixelAt(context, 0, 0), 0u);

  context.Clear();
  context.DrawEllipse({0, 0, 20, 20}, 1, kRed);
  EXPECT_EQ(PixelAt(context, 10, 10), 0u);
  EXPECT_GT(AlphaOfPixel(context, 10, 0), 0u);

  context.Clear();
  context.DrawBezier(&pen, 0, 25, 10, 25, 20, 25, 29, 25);
  EXPECT_GT(AlphaOfPixel(context, 15, 25) + AlphaOfPixel(context, 15, 24), 0u);
}

}  // namespace
