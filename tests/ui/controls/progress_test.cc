/*
 * Checks the linear progress bar by what it paints: a bar gets a range, a value and a rectangle,
 * is painted into an off-screen GDI+ surface, and the pixels that took ink are compared with the
 * expected set. Colours and images come from the global manager, which the fixture fills before
 * its tests and empties after them. Painting may also rewrite the range and value, so the
 * corrected numbers are read after the paint. The last test asks the control factory for the bar
 * by name.
 */
#include "ui/controls/progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "tests/ui/render/surface_pixels.h"
#include "ui/controls/circle_progress.h"
#include "ui/controls/control_factory.h"
#include "ui/core/global_manager.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/render_factory_gdiplus.h"

namespace {

using surface_pixels::InkedPixels;
using surface_pixels::PixelAt;
using surface_pixels::PixelsIn;

constexpr uint32_t kFill = 0xFF2080C0;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

// A PNG of width x height whose left half is red and right half green.
std::string HalvesPng(uint32_t width, uint32_t height) {
  image_fixtures::PngSpec spec;
  spec.width = width;
  spec.height = height;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      bool left = x < width / 2;
      spec.rows.insert(spec.rows.end(), {static_cast<uint8_t>(left ? 255 : 0),
                                         static_cast<uint8_t>(left ? 0 : 255), 0, 255});
    }
  }
  image_fixtures::Bytes bytes = image_fixtures::EncodePng(spec);
  return std::string(bytes.begin(), bytes.end());
}

// The render factory, the named colours and the image cache are global, so the constructor sets
// them up and the destructor takes them away again before the next test.
class ProgressTest : public testing::Test {
 protected:
  ProgressTest() : resources_(tbase::UTF8ToUTF16(dir_.path()), L"") {
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    ui::GlobalManager::AddTextColor(L"fill", kFill);
    ui::GlobalManager::AddTextColor(L"clear", 0);
    dir_.WriteFile("fore.png", HalvesPng(100, 10));
  }
  ~ProgressTest() override {
    ui::GlobalManager::RemoveAllImages();
    ui::GlobalManager::RemoveAllTextColors();
    ui::GlobalManager::SetRenderFactory(nullptr);
  }

  // Paints the progress alone into a fresh surface a little larger than it.
  void Paint(ui::Progress& progress) {
    // The five spare pixels to the right and below let a fill that runs past the bar show up in
    // InkedPixels. The surface is cleared on every call because one context serves all bars of a
    // test.
    RECT position = progress.GetPos(true);
    context_.Resize(position.right + 5, position.bottom + 5);
    context_.Clear();
    ASSERT_EQ(context_.GetWidth(), position.right + 5);
    progress.PaintBlended(&context_, {0, 0, position.right + 5, position.bottom + 5});
  }

  // Must stay ahead of resources_, whose initialiser reads dir_.path(): members are built in order
  // of declaration.
  TempDir dir_;
  test::ScopedResourceLanguage resources_;
  ui::RenderContext_GdiPlus context_;
};

TEST_F(ProgressTest, StartsAsACentredSingleLineBarTwelvePixelsHigh) {
  ui::Progress progress;
  EXPECT_EQ(progress.GetTextStyle(), 0x21u);
  EXPECT_EQ(progress.GetFixedHeight(), 12);
  EXPECT_EQ(progress.GetFixedWidth(), ui::kDimensionAuto);
  EXPECT_TRUE(progress.IsHorizontal());
  EXPECT_TRUE(progress.IsStretchForeImage());
  EXPECT_EQ(progress.GetMinValue(), 0);
  EXPECT_EQ(progress.GetMaxValue(), 100);
  EXPECT_EQ(progress.GetValue(), 0);

  // The scale is in force from here on, so only the second bar is built under it: 12 * 150 / 100 =
  // 18.
  test::ScopedDpiScale dpi(150, true);
  ui::Progress scaled;
  EXPECT_EQ(scaled.GetFixedHeight(), 18);
}

