#include "ui/controls/circle_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "tests/ui/render/surface_pixels.h"
#include "ui/core/global_manager.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/render_factory_gdiplus.h"

namespace {

using surface_pixels::PixelAt;

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr int kSize = 40;

uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

// Each channel within a few steps: the arcs are anti-aliased by Cairo.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 8) {
  for (int shift = 0; shift < 32; shift += 8) {
    int difference =
        static_cast<int>(Channel(actual, shift)) - static_cast<int>(Channel(expected, shift));
    if (std::abs(difference) > tolerance)
      return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
  }
  return ::testing::AssertionSuccess();
}

std::string GreenPng(uint32_t width, uint32_t height) {
  image_fixtures::PngSpec spec;
  spec.width = width;
  spec.height = height;
  for (uint32_t at = 0; at < width * height; ++at)
    spec.rows.insert(spec.rows.end(), {0, 255, 0, 255});
  image_fixtures::Bytes bytes = image_fixtures::EncodePng(spec);
  return std::string(bytes.begin(), bytes.end());
}

// A 40 x 40 circle with a 2-pixel ring: without an indicator its centre line has radius 18
// about (20, 20), so the ring covers radii 17 to 19.
class CircleProgressTest : public testing::Test {
 protected:
  CircleProgressTest() : resources_(tbase::UTF8ToUTF16(dir_.path()), L"") {
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    ui::GlobalManager::AddTextColor(L"blue", kBlue);
    ui::GlobalManager::AddTextColor(L"red", kRed);
    dir_.WriteFile("dot.png", GreenPng(20, 20));
    circle_.SetAttribute(L"circlewidth", L"2");
    circle_.SetAttribute(L"bgcolor", L"blue");
    circle_.SetAttribute(L"fgcolor", L" red");
    circle_.SetPos({0, 0, kSize, kSize});
  }
  ~CircleProgressTest() override {
    ui::GlobalManager::RemoveAllImages();
    ui::GlobalManager::RemoveAllTextColors();
    ui::GlobalManager::SetRenderFactory(nullptr);
  }

  void Paint() {
    context_.Resize(kSize, kSize);
    context_.Clear();
    circle_.PaintBlended(&context_, {0, 0, kSize, kSize});
  }
  uint32_t At(int x, int y) { return PixelAt(context_, x, y); }

  TempDir dir_;
  test::ScopedResourceLanguage resources_;
  ui::CircleProgress circle_;
  ui::RenderContext_GdiPlus context_;
};

struct ArcCase {
  const char* name;
  double value;
  bool clockwise;
  uint32_t upper_right;  // the ring at 45 degrees on each side of the top
  uint32_t upper_left;
  uint32_t right;
  uint32_t left;
};

TEST_F(CircleProgressTest, TheValueArcRunsFromTheTopOverTheBackgroundCircle) {
  const ArcCase cases[] = {
      {"Empty", 0, true, kBlue, kBlue, kBlue, kBlue},
      {"HalfClockwise", 50, true, kRed, kBlue, kRed, kBlue},
      {"HalfCounterClockwise", 50, false, kBlue, kRed, kBlue, kRed},
      {"QuarterClockwise", 25, true, kRed, kBlue, kBlue, kBlue},
      {"Full", 100, true, kRed, kRed, kRed, kRed},
  };
  for (const ArcCase& arc : cases) {
    SCOPED_TRACE(arc.name);
    circle_.SetClockwise(arc.clockwise);
    circle_.SetValue(arc.value);
    Paint();
    EXPECT_TRUE(Near(At(32, 7), arc.upper_right));
    EXPECT_TRUE(Near(At(8, 7), arc.upper_left));
    EXPECT_TRUE(Near(At(38, 24), arc.right));
    EXPECT_TRUE(Near(At(2, 24), arc.left));
    EXPECT_EQ(At(20, 20), 0u);
    EXPECT_EQ(At(20, 6), 0u);
  }
}

TEST_F(CircleProgressTest, WithoutCircularOnlyTheBarIsPainted) {
  circle_.SetAttribute(L"circular", L"false");
  circle_.SetValue(100);
  Paint();
  EXPECT_EQ(At(38, 20), 0u);
}

