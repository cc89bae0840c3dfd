/*
 * Checks how a slider turns its value into thumb and fill rectangles, how a pointer position
 * becomes a value, and when the value-change event is raised. The geometry and attribute tests use
 * a slider without a window. The window tests place one in a test window, send it mouse or wheel
 * input and read back the value, the recorded events or painted pixels. Expected numbers rest on
 * one rule: the thumb's middle travels the control's length less one thumb, so 200 pixels with a
 * 10-pixel thumb leave 190 for the whole range.
 */
#include "ui/controls/slider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/vlayout.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A 4 x 4 PNG of one opaque ARGB colour.
std::string SolidPng(uint32_t argb) {
  image_fixtures::PngSpec png;
  png.width = 4;
  png.height = 4;
  for (int i = 0; i < 16; ++i) {
    // Each pixel is written as red, green, blue, alpha, so 0xFFFF0000 becomes FF 00 00 FF.
    for (int shift : {16, 8, 0, 24})
      png.rows.push_back(static_cast<uint8_t>(argb >> shift));
  }
  image_fixtures::Bytes bytes = image_fixtures::EncodePng(png);
  return std::string(bytes.begin(), bytes.end());
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

struct GeometryCase {
  bool horizontal;
  int min;
  int max;
  double value;
  // In the same coordinates as the rectangle given to SetPos.
  RECT thumb;
  // Relative to the control's own top left corner, so its left edge is 0 and not 10.
  RECT filled;
};

// Thumb 10 x 10 on (10, 20, 210, 40) across and on (10, 20, 30, 220) upright.
TEST(SliderGeometryTest, ThumbAndFilledPartFollowTheValue) {
  // Value 33 is 62.7 of the 190 pixels of travel. Across, the thumb starts at 72.7, expected as
  // 72, while the fill ends at 62.7 + 5 = 67.7, expected as 68, one more than the cut-off thumb
  // offset plus 5. Upright counts from the bottom: the thumb ends at 220 - 62.7 = 157.3 and the
  // fill starts at 200 - 67.7 = 132.3.
  const GeometryCase cases[] = {
      {true, 0, 100, 0, {10, 25, 20, 35}, {0, 0, 5, 20}},
      {true, 0, 100, 33, {72, 25, 82, 35}, {0, 0, 68, 20}},
      {true, 0, 100, 100, {200, 25, 210, 35}, {0, 0, 195, 20}},
      {true, -50, 50, 0, {105, 25, 115, 35}, {0, 0, 100, 20}},
      // An empty range places the value at the minimum instead of dividing by zero.
      {true, 7, 7, 7, {10, 25, 20, 35}, {0, 0, 5, 20}},
      {false, 0, 100, 0, {15, 210, 25, 220}, {0, 195, 20, 200}},
      {false, 0, 100, 33, {15, 147, 25, 157}, {0, 132, 20, 200}},
      {false, 0, 100, 100, {15, 20, 25, 30}, {0, 5, 20, 200}},
      {false, 7, 7, 7, {15, 210, 25, 220}, {0, 195, 20, 200}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal ? "across " : "upright ") + std::to_string(c.min) + ".." +
                 std::to_string(c.max) + " at " + std::to_string(c.value));
    ui::Slider slider;
    slider.SetHorizontal(c.horizontal);
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetValue(c.value);
    slider.SetPos(c.horizontal ? RECT{10, 20, 210, 40} : RECT{10, 20, 30, 220});
    EXPECT_TRUE(SameRect(slider.GetThumbRect(), c.thumb)) << Text(slider.GetThumbRect());
    EXPECT_TRUE(SameRect(slider.GetProgressPos(), c.filled)) << Text(slider.GetProgressPos());
  }
}

TEST(SliderGeometryTest, AThumbAsWideAsTheControlGivesTheEndsWithoutDividingByZero) {
  ui::Slider slider;
  slider.SetThumbSize({10, 10});
  slider.SetPos({10, 20, 20, 30});
  // The points run from left of the control to right of it. A not-a-number result from 0 / 0 would
  // fail both comparisons.
  for (LONG x = 0; x < 30; ++x) {
    double value = slider.ValueFromPoint({x, 25});
    EXPECT_TRUE(value == 0 || value == 100) << x << " gives " << value;
  }
}

