/*
 * Checks the access drawing code has to the Cairo surface behind a DC or a bitmap, and to what it
 * needs beside it: row order, window origin and clip rectangles. The surface lies over the
 * bitmap's own pixels, with no copy in between. A DC or bitmap without pixels is a success with a
 * null surface, while false stands for a wrong handle or a null pointer. A caller who wants the
 * surface to outlive the bitmap takes a Cairo reference first.
 */
#include "platform/gdi/dc_internals.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/gdi/gdi_api.h"
#include "tests/platform/gdi/test_dib.h"

namespace {

TEST(DcDrawingTargetTest, GivesSurfaceOriginAndClipInDeviceCoordinates) {
  TestDib dib(8, 6);
  // The origin is subtracted, so the columns below start at 5 - 3 = 2, and the negative y moves
  // the rows down: 0 - (-1) = 1.
  SetWindowOrgEx(dib.dc(), 3, -1, nullptr);
  // Device (2..11, 1..3), cut to the bitmap.
  IntersectClipRect(dib.dc(), 5, 0, 14, 2);

  gdi::DcDrawingTarget target;
  ASSERT_TRUE(gdi::GetDcDrawingTarget(dib.dc(), &target));
  EXPECT_NE(target.surface, nullptr);
  EXPECT_FALSE(target.bottom_up);
  EXPECT_EQ(target.window_origin.x, 3);
  EXPECT_EQ(target.window_origin.y, -1);
  ASSERT_EQ(target.clip_rects.size(), 1u);
  EXPECT_EQ(target.clip_rects[0].left, 2);
  EXPECT_EQ(target.clip_rects[0].top, 1);
  EXPECT_EQ(target.clip_rects[0].right, 8);
  EXPECT_EQ(target.clip_rects[0].bottom, 3);

  TestDib bottom_up(2, 2, false);
  // Reuses the target filled above: its old clip rectangle has to be replaced, not added to. With
  // no clip set, the one rectangle is the whole bitmap.
  ASSERT_TRUE(gdi::GetDcDrawingTarget(bottom_up.dc(), &target));
  EXPECT_TRUE(target.bottom_up);
  ASSERT_EQ(target.clip_rects.size(), 1u);
  EXPECT_EQ(target.clip_rects[0].right, 2);
}

TEST(DcDrawingTargetTest, GivesNoSurfaceForADcWithoutPixels) {
  HDC memory = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  for (HDC dc : {memory, screen}) {
    gdi::DcDrawingTarget target;
    // Starts with the wrong value, so a field left unwritten fails the test.
    target.bottom_up = true;
    ASSERT_TRUE(gdi::GetDcDrawingTarget(dc, &target));
    EXPECT_EQ(target.surface, nullptr);
    EXPECT_FALSE(target.bottom_up);
    EXPECT_TRUE(target.clip_rects.empty());
  }
  EXPECT_FALSE(gdi::GetDcDrawingTarget(memory, nullptr));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(BitmapSurfaceTest, GivesTheDibsSurfaceAndRowOrder) {
  for (bool top_down : {true, false}) {
    TestDib dib(3, 2, top_down);
    gdi::BitmapSurface pixels;
    ASSERT_TRUE(gdi::GetBitmapSurface(dib.bitmap(), &pixels));
    ASSERT_NE(pixels.surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_data(pixels.surface), dib.bits());
    EXPECT_EQ(pixels.bottom_up, !top_down);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info = DibInfo(1, 1);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  // Selecting the DIB hands out the stock bitmap the DC started with, a bitmap that has no
  // surface.
  auto monochrome = static_cast<HBITMAP>(SelectObject(dc, dib));
  gdi::BitmapSurface pixels;
  pixels.bottom_up = true;
  ASSERT_TRUE(gdi::GetBitmapSurface(monochrome, &pixels));
  EXPECT_EQ(pixels.surface, nullptr);
  EXPECT_FALSE(pixels.bottom_up);
  // A live handle of the wrong kind is refused just like a null one.
  EXPECT_FALSE(gdi::GetBitmapSurface(reinterpret_cast<HBITMAP>(dc), &pixels));
  EXPECT_FALSE(gdi::GetBitmapSurface(nullptr, &pixels));
  EXPECT_FALSE(gdi::GetBitmapSurface(dib, nullptr));
  // The DIB has to leave the DC first, since a selected bitmap cannot be deleted.
  SelectObject(dc, monochrome);
  EXPECT_TRUE(DeleteObject(dib));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(DcDrawingTargetTest, KeepsThePixelsWhileCairoHoldsTheSurface) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info = DibInfo(2, 2);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ stock = SelectObject(dc, bitmap);
  gdi::DcDrawingTarget target;
  ASSERT_TRUE(gdi::GetDcDrawingTarget(dc, &target));
  // This reference alone keeps the pixels alive once the bitmap and the DC are deleted.
  cairo_surface_t* kept = cairo_surface_reference(target.surface);
  SelectObject(dc, stock);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));

  cairo_t* cairo = cairo_create(kept);
  cairo_set_source_rgb(cairo, 0, 0, 1);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(kept);
  // Blue is the lowest byte of an ARGB32 pixel, which a little-endian machine stores first.
  EXPECT_EQ(cairo_image_surface_get_data(kept)[0], 0xFF);
  cairo_surface_destroy(kept);
}

}  // namespace