TEST_F(ProgressTest, AttributeWordsSetTheBarAndTheRestGoToTheLabel) {
  ui::Progress progress;
  progress.SetAttribute(L"hor", L"false");
  progress.SetAttribute(L"min", L"-20");
  progress.SetAttribute(L"max", L"300");
  progress.SetAttribute(L"value", L"42");
  // The capitals are not taken as true, so this line turns off the stretching that a new bar
  // starts with.
  progress.SetAttribute(L"isstretchfore", L"TRUE");
  progress.SetAttribute(L"progresscolor", L" \t fill");
  progress.SetAttribute(L"progressimage", L"file='fore.png' fade='128'");
  progress.SetAttribute(L"text", L"42 %");
  EXPECT_FALSE(progress.IsHorizontal());
  EXPECT_EQ(progress.GetMinValue(), -20);
  EXPECT_EQ(progress.GetMaxValue(), 300);
  EXPECT_EQ(progress.GetValue(), 42);
  EXPECT_FALSE(progress.IsStretchForeImage());
  EXPECT_EQ(progress.GetProgressColor(), L"fill");
  EXPECT_EQ(progress.GetProgressImage().file_name, L"fore.png");
  EXPECT_EQ(progress.GetProgressImage().fade, 128);
  EXPECT_EQ(progress.GetText(), L"42 %");

  // A bare file name replaces the whole earlier description: the fade of 128 goes back to 255
  // instead of lingering.
  progress.SetAttribute(L"progressimage", L"fore.png");
  EXPECT_EQ(progress.GetProgressImage().file_name, L"fore.png");
  EXPECT_EQ(progress.GetProgressImage().fade, 255);
}

struct FillCase {
  const char* name;
  bool horizontal;
  double value;
  std::set<std::pair<int, int>> filled;
};

TEST_F(ProgressTest, TheColourFillsThePartOfTheValue) {
  // Horizontal bars are 200 x 10 at (10, 5) and fill from the left; vertical ones are 10 x 200
  // and fill from the bottom.
  const FillCase cases[] = {
      {"HorizontalEmpty", true, 0, {}},
      {"HorizontalHalf", true, 50, PixelsIn({{10, 5, 110, 15}})},
      {"HorizontalFull", true, 100, PixelsIn({{10, 5, 210, 15}})},
      {"VerticalEmpty", false, 0, {}},
      {"VerticalHalf", false, 50, PixelsIn({{10, 105, 20, 205}})},
      {"VerticalFull", false, 100, PixelsIn({{10, 5, 20, 205}})},
  };
  for (const FillCase& fill : cases) {
    SCOPED_TRACE(fill.name);
    ui::Progress progress;
    progress.SetHorizontal(fill.horizontal);
    progress.SetProgressColor(L"fill");
    progress.SetValue(fill.value);
    progress.SetPos(fill.horizontal ? RECT{10, 5, 210, 15} : RECT{10, 5, 20, 205});
    Paint(progress);
    EXPECT_EQ(InkedPixels(context_), fill.filled);
    // InkedPixels tells where paint landed but not in which colour, so one filled pixel is
    // compared as well. An empty set has no first element to read.
    if (!fill.filled.empty()) {
      EXPECT_EQ(PixelAt(context_, fill.filled.begin()->first, fill.filled.begin()->second), kFill);
    }
  }
}

// One name is registered with an ARGB of zero and the other is not registered at all. Either way a
// bar at its full value leaves the surface blank.
TEST_F(ProgressTest, AColourWithoutARGBFillsNothing) {
  for (const wchar_t* name : {L"clear", L"unknown"}) {
    ui::Progress progress;
    progress.SetProgressColor(name);
    progress.SetValue(100);
    progress.SetPos({0, 0, 20, 10});
    Paint(progress);
    EXPECT_TRUE(InkedPixels(context_).empty()) << name;
  }
}

struct RangeCase {
  const char* name;
  int min;
  int max;
  double value;
  int filled_width;  // of 100
  int stored_min;
  int stored_max;
  double stored_value;
};

// A maximum that is not above the minimum becomes minimum + 1: 10 to 5 turns into 10 to 11, and a
// value of 20 is then cut to 11. At INT_MAX there is no room above, so the minimum drops by one
// instead. A NaN counts as the minimum. The span of the whole int range does not fit in an int,
// yet 0 must still fill 50 of 100 pixels.
TEST_F(ProgressTest, PaintingBringsTheValueIntoANonEmptyRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const RangeCase cases[] = {
      {"AboveMax", 0, 100, 150, 100, 0, 100, 100},
      {"BelowMin", 0, 100, -5, 0, 0, 100, 0},
      {"EmptyRange", 10, 10, 10.5, 50, 10, 11, 10.5},
      {"ReversedRange", 10, 5, 20, 100, 10, 11, 11},
      {"NotANumber", 0, 100, nan, 0, 0, 100, 0},
      {"Infinite", 0, 100, std::numeric_limits<double>::infinity(), 100, 0, 100, 100},
      {"WholeIntRange", INT_MIN, INT_MAX, 0, 50, INT_MIN, INT_MAX, 0},
      {"EmptyAtTheTop", INT_MAX, INT_MAX, 0, 0, INT_MAX - 1, INT_MAX, INT_MAX - 1},
  };
  for (const RangeCase& range : cases) {
    SCOPED_TRACE(range.name);
    ui::Progress progress;
    progress.SetProgressColor(L"fill");
    progress.SetMinValue(range.min);
    progress.SetMaxValue(range.max);
    progress.SetValue(range.value);
    progress.SetPos({0, 0, 100, 4});
    Paint(progress);
    std::set<std::pair<int, int>> filled;
    if (range.filled_width > 0)
      filled = PixelsIn({{0, 0, range.filled_width, 4}});
    EXPECT_EQ(InkedPixels(context_), filled);
    EXPECT_EQ(progress.GetMinValue(), range.stored_min);
    EXPECT_EQ(progress.GetMaxValue(), range.stored_max);
    EXPECT_EQ(progress.GetValue(), range.stored_value);
  }
}