TEST(SliderAttributeTest, SizesAreScaledAndOtherWordsReachTheProgressBar) {
  // At 150 percent 20,16 becomes 30,24 and 2,4,6,8 becomes 3,6,9,12. The step and the maximum are
  // values, not lengths, and stay as written.
  test::ScopedDpiScale dpi(150, true);
  std::unique_ptr<ui::Control> made(ui::CreateStandardControl(L"Slider"));
  auto* slider = dynamic_cast<ui::Slider*>(made.get());
  ASSERT_NE(slider, nullptr);
  slider->SetAttribute(L"step", L"7");
  slider->SetAttribute(L"thumbsize", L"20,16");
  slider->SetAttribute(L"progressbarpadding", L"2,4,6,8");
  slider->SetAttribute(L"max", L"40");
  EXPECT_EQ(slider->GetChangeStep(), 7);
  EXPECT_EQ(slider->GetThumbSize().cx, 30);
  EXPECT_EQ(slider->GetThumbSize().cy, 24);
  EXPECT_TRUE(SameRect(slider->GetProgressBarPadding(), {3, 6, 9, 12}))
      << Text(slider->GetProgressBarPadding());
  EXPECT_EQ(slider->GetMaxValue(), 40);
}

class SliderTest : public test::ControlsWindowTest {
 protected:
  // dir_ must stay declared before resources_, because its path is read here while the members are
  // being built.
  SliderTest() : resources_(tbase::UTF8ToUTF16(dir_.path()), L"") {
    dir_.WriteFile("thumb.png", SolidPng(kRed));
    dir_.WriteFile("pushed.png", SolidPng(kGreen));
  }
  // Runs before dir_ is destroyed, so that images loaded from it do not stay in the global manager
  // for the next test.
  ~SliderTest() override { ui::GlobalManager::RemoveAllImages(); }

  // 200 x 20 across, at (20, 20); its thumb is 10 x 10.
  ui::Slider* NewSlider(const RECT& rect = {20, 20, 220, 40}) {
    auto* slider = Place(new ui::Slider, rect);
    Record(slider, {ui::kEventValueChange});
    Paint();
    return slider;
  }

  // Wheel input carries screen coordinates, so 100 is added each way: client (120, 30) goes out as
  // (220, 130). A delta of 120 is one notch up.
  void Wheel(POINT client, int delta) {
    MouseInput input;
    input.kind = MouseInput::Kind::kWheel;
    input.point = {client.x + 100, client.y + 100};
    input.wheel_delta = delta;
    DeliverMouseInput(window_->GetHWND(), input);
    PumpMessages();
  }

  // The size is the number of value changes only because NewSlider records no other kind of event.
  size_t ValueChanges() const { return events_.size(); }

  TempDir dir_;
  test::ScopedResourceLanguage resources_;
};

TEST_F(SliderTest, APressOffTheThumbStartsNoDragButTheReleaseSetsTheValue) {
  ui::Slider* slider = NewSlider();
  // At value 0 the thumb covers x 20 to 30, so a press at 120 misses it.
  Mouse(MouseInput::Kind::kMove, {120, 30});
  Mouse(MouseInput::Kind::kButtonDown, {120, 30});
  EXPECT_FALSE(slider->IsMouseDown());
  Mouse(MouseInput::Kind::kMove, {170, 30});
  EXPECT_EQ(slider->GetValue(), 0);
  EXPECT_EQ(ValueChanges(), 0u);

  Mouse(MouseInput::Kind::kButtonUp, {170, 30});
  // Not rounded to the step: (170 - 5 - 20) * 100 / 190.
  EXPECT_DOUBLE_EQ(slider->GetValue(), 145.0 * 100 / 190);
  ASSERT_EQ(ValueChanges(), 1u);
  EXPECT_EQ(events_[0].first, slider);
}

