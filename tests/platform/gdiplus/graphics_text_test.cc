// Our headers come before glib's, whose TRUE and FALSE macros would break them.
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/graphics_path.h"
#include "tests/platform/gdiplus/test_fonts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Gdiplus;

std::vector<PointF> OutlineAt(const FontFamily& family, REAL x) {
  GraphicsPath path;
  EXPECT_EQ(
      Ok, path.AddString(L"Hello", -1, &family, FontStyleRegular, 20, RectF(x, 10, 0, 0), nullptr));
  std::vector<PointF> points(path.GetPointCount());
  if (!points.empty())
    path.GetPathPoints(points.data(), static_cast<INT>(points.size()));
  return points;
}

// Outlines are made off any surface, so text far from the origin keeps every glyph.
TEST(GraphicsPathTextTest, TextFarFromTheOriginKeepsEveryGlyph) {
  ASSERT_TRUE(test_fonts::UseTestFonts());
  FontFamily family(L"DejaVu Sans");
  ASSERT_EQ(Ok, family.GetLastStatus());
  std::vector<PointF> near = OutlineAt(family, 0);
  ASSERT_FALSE(near.empty());
  for (REAL x : {180.0f, 1000.0f, 5000.0f}) {
    std::vector<PointF> far = OutlineAt(family, x);
    ASSERT_EQ(near.size(), far.size()) << x;
    EXPECT_NEAR(near.back().X + x, far.back().X, 0.01) << x;
  }
}

}  // namespace