// GetProgressPos is called without painting first, so it meets a span of zero, 5 to 5. For 1e300
// only edges that do not depend on the value are checked; NaN must give an empty bar with its
// right edge at 0.
TEST_F(ProgressTest, TheFilledPartIsFiniteBeforeAnyCorrection) {
  ui::Progress progress;
  progress.SetPos({0, 0, 100, 10});
  progress.SetMinValue(5);
  progress.SetMaxValue(5);
  progress.SetValue(1e300);
  RECT filled = progress.GetProgressPos();
  EXPECT_EQ(filled.left, 0);
  EXPECT_EQ(filled.bottom, 10);
  progress.SetValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(progress.GetProgressPos().right, 0);
}

TEST_F(ProgressTest, TheForeImageIsStretchedIntoTheFilledPartOrCutByIt) {
  // The image is 100 x 10, red on its left half and green on its right.
  ui::Progress stretched;
  stretched.SetProgressImage(L"file='fore.png'");
  // At 50 the whole picture is squeezed into the left 50 pixels: red takes x 0 to 24, green 25 to
  // 49, and x 60 stays bare.
  stretched.SetValue(50);
  stretched.SetPos({0, 0, 100, 10});
  Paint(stretched);
  EXPECT_EQ(PixelAt(context_, 10, 5), kRed);
  EXPECT_EQ(PixelAt(context_, 40, 5), kGreen);
  EXPECT_EQ(PixelAt(context_, 60, 5), 0u);

  ui::Progress cut;
  cut.SetAttribute(L"isstretchfore", L"false");
  cut.SetProgressImage(L"file='fore.png'");
  // Unstretched, the picture keeps its own size and the fill only uncovers it. At 50 just the red
  // half shows, so x 40 is red; at 75 the green half shows up to x 74.
  cut.SetValue(50);
  cut.SetPos({0, 0, 100, 10});
  Paint(cut);
  EXPECT_EQ(InkedPixels(context_), PixelsIn({{0, 0, 50, 10}}));
  EXPECT_EQ(PixelAt(context_, 10, 5), kRed);
  EXPECT_EQ(PixelAt(context_, 40, 5), kRed);
  cut.SetValue(75);
  Paint(cut);
  EXPECT_EQ(PixelAt(context_, 40, 5), kRed);
  EXPECT_EQ(PixelAt(context_, 70, 5), kGreen);
  EXPECT_EQ(PixelAt(context_, 80, 5), 0u);
}

TEST_F(ProgressTest, ClearingTheImageCacheReleasesTheForeImage) {
  ui::Progress progress;
  progress.SetProgressImage(L"file='fore.png'");
  progress.SetValue(100);
  progress.SetPos({0, 0, 100, 10});
  Paint(progress);
  ASSERT_NE(progress.GetProgressImage().image_info, nullptr);
  // The first paint loads the picture and the bar holds on to it. After clearing, the next paint
  // has to load it again, which the red pixel proves.
  progress.ClearImageCache();
  EXPECT_EQ(progress.GetProgressImage().image_info, nullptr);
  Paint(progress);
  EXPECT_EQ(PixelAt(context_, 10, 5), kRed);
}

TEST(ProgressFactory, TheBuilderMakesBothByName) {
  std::unique_ptr<ui::Control> progress(ui::CreateStandardControl(L"Progress"));
  ASSERT_NE(dynamic_cast<ui::Progress*>(progress.get()), nullptr);
  // Rules out a circle being handed out under the plain bar's name.
  EXPECT_EQ(dynamic_cast<ui::CircleProgress*>(progress.get()), nullptr);
  std::unique_ptr<ui::Control> circle(ui::CreateStandardControl(L"CircleProgress"));
  EXPECT_NE(dynamic_cast<ui::CircleProgress*>(circle.get()), nullptr);
}

}  // namespace