TEST_F(SliderTest, DraggingPastOrNearAnEndGivesThatEndExactly) {
  ui::Slider* slider = NewSlider();
  Mouse(MouseInput::Kind::kMove, {25, 30});
  Mouse(MouseInput::Kind::kButtonDown, {25, 30});
  ASSERT_TRUE(slider->IsMouseDown());
  // The value is (x - 5 - 20) * 100 / 190, held to 0..100: x 120 gives 95 / 190, exactly half. The
  // points 290 and 3 lie outside the slider, so the drag must go on there.
  struct {
    LONG x;
    double value;
  } const moves[] = {
      {290, 100}, {215, 100}, {214, 189.0 * 100 / 190}, {120, 50}, {26, 100.0 / 190},
      {25, 0},    {3, 0},
  };
  for (const auto& move : moves) {
    Mouse(MouseInput::Kind::kMove, {move.x, 30});
    EXPECT_DOUBLE_EQ(slider->GetValue(), move.value) << "at x " << move.x;
  }
  EXPECT_EQ(ValueChanges(), 0u) << "a drag raises nothing until the release";

  // The last move left the value at 0, so the 100 comes from the release point itself.
  Mouse(MouseInput::Kind::kButtonUp, {290, 30});
  EXPECT_FALSE(slider->IsMouseDown());
  EXPECT_EQ(slider->GetValue(), 100);
  EXPECT_EQ(ValueChanges(), 1u);
}

TEST_F(SliderTest, TheWheelStepsPastTheMaximumWhichThePaintTakesBack) {
  ui::Slider* slider = NewSlider();
  slider->SetAttribute(L"step", L"5");
  slider->SetValue(100);
  // The window may paint before the test looks again; the handler sees the stored value.
  std::vector<double> seen;
  slider->AttachEvent(ui::kEventValueChange, [&seen, slider](ui::EventArgs*) {
    seen.push_back(slider->GetValue());
    return true;
  });

  // The step is stored unclamped, 100 + 5 = 105, and the paint brings it back to 100. Without the
  // paints the next notches would give 110 and 105 instead of 105 and 95.
  Wheel({120, 30}, 120);
  Paint();
  EXPECT_EQ(slider->GetValue(), 100);
  EXPECT_EQ(slider->GetThumbRect().right, 220) << "painted at the maximum";
  Wheel({120, 30}, 120);
  Paint();
  Wheel({120, 30}, -120);
  EXPECT_EQ(seen, (std::vector<double>{105, 105, 95}));
}

TEST_F(SliderTest, ADisabledSliderIgnoresTheButtonButFollowsTheWheel) {
  ui::Slider* slider = NewSlider();
  slider->SetEnabled(false);
  Mouse(MouseInput::Kind::kMove, {25, 30});
  Mouse(MouseInput::Kind::kButtonDown, {25, 30});
  EXPECT_FALSE(slider->IsMouseDown());
  Mouse(MouseInput::Kind::kMove, {120, 30});
  Mouse(MouseInput::Kind::kButtonUp, {120, 30});
  EXPECT_EQ(slider->GetValue(), 0);
  EXPECT_EQ(ValueChanges(), 0u);

  // One notch adds the step, which is 1 when no attribute sets it.
  Wheel({120, 30}, 120);
  EXPECT_EQ(slider->GetValue(), 1);
  EXPECT_EQ(ValueChanges(), 1u);
}

TEST_F(SliderTest, AnUprightSliderHasItsMaximumAtTheTop) {
  ui::Slider* slider = NewSlider({20, 20, 40, 180});
  slider->SetAttribute(L"hor", L"false");
  // The thumb's middle runs from y 25 to 175, so the value is (175 - y) * 100 / 150, held to
  // 0..100: y 100 gives 50.
  struct {
    LONG y;
    double value;
  } const clicks[] = {{20, 100}, {25, 100}, {100, 50}, {174, 100.0 / 150}, {175, 0}, {179, 0}};
  for (const auto& click : clicks) {
    Click({30, click.y});
    EXPECT_DOUBLE_EQ(slider->GetValue(), click.value) << "at y " << click.y;
  }
  // The clicks at 25 and 179 repeat the value already set and still count, so the event follows
  // the release and not a change of value.
  EXPECT_EQ(ValueChanges(), std::size(clicks));
}