TEST_F(CircleProgressTest, WidthsAndSizesOutOfReasonDrawNothingWrong) {
  circle_.SetValue(100);
  for (const wchar_t* width : {L"-5", L"0", L"-2147483648", L"2147483647"}) {
    SCOPED_TRACE(width);
    circle_.SetAttribute(L"circlewidth", width);
    Paint();
  }
  // An indicator larger than the circle leaves no room for the arcs.
  circle_.SetAttribute(L"circlewidth", L"2");
  circle_.SetIndicator(L"dot.png");
  circle_.SetPos({0, 0, 6, 6});
  Paint();
  EXPECT_EQ(At(20, 20), 0u);
}

TEST_F(CircleProgressTest, AGradientRunsTopToBottomFlatThroughTheMiddle) {
  circle_.SetAttribute(L"gradientcolor", L"blue");
  circle_.SetAttribute(L"bgcolor", L"nothing");
  circle_.SetValue(100);
  Paint();
  // From red at the top to blue at the bottom, half way across the middle three fifths.
  EXPECT_GT(Channel(At(20, 2), 16), 200u);
  EXPECT_GT(Channel(At(20, 38), 0), 200u);
  EXPECT_TRUE(Near(At(38, 20), 0xFF800080));
  EXPECT_TRUE(Near(At(37, 14), 0xFF800080, 24));
}

TEST_F(CircleProgressTest, AnIndicatorInsetsTheArcsByItsSizeAndFollowsTheValue) {
  circle_.SetIndicator(L"dot.png");
  ASSERT_TRUE(circle_.HasIndicatorImage());
  Paint();
  // Inset by half of 20 plus 1: the centre line has radius 9, so the ring covers 8 to 10.
  EXPECT_TRUE(Near(At(20, 29), kBlue));
  EXPECT_EQ(At(20, 38), 0u);
  // The indicator sits on the top of the arc: 20 x 20 from (10, 1).
  EXPECT_EQ(At(20, 3), kGreen);
  EXPECT_EQ(At(20, 36), 0u);

  circle_.SetValue(50);
  Paint();
  EXPECT_TRUE(Near(At(20, 36), kGreen));
  EXPECT_NE(At(20, 3), kGreen);

  circle_.SetValue(25);
  Paint();
  EXPECT_TRUE(Near(At(36, 20), kGreen));
}

TEST_F(CircleProgressTest, IndicatorsLoadFromTheirOwnPathOrBelowTheResourcesOnly) {
  circle_.SetIndicator(L"missing.png");
  EXPECT_FALSE(circle_.HasIndicatorImage());
  circle_.SetIndicator(tbase::UTF8ToUTF16(dir_.Join("dot.png")));
  EXPECT_TRUE(circle_.HasIndicatorImage());
  dir_.WriteFile("broken.png", "not an image");
  circle_.SetIndicator(L"broken.png");
  EXPECT_FALSE(circle_.HasIndicatorImage());
  // Without an indicator the arcs are inset by the circle width again.
  circle_.SetValue(100);
  Paint();
  EXPECT_TRUE(Near(At(38, 20), kRed));
}

TEST_F(CircleProgressTest, ClearingTheImageCacheDropsTheIndicatorUntilTheNextPaint) {
  circle_.SetIndicator(L"dot.png");
  circle_.ClearImageCache();
  EXPECT_FALSE(circle_.HasIndicatorImage());
  Paint();
  EXPECT_TRUE(circle_.HasIndicatorImage());
  EXPECT_EQ(At(20, 3), kGreen);
}

TEST_F(CircleProgressTest, IndicatorsAreTurnedAQuarterOnLoadAndHalfARoundWithTheDirection) {
  // Green over red, turned a quarter clockwise: red on the left of green, 2 x 1. The insets
  // follow that size: the arc's top is at 1, and so is the indicator's.
  image_fixtures::PngSpec spec;
  spec.height = 2;
  spec.rows = {0, 255, 0, 255, 255, 0, 0, 255};
  image_fixtures::Bytes png = image_fixtures::EncodePng(spec);
  dir_.WriteFile("pair.png", std::string(png.begin(), png.end()));
  circle_.SetIndicator(L"pair.png");
  Paint();
  EXPECT_EQ(At(19, 1), kRed);
  EXPECT_EQ(At(20, 1), kGreen);
  EXPECT_NE(At(19, 2), kRed);

  circle_.SetAttribute(L"clockwise", L"false");
  EXPECT_FALSE(circle_.IsClockwise());
  Paint();
  EXPECT_EQ(At(19, 1), kGreen);
  EXPECT_EQ(At(20, 1), kRed);
}

}  // namespace