// The box shows 100 of its 300 pixels: a spacer, the upright slider, a spacer. Scrolled by 100,
// the slider fills the view.
TEST_F(SliderTest, InsideAScrolledBoxThePointerMapsAsUnscrolled) {
  auto* box = Place(new ui::ScrollableBox(new ui::VLayout), {10, 10, 110, 110});
  box->SetAttribute(L"vscrollbar", L"true");
  auto add = [box](ui::Control* control, int width) {
    control->SetAttribute(L"width", std::to_wstring(width));
    control->SetAttribute(L"height", L"100");
    box->Add(control);
    return control;
  };
  add(new ui::Control, 20);
  auto* slider = static_cast<ui::Slider*>(add(new ui::Slider, 20));
  add(new ui::Control, 20);
  slider->SetAttribute(L"hor", L"false");
  slider->SetValue(50);
  Paint();
  box->SetScrollPos({0, 100});
  Paint();
  // The mouse points below depend on this layout: window y plus 100 is content y.
  ASSERT_EQ(box->GetScrollPos().cy, 100);
  ASSERT_EQ(slider->GetPos(true).top, 110);

  // The thumb sits at 155..165 in the box's content, 55..65 on the window.
  Mouse(MouseInput::Kind::kMove, {20, 60});
  Mouse(MouseInput::Kind::kButtonDown, {20, 60});
  EXPECT_TRUE(slider->IsMouseDown());
  // Window y 15 is content y 115, the thumb's middle at its highest, hence 100. The release at 60
  // maps to 160, halfway down the slider, hence 50.
  Mouse(MouseInput::Kind::kMove, {20, 15});
  EXPECT_EQ(slider->GetValue(), 100);
  Mouse(MouseInput::Kind::kButtonUp, {20, 60});
  EXPECT_EQ(slider->GetValue(), 50);
}

// Blue fill inside a padding of 6 above and below, a red thumb that turns green while dragged.
TEST_F(SliderTest, ThePushedThumbShowsWhileDraggingOverThePaddedFill) {
  ui::GlobalManager::AddTextColor(L"blue", kBlue);
  ui::Slider* slider = NewSlider();
  slider->SetAttribute(L"progresscolor", L"blue");
  slider->SetAttribute(L"progressbarpadding", L"0,6,0,6");
  slider->SetAttribute(L"thumbnormalimage", L"thumb.png");
  slider->SetAttribute(L"thumbpushedimage", L"pushed.png");
  slider->SetValue(50);

  // Filled to the thumb's middle, x 20..120 in rows 26..34; the thumb at 115..125, 25..35.
  EXPECT_EQ(PixelAt({60, 30}), kBlue);
  EXPECT_EQ(PixelAt({112, 30}), kBlue);
  EXPECT_EQ(PixelAt({60, 24}), kWhite) << "the padding stays unfilled";
  EXPECT_EQ(PixelAt({170, 30}), kWhite);
  EXPECT_EQ(PixelAt({120, 27}), kRed);
  EXPECT_EQ(PixelAt({126, 27}), kWhite);

  Mouse(MouseInput::Kind::kMove, {120, 30});
  Mouse(MouseInput::Kind::kButtonDown, {120, 30});
  EXPECT_EQ(PixelAt({120, 27}), kGreen);
  // The release point gives (120 - 25) * 100 / 190 = 50 again, so the thumb stays put and the same
  // pixel can be read.
  Mouse(MouseInput::Kind::kButtonUp, {120, 30});
  EXPECT_EQ(PixelAt({120, 27}), kRed);

  // Without a pushed image the normal one stays.
  slider->SetAttribute(L"thumbpushedimage", L"");
  Mouse(MouseInput::Kind::kButtonDown, {120, 30});
  EXPECT_TRUE(slider->IsMouseDown());
  EXPECT_EQ(PixelAt({120, 27}), kRed);
  Mouse(MouseInput::Kind::kButtonUp, {120, 30});
}

}  // namespace
