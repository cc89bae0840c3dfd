/*
 * Checks how a control measures itself, takes its place, asks for repainting and passes layout
 * requests up its tree, using a test window that records what it is asked. Most tests attach a
 * root box to the window, add controls and then call Settle, which clears pending flags and
 * records so that the next call is judged alone. Small subclasses stand in for scrolling, text
 * measuring and resize handling, with their results set by the test. Order matters: a control
 * needs a window before it is placed, or its position is merely stored with no event or repaint.
 * Later tests cover visibility, focus, searching, channels, tool tips, image paths and
 * destruction.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/core/language_table.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/layout.h"
#include "ui/framework/scroll_position.h"

namespace {

// Turns a rectangle into "left,top,right,bottom", since RECT has no equality operator and a failed
// comparison should show numbers.
std::string Text(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// Uses an "x" between the numbers, so a size is not mistaken for part of a rectangle in a failure
// message.
std::string Text(SIZE size) {
  return std::to_string(size.cx) + "x" + std::to_string(size.cy);
}

// A box whose children scroll, with the bars' ranges and position set by the test.
class ScrollBox : public ui::Box, public ui::ScrollPosition {
 public:
  // The box comes with a plain layout. The scroll side needs no setup: with both ranges false it
  // starts out as a box that does not scroll.
  ScrollBox() : ui::Box(new ui::Layout) {}
  bool HasVerticalScrollRange() const override { return vertical_range; }
  bool HasHorizontalScrollRange() const override { return horizontal_range; }
  SIZE GetScrollPos() const override { return position; }

  // A position has no effect on offsets while both range flags are false, so a test must set at
  // least one of them.
  bool vertical_range = false;
  bool horizontal_range = false;
  SIZE position = {0, 0};
};

// Measures a text of a set size.
class TextControl : public ui::Control {
 public:
  // Counts its calls, so a test can tell a cached size from a fresh measurement. The flag is an
  // output that is only ever raised here and otherwise keeps the caller's value.
  SIZE MeasureText(SIZE /*available*/, bool& re_measure) override {
    ++text_measures;
    if (ask_again)
      re_measure = true;
    return text_size;
  }

  SIZE text_size = {0, 0};
  // When set, the text reports that its size is not final, which keeps the control from relying on
  // its cached size.
  bool ask_again = false;
  int text_measures = 0;
};

// Records the resize events that reach it and runs on_resize for each, which may delete it.
class ResizeRecorder : public ui::Control {
 public:
  // Resize events stop here and do not reach the base, so handlers attached with AttachEvent would
  // not see them on this class. Other events are passed on.
  void DispatchEvent(ui::EventArgs& args) override {
    if (args.Type != ui::kEventResize) {
      ui::Control::DispatchEvent(args);
      return;
    }
    // Stored before the handler runs, so a handler can tell from the number of events which one it
    // is dealing with.
    events.push_back(args);
    if (!on_resize)
      return;
    // A local copy is called because the handler may delete this object, which would destroy
    // on_resize while it is still running. Nothing of the object is used after the call.
    std::function<void(ResizeRecorder&)> handler = on_resize;
    handler(*this);
  }

  std::vector<ui::EventArgs> events;
  std::function<void(ResizeRecorder&)> on_resize;
};

// The language table is a single global instance. It is emptied before loading, so that just the
// given lines count, and again at the end, so that they do not leak into other tests.
class ScopedLanguageTable {
 public:
  explicit ScopedLanguageTable(const std::vector<std::wstring>& lines) {
    ui::LanguageTable::GetInstance().Clear();
    ui::LanguageTable::GetInstance().ParseLines(lines);
  }
  ~ScopedLanguageTable() { ui::LanguageTable::GetInstance().Clear(); }
};

// A window with a root box, filled top-down so that each control ends where the test puts it.
class ControlInWindowTest : public testing::Test {
 protected:
  // The root is attached before it is placed, because placing a control without a window sends no
  // resize event and requests no repaint.
  ui::Box* AttachRootBox(RECT position) {
    auto* root = new ui::Box(new ui::Layout);
    window_.AttachRoot(root);
    root->SetPos(position);
    return root;
  }

  // Returns the control with its own type, so a test can create and add a recorder in one line. It
  // is added first and placed second, so the placing already happens inside the window.
  template <typename T>
  T* AddTo(ui::Box* box, T* control, RECT position) {
    box->Add(control);
    control->SetPos(position);
    return control;
  }

  // No pending arrangement or measuring anywhere, nothing recorded. Controls come top-down: a
  // box placing its children again moves them, so each is put back where it was.
  void Settle(std::initializer_list<ui::Control*> controls) {
    // All positions are read before the first one is set, since placing the root can already move
    // its children. They are read with the shadow included, because that is the form SetPos
    // stores.
    std::vector<RECT> positions;
    for (ui::Control* control : controls)
      positions.push_back(control->GetPos(true));
    size_t index = 0;
    for (ui::Control* control : controls) {
      // Setting the rectangle a control already has does nothing but clear its arrange flag, which
      // is the effect wanted here.
      control->SetPos(positions[index++]);
      control->SetReEstimateSize(false);
    }
    // Done last, because the placing above may itself ask the window to arrange and to repaint.
    window_.SetArrange(false);
    window_.ClearRecords();
  }

  test::TestWindow window_;
};

// Measuring.

TEST(ControlMeasureTest, FixedOrStretchSizesAreReturnedWithoutConsultingImagesOrText) {
  const SIZE cases[] = {{10, 20}, {-1, -1}, {-1, 30}, {0, 0}};
  for (SIZE fixed : cases) {
    TextControl control;
    control.text_size = {99, 99};
    control.GetBkImage().file_name = L"bk.png";
    control.GetBkImage().source = {0, 0, 40, 20};
    // The second argument of the width setter turns arranging off and the third turns scaling off.
    // The height setter has just the scaling switch, as its second argument.
    control.SetFixedWidth(fixed.cx, true, false);
    control.SetFixedHeight(fixed.cy, false);
    EXPECT_EQ(Text(fixed), Text(control.MeasureSize({500, 500})));
    EXPECT_EQ(Text(fixed), Text(SIZE{control.GetFixedWidth(), control.GetFixedHeight()}));
    EXPECT_EQ(0, control.text_measures);
  }
}

// The source is 40 by 20, and at 150 percent that makes 60 by 30. Measuring writes this back as
// the fixed size, a change that affects the parent, so a call that looks like a query arranges the
// root and the window.
TEST_F(ControlInWindowTest, SourceRectangleTurnsAnAutoControlFixedAndArrangesItsAncestor) {
  test::ScopedDpiScale dpi(150, true);
  ui::Box* root = AttachRootBox({0, 0, 400, 400});
  auto* control = AddTo(root, new TextControl, {0, 0, 10, 10});
  control->text_size = {500, 500};
  control->SetFixedWidth(ui::kDimensionAuto);
  control->SetFixedHeight(ui::kDimensionAuto);
  Settle({root, control});
  // Only now: settling places the control, and the layout measures it on the way.
  control->GetBkImage().file_name = L"bk.png";
  control->GetBkImage().source = {0, 0, 40, 20};
  // Without this the control would answer with the size it cached while it was being settled.
  control->SetReEstimateSize(true);
  // The count and the measured size are remembered now because settling has already measured the
  // text. The checks below compare against these values and not against zero.
  const int text_measures = control->text_measures;
  const SIZE measured = control->GetMeasuredSize();

  EXPECT_EQ("60x30", Text(control->MeasureSize({400, 400})));
  EXPECT_EQ("60x30", Text(SIZE{control->GetFixedWidth(), control->GetFixedHeight()}));
  EXPECT_EQ(text_measures, control->text_measures) << "the source rectangle decides alone";
  // The size found through the source rectangle goes into the fixed dimensions, while the cached
  // measurement stays as it was.
  EXPECT_EQ(Text(measured), Text(control->GetMeasuredSize()));
  EXPECT_TRUE(root->IsArranged());
  EXPECT_TRUE(window_.IsArrangeNeeded());

  EXPECT_EQ("60x30", Text(control->MeasureSize({400, 400}))) << "now a fixed control";
}

// The order of choice is the background image first, then a background state image. Among the
// states it is the state and not the order of setting that decides: "disabled" was set before
// "pushed", yet "pushed" is chosen.
TEST(ControlMeasureTest, SizingImageIsTheBackgroundThenTheFirstBackgroundStateImage) {
  ui::Control control;
  ui::StateImageMap& images = control.GetStateImages();
  images.SetImage(ui::kStateImageFore, ui::kControlStateNormal, L"fore.png");
  EXPECT_EQ(nullptr, control.GetSizingImage()) << "fore images never size a control";

  images.SetImage(ui::kStateImageBk, ui::kControlStateDisabled, L"disabled.png");
  images.SetImage(ui::kStateImageBk, ui::kControlStatePushed, L"pushed.png");
  ASSERT_NE(nullptr, control.GetSizingImage());
  EXPECT_EQ(L"pushed.png", control.GetSizingImage()->file_name);

  control.GetBkImage().file_name = L"bk.png";
  EXPECT_EQ(&control.GetBkImage(), control.GetSizingImage());
}

// The size is 10-2 by 8-2, so 8x6. Just the width is set to auto here; the height comes from the
// source rectangle all the same.
TEST(ControlMeasureTest, StateImageSourceRectangleSizesAnAutoControl) {
  ui::Control control;
  control.SetFixedWidth(ui::kDimensionAuto);
  control.GetStateImages().SetImage(ui::kStateImageBk, ui::kControlStateHot,
                                    L"file='hot.png' source='2,2,10,8'");
  EXPECT_EQ("8x6", Text(control.MeasureSize({100, 100})));
}

// The width is auto and comes from the text, while the height of 50 is fixed and overrides the
// text's 12. The result is cached, so the new text width of 70 is not seen until
// SetReEstimateSize(true) asks for it.
TEST(ControlMeasureTest, AutoDimensionsTakeTheTextSizeUntilAskedToMeasureAgain) {
  TextControl control;
  control.text_size = {33, 12};
  control.SetFixedWidth(ui::kDimensionAuto);
  control.SetFixedHeight(50);

  EXPECT_EQ("33x50", Text(control.MeasureSize({100, 100})));
  EXPECT_EQ("33x50", Text(control.GetMeasuredSize()));
  control.text_size = {70, 12};
  EXPECT_EQ("33x50", Text(control.MeasureSize({100, 100}))) << "cached";
  EXPECT_EQ(1, control.text_measures);

  control.SetReEstimateSize(true);
  EXPECT_EQ("70x50", Text(control.MeasureSize({100, 100})));

  // Two measurements have been made so far. The text now asks to be measured again each time, so
  // both calls below reach it and the count ends at 4 where caching would have left it at 3.
  control.ask_again = true;
  control.SetReEstimateSize(true);
  control.MeasureSize({100, 100});
  control.MeasureSize({100, 100});
  EXPECT_EQ(4, control.text_measures) << "the text asked to be measured again";
}

// A measured -5 or -7 must not come through, since negative dimensions have a meaning of their
// own: -1 is stretch and -2 is auto.
TEST(ControlMeasureTest, AutoSizeNeverGoesNegative) {
  TextControl control;
  control.text_size = {-5, -7};
  control.SetFixedWidth(ui::kDimensionAuto);
  control.SetFixedHeight(ui::kDimensionAuto);
  EXPECT_EQ("0x0", Text(control.MeasureSize({100, 100})));
}

// Positioning.

TEST(ControlPosTest, SetPosNormalisesInvertedRectangles) {
  struct Case {
    RECT given;
    const char* stored;
  } cases[] = {
      {{10, 10, 5, 5}, "10,10,10,10"},
      {{10, 10, 5, 20}, "10,10,10,20"},
      {{0, 30, 8, 2}, "0,30,8,30"},
      {{-4, -4, 4, 4}, "-4,-4,4,4"},
  };
  for (const Case& c : cases) {
    ui::Control control;
    control.SetPos(c.given);
    EXPECT_EQ(c.stored, Text(control.GetPos()));
  }
}

// The one event counted at the start comes from the first placing. Repeating the rectangle adds no
// event and no repaint, but it does end a pending arrangement.
TEST_F(ControlInWindowTest, SetPosWithTheSameRectangleOnlyClearsTheArrangeFlag) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ResizeRecorder, {10, 10, 20, 20});
  ASSERT_EQ(1u, control->events.size());
  // Raises the flag by hand, so that its clearing by the next SetPos can be observed.
  control->ArrangeSelf();
  window_.ClearRecords();

  control->SetPos({10, 10, 20, 20});
  EXPECT_FALSE(control->IsArranged());
  EXPECT_EQ(1u, control->events.size());
  EXPECT_TRUE(window_.invalidated().empty());
}

TEST_F(ControlInWindowTest, ResizeEventCarriesSenderTimeAndMousePosition) {
  test::ScopedTestClock clock(5000);
  // Must be set before the control is placed, because the event is sent from inside SetPos and
  // picks up the time and the mouse position at that moment.
  window_.SetLastMousePos({7, 8});
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ResizeRecorder, {10, 10, 20, 20});
  ASSERT_EQ(1u, control->events.size());
  const ui::EventArgs& args = control->events[0];
  EXPECT_EQ(control, args.Sender);
  EXPECT_EQ(5000u, args.Timestamp);
  EXPECT_EQ(7, args.MousePoint.x);
  EXPECT_EQ(8, args.MousePoint.y);
  EXPECT_EQ(0u, args.WParam);
  EXPECT_EQ(0, args.LParam);
  EXPECT_FALSE(control->IsArranged());
}

// A move made from within the handler is stored, but it does not send a nested event. The position
// is therefore 40,40,50,50 after a single event for the outer call.
TEST_F(ControlInWindowTest, ResizeHandlerMovingTheControlAgainGetsOneEvent) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ResizeRecorder, {0, 0, 5, 5});
  control->on_resize = [](ResizeRecorder& self) {
    // The first event was recorded while the control was being added, so the second is the one
    // caused by the call below. Later events do not move the control, which lets the last check
    // count a plain third event.
    if (self.events.size() == 2)
      self.SetPos({40, 40, 50, 50});
  };
  control->SetPos({10, 10, 20, 20});
  EXPECT_EQ(2u, control->events.size());
  EXPECT_EQ("40,40,50,50", Text(control->GetPos()));

  control->SetPos({60, 60, 70, 70});
  EXPECT_EQ(3u, control->events.size()) << "the guard is cleared after the handlers";
}

// The same rule for handlers attached with AttachEvent, which run through the base class. Without
// the guard the count would be 2: the inner SetPos would send another event, whose handler would
// find the rectangle unchanged and stop there.
TEST_F(ControlInWindowTest, ResizeCodeHandlerMovingTheControlAgainGetsOneEvent) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {0, 0, 5, 5});
  int resizes = 0;
  control->AttachEvent(ui::kEventResize, [&resizes, control](ui::EventArgs*) {
    ++resizes;
    control->SetPos({40, 40, 50, 50});
    return true;
  });
  control->SetPos({10, 10, 20, 20});
  EXPECT_EQ(1, resizes);
  EXPECT_EQ("40,40,50,50", Text(control->GetPos()));
}

// After its event SetPos still has a repaint to request, which would need the control. The empty
// list shows that it returns once the control is gone.
TEST(ControlPosTest, ResizeHandlerMayDeleteTheControl) {
  test::TestWindow window;
  auto* control = new ResizeRecorder;
  // The window is set directly, without a parent or root, so the delete in the handler leaves no
  // tree holding the pointer.
  control->SetWindow(&window);
  control->on_resize = [](ResizeRecorder& self) { delete &self; };
  control->SetPos({10, 10, 20, 20});
  EXPECT_TRUE(window.invalidated().empty());
}

// The rectangle is kept but no event is sent, and the arrange flag stays raised, unlike after a
// placing inside a window.
TEST(ControlPosTest, WithoutAWindowSetPosOnlyStores) {
  ResizeRecorder control;
  control.SetPos({1, 2, 3, 4});
  EXPECT_EQ("1,2,3,4", Text(control.GetPos()));
  EXPECT_TRUE(control.events.empty());
  EXPECT_TRUE(control.IsArranged()) << "the window re-positions it once it has one";
}

// The old and new places are joined and then cut by each ancestor. From 20,20,30,30 to 50,50,80,80
// the union is 20,20,80,80, and the middle box cuts it at 60. In the second move the union is
// 5,50,80,110: the middle box cuts it to 10 and 60 across, and the root cuts it at 100 below.
TEST_F(ControlInWindowTest, SetPosRepaintsOldAndNewPlaceAsFarAsEveryAncestorShowsIt) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  // The middle box reaches down to 120, past the root's 100, so that each of the two boxes has an
  // edge that matters.
  auto* middle = AddTo(root, new ui::Box(new ui::Layout), {10, 10, 60, 120});
  auto* control = AddTo(middle, new ui::Control, {20, 20, 30, 30});
  window_.ClearRecords();

  control->SetPos({50, 50, 80, 80});
  ASSERT_EQ(1u, window_.invalidated().size());
  EXPECT_EQ("20,20,60,80", Text(window_.invalidated()[0]));

  control->SetPos({5, 70, 8, 110});
  ASSERT_EQ(2u, window_.invalidated().size());
  EXPECT_EQ("10,50,60,100", Text(window_.invalidated()[1])) << "clipped by both boxes";

  // Moves the control to the right of the middle box's edge at 60. Its own repaint is cleared
  // away, so the next move starts and ends out of sight.
  control->SetPos({70, 70, 90, 90});
  window_.ClearRecords();
  control->SetPos({80, 80, 95, 95});
  EXPECT_TRUE(window_.invalidated().empty()) << "the middle box shows none of it";
}

// A control that has not been placed yet has no old place to repaint. Counting its empty rectangle
// as one could stretch the repaint to 0,0.
TEST_F(ControlInWindowTest, FirstPlacementRepaintsOnlyTheNewRectangle) {
  auto* control = new ui::Control;
  window_.AttachRoot(control);
  control->SetPos({10, 10, 20, 20});
  ASSERT_EQ(1u, window_.invalidated().size());
  EXPECT_EQ("10,10,20,20", Text(window_.invalidated()[0]));
}

// The union of both places is 20,50,40,80. The box is scrolled down by 30, so on screen this is
// 20,20,40,50.
TEST_F(ControlInWindowTest, SetPosRepaintMovesByTheScrollOffset) {
  auto* root = new ScrollBox;
  root->vertical_range = true;
  root->position = {0, 30};
  window_.AttachRoot(root);
  root->SetPos({0, 0, 200, 200});
  auto* control = AddTo(root, new ui::Control, {20, 50, 40, 70});
  window_.ClearRecords();

  control->SetPos({20, 60, 40, 80});
  ASSERT_EQ(1u, window_.invalidated().size());
  EXPECT_EQ("20,20,40,50", Text(window_.invalidated()[0]));
}

// The shadow takes 5 off the horizontal and 7 off the vertical coordinates: 10,20,50,60 becomes
// 5,13,45,53, and the size stays 40 by 40. The stored rectangle does not change, as switching the
// shadow off shows.
TEST_F(ControlInWindowTest, GetPosLeavesTheShadowOutUnlessAsked) {
  auto* control = new ui::Control;
  window_.AttachRoot(control);
  control->SetPos({10, 20, 50, 60});
  window_.SetShadow(true, {5, 7, 5, 7});
  EXPECT_EQ("5,13,45,53", Text(control->GetPos()));
  EXPECT_EQ("10,20,50,60", Text(control->GetPos(true)));
  window_.SetShadow(false, {5, 7, 5, 7});
  EXPECT_EQ("10,20,50,60", Text(control->GetPos()));
}

// Scroll offsets.

struct ScrollCase {
  // Also used as the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  bool outer_vertical;
  bool outer_horizontal;
  bool inner_vertical;
  bool inner_horizontal;
  bool floating;
  // The expected size as Text writes it: "1x2" means the inner box supplied the offset and "3x4"
  // the outer one.
  const char* offset;
};

class ScrollOffsetTest : public testing::TestWithParam<ScrollCase> {};

// The two boxes have different positions, so the result tells which of them was used.
TEST_P(ScrollOffsetTest, ComesFromTheNearestBoxWithAScrollRange) {
  const ScrollCase& c = GetParam();
  test::TestWindow window;
  auto* outer = new ScrollBox;
  outer->vertical_range = c.outer_vertical;
  outer->horizontal_range = c.outer_horizontal;
  outer->position = {3, 4};
  window.AttachRoot(outer);
  auto* inner = new ScrollBox;
  inner->vertical_range = c.inner_vertical;
  inner->horizontal_range = c.inner_horizontal;
  inner->position = {1, 2};
  outer->Add(inner);
  auto* control = new ui::Control;
  control->SetFloat(c.floating);
  inner->Add(control);
  EXPECT_EQ(c.offset, Text(control->GetScrollOffset()));
}

// A range in either direction is enough to use a box, and its position then counts as a whole: a
// vertical range alone still gives 1x2. A floating control skips its parent when that has a
// vertical range, but not when the range is just horizontal. Boxes further up count for it as
// usual.
INSTANTIATE_TEST_SUITE_P(
    Trees,
    ScrollOffsetTest,
    testing::Values(
        ScrollCase{"no_range", false, false, false, false, false, "0x0"},
        ScrollCase{"inner_vertical", false, false, true, false, false, "1x2"},
        ScrollCase{"inner_horizontal", false, false, false, true, false, "1x2"},
        ScrollCase{"outer_when_inner_has_none", true, false, false, false, false, "3x4"},
        ScrollCase{"nearest_wins", true, true, true, false, false, "1x2"},
        ScrollCase{"floating_over_vertical", false, false, true, false, true, "0x0"},
        ScrollCase{"floating_over_horizontal", false, false, false, true, true, "1x2"},
        ScrollCase{"floating_only_excepts_its_parent", true, false, false, false, true, "3x4"}),
    [](const testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.label); });

TEST(ControlScrollTest, OutsideAnyScrollingBoxTheOffsetIsZero) {
  test::TestWindow window;
  auto* box = new ui::Box(new ui::Layout);
  window.AttachRoot(box);
  auto* control = new ui::Control;
  box->Add(control);
  EXPECT_EQ("0x0", Text(control->GetScrollOffset()));
  EXPECT_EQ("0x0", Text(box->GetScrollOffset()));
}

// The offset is added to the point and not taken from the control: -15+30 gives 15, inside 10 to
// 20, while 15+30 gives 45, which is outside.
TEST(ControlScrollTest, PointTestAddsTheScrollOffset) {
  test::TestWindow window;
  auto* box = new ScrollBox;
  box->vertical_range = true;
  box->position = {0, 30};
  window.AttachRoot(box);
  auto* control = new ui::Control;
  box->Add(control);
  control->SetPos({10, 10, 20, 20});
  EXPECT_TRUE(control->IsPointInWithScrollOffset({15, -15}));
  EXPECT_FALSE(control->IsPointInWithScrollOffset({15, 15}));
}

// Repainting and arranging.

TEST_F(ControlInWindowTest, InvalidateRepaintsTheVisiblePlaceMovedByTheScrollOffset) {
  auto* root = new ScrollBox;
  root->horizontal_range = true;
  root->position = {5, 0};
  window_.AttachRoot(root);
  root->SetPos({0, 0, 200, 200});
  auto* control = AddTo(root, new ui::Control, {20, 20, 40, 40});
  window_.ClearRecords();

  control->Invalidate();
  EXPECT_TRUE(control->IsCacheDirty());
  ASSERT_EQ(1u, window_.invalidated().size());
  EXPECT_EQ("15,20,35,40", Text(window_.invalidated()[0]));

  // The flag is lowered first, so that its staying down can show that a hidden control ignores the
  // call altogether.
  control->SetCacheDirty(false);
  control->SetInternalVisible(false);
  control->Invalidate();
  EXPECT_FALSE(control->IsCacheDirty());
  EXPECT_EQ(1u, window_.invalidated().size()) << "a hidden control paints nothing";
}

struct ArrangeCase {
  const char* label;
  // An auto dimension makes a box's size depend on its children, so a change below may change the
  // box itself and has to be handled further up.
  bool middle_auto;
  bool root_auto;
  bool expect_root;
};

class ArrangeAncestorTest : public ControlInWindowTest,
                            public testing::WithParamInterface<ArrangeCase> {};

// With a middle box that is not auto the request stops there. If it is auto the request goes on to
// the root, and if the root is auto too there is nothing above it, so the root takes it anyway.
TEST_P(ArrangeAncestorTest, ChoosesTheFirstAncestorWithASizeOfItsOwn) {
  const ArrangeCase& c = GetParam();
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* middle = AddTo(root, new ui::Box(new ui::Layout), {10, 10, 60, 60});
  auto* control = AddTo(middle, new ui::Control, {20, 20, 30, 30});
  if (c.root_auto)
    root->SetFixedHeight(ui::kDimensionAuto);
  if (c.middle_auto)
    middle->SetFixedWidth(ui::kDimensionAuto);
  // Comes after the auto sizes are set, because setting them raises the very flags checked below.
  Settle({root, middle, control});

  control->SetFixedWidth(40);
  EXPECT_TRUE(control->IsReEstimateSize());
  // The box next to the control is marked for measuring in all three cases; the root is marked
  // when the request gets that far. The arrange flag, in contrast, is set on the one box that will
  // do the arranging.
  EXPECT_TRUE(middle->IsReEstimateSize());
  EXPECT_EQ(c.expect_root, root->IsReEstimateSize());
  EXPECT_EQ(!c.expect_root, middle->IsArranged());
  EXPECT_EQ(c.expect_root, root->IsArranged());
  EXPECT_FALSE(control->IsArranged());
  EXPECT_TRUE(window_.IsArrangeNeeded());
}

INSTANTIATE_TEST_SUITE_P(Trees,
                         ArrangeAncestorTest,
                         testing::Values(ArrangeCase{"fixed_parent", false, false, false},
                                         ArrangeCase{"auto_parent", true, false, true},
                                         ArrangeCase{"walk_past_the_top", true, true, true}),
                         [](const testing::TestParamInfo<ArrangeCase>& info) {
                           return std::string(info.param.label);
                         });

// The box is auto, which would send the request further up, but there is no parent above it, so it
// is the one that arranges.
TEST(ControlArrangeTest, WithoutAWindowTheParentArranges) {
  ui::Box box(new ui::Layout);
  box.SetFixedWidth(ui::kDimensionAuto);
  auto* control = new ui::Control;
  box.Add(control);
  // Adding to a box without a window leaves the parent unset; the control joins it directly.
  control->SetWindowAndParent(nullptr, &box, false);
  // Without a window only an unchanged placing clears the arrange flag.
  for (int i = 0; i < 2; ++i) {
    // The first round changes the rectangles, and the second repeats them and so clears the flags.
    box.SetPos({0, 0, 10, 10});
    control->SetPos({0, 0, 10, 10});
  }
  box.SetReEstimateSize(false);
  ASSERT_FALSE(box.IsArranged());

  control->ArrangeAncestor();
  EXPECT_TRUE(box.IsArranged());
  EXPECT_TRUE(box.IsReEstimateSize());
  EXPECT_FALSE(control->IsArranged());
}

// With its default dimensions the control can be laid out again within its own rectangle, so the
// parent is left alone. Once its height is auto its size may change, and the request goes to the
// parent instead.
TEST_F(ControlInWindowTest, ArrangeOfAFixedControlArrangesOnlyItself) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  Settle({root, control});

  control->Arrange();
  EXPECT_TRUE(control->IsArranged());
  EXPECT_FALSE(root->IsArranged());
  EXPECT_TRUE(window_.IsArrangeNeeded());

  control->SetFixedHeight(ui::kDimensionAuto);
  // Setting the height has just arranged the root, so the flags are cleared again; otherwise the
  // checks below would pass without the call.
  Settle({root, control});
  control->Arrange();
  EXPECT_TRUE(root->IsArranged());
  EXPECT_FALSE(control->IsArranged());
}

// Sizes and margins.

struct FixedWidthCase {
  const char* label;
  // The width before the tested call, stored without scaling, so it compares directly with the
  // scaled result.
  int start;
  int value;
  bool arrange;
  int stored;
  bool arranged;
};

class FixedWidthTest : public ControlInWindowTest,
                       public testing::WithParamInterface<FixedWidthCase> {};

// At 150 percent 40 becomes 60, while the special values -1 and -2 pass unscaled and -3 is
// ignored. The comparison with the old width happens after scaling: 40 on a stored 60 is no change
// and arranges nothing.
TEST_P(FixedWidthTest, ScalesPositiveValuesAndArrangesOnChange) {
  const FixedWidthCase& c = GetParam();
  test::ScopedDpiScale dpi(150, true);
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  control->SetFixedWidth(c.start, false, false);
  Settle({root, control});

  control->SetFixedWidth(c.value, c.arrange);
  EXPECT_EQ(c.stored, control->GetFixedWidth());
  EXPECT_EQ(c.arranged, window_.IsArrangeNeeded());
  // Measuring again depends on the width having changed and not on the arrange argument, so it is
  // also requested in the case that does not arrange.
  EXPECT_EQ(c.stored != c.start, control->IsReEstimateSize());
}

INSTANTIATE_TEST_SUITE_P(
    Values,
    FixedWidthTest,
    testing::Values(FixedWidthCase{"below_auto_ignored", 10, -3, true, 10, false},
                    FixedWidthCase{"positive_scaled", 10, 40, true, 60, true},
                    FixedWidthCase{"stretch_unscaled", 10, -1, true, -1, true},
                    FixedWidthCase{"auto_unscaled", 10, -2, true, -2, true},
                    FixedWidthCase{"zero", 10, 0, true, 0, true},
                    FixedWidthCase{"unchanged_after_scaling", 60, 40, true, 60, false},
                    FixedWidthCase{"without_arrange_only_measures_again", 10, 40, false, 60,
                                   false}),
    [](const testing::TestParamInfo<FixedWidthCase>& info) {
      return std::string(info.param.label);
    });

// The height starts at -1, and -7 leaves it there. At 200 percent 15 is stored as 30, and with
// scaling turned off the same 15 is stored as it is.
TEST_F(ControlInWindowTest, FixedHeightAlwaysArrangesAndIgnoresValuesBelowAuto) {
  test::ScopedDpiScale dpi(200, true);
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  Settle({root, control});

  control->SetFixedHeight(-7);
  EXPECT_EQ(-1, control->GetFixedHeight());
  EXPECT_FALSE(window_.IsArrangeNeeded());
  control->SetFixedHeight(15);
  EXPECT_EQ(30, control->GetFixedHeight());
  EXPECT_TRUE(window_.IsArrangeNeeded());
  control->SetFixedHeight(15, false);
  EXPECT_EQ(15, control->GetFixedHeight());
}

// At 150 percent the margins 2, 4, 6 and 8 become 3, 6, 9 and 12. The second call passes these
// numbers unscaled, so they equal the stored ones and nothing is arranged.
TEST_F(ControlInWindowTest, MarginIsScaledAndArrangesOnlyWhenItChanges) {
  test::ScopedDpiScale dpi(150, true);
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  Settle({root, control});

  control->SetMargin({2, 4, 6, 8});
  EXPECT_EQ("3,6,9,12", Text(control->GetMargin()));
  EXPECT_TRUE(root->IsArranged());

  Settle({root, control});
  control->SetMargin({3, 6, 9, 12}, false);
  EXPECT_FALSE(root->IsArranged());
  EXPECT_FALSE(window_.IsArrangeNeeded());
}

// Visibility, enabling, focus.

TEST_F(ControlInWindowTest, SetVisibleUnderAHiddenParentArrangesNothing) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  control->SetVisible(false);
  control->SetInternalVisible(false);  // what a hidden parent does to its children
  Settle({root, control});

  control->SetVisible(true);
  EXPECT_FALSE(control->IsVisible());
  EXPECT_FALSE(control->IsReEstimateSize());
  EXPECT_FALSE(root->IsArranged());
  EXPECT_FALSE(window_.IsArrangeNeeded());
}

// The focus must not stay on a control that can no longer be seen. The parent is arranged both
// when the control goes and when it returns, but not when the value is already set.
TEST_F(ControlInWindowTest, HidingAFocusedControlTakesTheWindowsFocusAndArrangesTheParent) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  window_.SetFocus(control);
  Settle({root, control});

  control->SetVisible(false);
  EXPECT_FALSE(control->IsVisible());
  EXPECT_EQ(nullptr, window_.GetFocus());
  EXPECT_TRUE(root->IsArranged());

  Settle({root, control});
  // Hides a control that is already hidden; the settling just before makes sure that a raised flag
  // could come from this call alone.
  control->SetVisible(false);
  EXPECT_FALSE(root->IsArranged()) << "unchanged";
  control->SetVisible(true);
  EXPECT_TRUE(root->IsArranged());
}

// Internal visibility comes from the parent, so the layout is left alone, in contrast to
// SetVisible. The focus is still given up.
TEST_F(ControlInWindowTest, InternalVisibilityTakesTheFocusWithoutArranging) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  auto* other = AddTo(root, new ui::Control, {40, 40, 50, 50});
  window_.SetFocus(control);
  Settle({root, control, other});

  other->SetInternalVisible(false);
  EXPECT_EQ(control, window_.GetFocus()) << "only the focused control gives it up";
  control->SetInternalVisible(false);
  EXPECT_FALSE(control->IsVisible());
  EXPECT_EQ(nullptr, window_.GetFocus());
  EXPECT_FALSE(root->IsArranged());
  EXPECT_FALSE(window_.IsArrangeNeeded());
}

// With no animation to wait for, the final state must be in place when the call returns.
TEST(ControlVisibilityTest, FadeVisibleWithoutAnimationsShowsAndHidesAtOnce) {
  ui::Control control;
  control.SetFadeVisible(false);
  EXPECT_FALSE(control.IsVisible());
  control.SetFadeVisible(true);
  EXPECT_TRUE(control.IsVisible());
}

// Each real change of the flag sets the matching state, and repeating a value causes no repaint.
// The hot alpha of 120 must be back at 0 after the round trip, so the control does not return half
// highlighted.
TEST_F(ControlInWindowTest, EnablingSetsTheStateAndRepaints) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  control->SetHotAlpha(120);
  window_.ClearRecords();

  control->SetEnabled(false);
  EXPECT_EQ(ui::kControlStateDisabled, control->GetState());
  EXPECT_EQ(1u, window_.invalidated().size());
  control->SetEnabled(false);
  EXPECT_EQ(1u, window_.invalidated().size()) << "unchanged";
  control->SetEnabled(true);
  EXPECT_EQ(ui::kControlStateNormal, control->GetState());
  EXPECT_EQ(0, control->GetHotAlpha());
}

TEST_F(ControlInWindowTest, SetFocusAsksTheWindowUnlessTheControlTakesNoFocus) {
  ui::Box* root = AttachRootBox({0, 0, 100, 100});
  auto* control = AddTo(root, new ui::Control, {20, 20, 30, 30});
  auto* no_focus = AddTo(root, new ui::Control, {40, 40, 50, 50});
  // The refusal is decided in the control: the window is not given the focus request and its focus
  // stays null.
  no_focus->SetNoFocus();
  no_focus->SetFocus();
  EXPECT_EQ(nullptr, window_.GetFocus());
  control->SetFocus();
  EXPECT_EQ(control, window_.GetFocus());

  ui::Control orphan;
  orphan.SetFocus();  // without a window there is nobody to ask
}

struct FindCase {
  const char* label;
  bool visible;
  bool enabled;
  bool mouse;
  // With no flags set nothing is filtered, so even a hidden, disabled control is found.
  UINT flags;
  POINT point;
  bool found;
};

class FindControlTest : public testing::TestWithParam<FindCase> {};

// The callback returns whatever it is given, so a null result can come from the filters alone. The
// data pointer passed to the callback is also where a hit test reads its point.
TEST_P(FindControlTest, FiltersBeforeAskingTheCallback) {
  const FindCase& c = GetParam();
  ui::Control control;
  control.SetPos({10, 10, 20, 20});
  control.SetVisible(c.visible);
  control.SetEnabled(c.enabled);
  control.SetMouseEnabled(c.mouse);
  // A modifiable copy, since the case itself is const and its point cannot be handed over as plain
  // callback data.
  POINT point = c.point;
  auto match = [](ui::Control* found, void*) { return found; };
  ui::Control* result = control.FindControl(match, &point, c.flags);
  EXPECT_EQ(c.found ? &control : nullptr, result);
}

// The control covers 10 to 20 with the right and bottom edges excluded: 10,19 is a hit and 20,15
// is not. A hit test also turns away a control with the mouse disabled, without a flag of its own
// for that.
INSTANTIATE_TEST_SUITE_P(
    Flags,
    FindControlTest,
    testing::Values(
        FindCase{"no_flags_finds_hidden", false, false, false, 0, {0, 0}, true},
        FindCase{"visible_only", false, true, true, ui::kFindVisible, {0, 0}, false},
        FindCase{"enabled_only", true, false, true, ui::kFindEnabled, {0, 0}, false},
        FindCase{"visible_and_enabled",
                 true,
                 true,
                 true,
                 ui::kFindVisible | ui::kFindEnabled,
                 {0, 0},
                 true},
        FindCase{"hit_inside", true, true, true, ui::kFindHitTest, {10, 19}, true},
        FindCase{"hit_right_edge_is_outside", true, true, true, ui::kFindHitTest, {20, 15}, false},
        FindCase{"hit_outside", true, true, true, ui::kFindHitTest, {5, 15}, false},
        FindCase{"hit_without_mouse", true, true, false, ui::kFindHitTest, {15, 15}, false}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.label); });

// Channel.

struct ChannelCase {
  const char* label;
  const wchar_t* current;
  const wchar_t* value;
  bool stays_visible;
};

class ChannelTest : public testing::TestWithParam<ChannelCase> {};

// The value is split at blanks and each word is compared whole and with case. An empty or blank
// value names no channel and so hides the control. The text itself is kept as given, even when the
// control is hidden by it.
TEST_P(ChannelTest, HidesUnlessAWordNamesTheCurrentChannel) {
  const ChannelCase& c = GetParam();
  test::ScopedChannel channel(c.current);
  ui::Control control;
  control.SetChannel(c.value);
  EXPECT_EQ(c.value, control.GetChannel());
  EXPECT_EQ(c.stays_visible, control.IsVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Values,
    ChannelTest,
    testing::Values(ChannelCase{"empty", L"AppStore", L"", false},
                    ChannelCase{"blanks_only", L"AppStore", L"   ", false},
                    ChannelCase{"other_channels", L"AppStore", L"Steam Epic", false},
                    ChannelCase{"case_matters", L"AppStore", L"appstore", false},
                    ChannelCase{"among_others", L"AppStore", L"Steam AppStore Epic", true},
                    ChannelCase{"alone", L"AppStore", L"AppStore", true},
                    ChannelCase{"set_channel_differs", L"Steam", L"AppStore", false},
                    ChannelCase{"runs_of_blanks", L"Steam", L"  Steam   Epic ", true}),
    [](const testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.label); });

// SetChannel can take visibility away but does not give it back: a later call with a longer list
// leaves the control as the first one left it.
TEST(ControlChannelTest, NeverShowsAHiddenControl) {
  ui::Control control;
  control.SetChannel(L"Other");
  ASSERT_FALSE(control.IsVisible());
  control.SetChannel(L"Other AppStore");
  EXPECT_FALSE(control.IsVisible());
}

// Tool tips.

TEST(ControlToolTipTest, LineBreakMarkersBecomeCarriageReturnAndLineFeed) {
  struct Case {
    const wchar_t* given;
    const wchar_t* stored;
  } cases[] = {
      {L"a<n>b", L"a\r\nb"},
      {L"<n><n>", L"\r\n\r\n"},
      {L"<N> <n", L"<N> <n"},
  };
  for (const Case& c : cases) {
    ui::Control control;
    control.SetToolTipText(c.given);
    EXPECT_EQ(c.stored, control.GetToolTipText());
    ui::Control utf8;
    utf8.SetUTF8ToolTipText(tbase::UTF16ToUTF8(c.given));
    EXPECT_EQ(c.stored, utf8.GetToolTipText());
  }
}

// The control's own text wins while it is not empty. Clearing it brings back the language text,
// since the id is still stored.
TEST(ControlToolTipTest, EmptyTextFallsBackToTheLanguageText) {
  ScopedLanguageTable table({L"STRING_TIP=Hello"});
  ui::Control control;
  control.SetUTF8ToolTipTextId("STRING_TIP");
  EXPECT_EQ(L"Hello", control.GetToolTipText());
  EXPECT_EQ("Hello", control.GetUTF8ToolTipText());
  control.SetToolTipText(L"own");
  EXPECT_EQ(L"own", control.GetToolTipText());
  control.SetUTF8ToolTipText("");
  EXPECT_EQ(L"Hello", control.GetToolTipText()) << "an empty text clears the own one";
}

// Two ways lead to 300 here: the default is returned as it is, while a set width of 200 is scaled
// by 150 percent.
TEST(ControlToolTipTest, WidthIsScaled) {
  test::ScopedDpiScale dpi(150, true);
  ui::Control control;
  EXPECT_EQ(300, control.GetToolTipWidth()) << "the default is stored unscaled";
  control.SetToolTipWidth(200);
  EXPECT_EQ(300, control.GetToolTipWidth());
}

TEST(ControlDataTest, DataIdAndUserData) {
  // Counts its own destruction through a pointer to a counter that outlives the control, which
  // makes the moment of deletion visible.
  struct Data : ui::UserDataBase {
    explicit Data(int* deletes) : deletes(deletes) {}
    ~Data() override { ++*deletes; }
    int* deletes;
  };
  int deletes = 0;
  {
    ui::Control control;
    // The two bytes of each accented letter must become one UTF-16 unit, so a plain widening of
    // bytes would fail here.
    control.SetUTF8DataID("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(L"\u00E9t\u00E9", control.GetDataID());
    // The control takes ownership of the object. The first one is deleted when it is replaced and
    // the second when the control leaves the inner scope, which makes two in all.
    control.SetUserData(new Data(&deletes));
    control.SetUserData(new Data(&deletes));
    EXPECT_EQ(1, deletes) << "replacing deletes the previous data";
  }
  EXPECT_EQ(2, deletes);
}

// Image files.

TEST(ControlImagePathTest, ResolvesBelowTheResourceRootWithTheLanguageVariant) {
  TempDir dir;
  // Just the variants are written to disk and not the plain files, so a plain result cannot come
  // from finding a file.
  dir.WriteFile("main/btn_zh_CN.png", "x");
  dir.WriteFile("skin/bk_zh_CN.png", "x");
  std::wstring root = tbase::UTF8ToUTF16(dir.path());
  for (wchar_t& c : root) {
    if (c == L'/')
      c = L'\\';
  }
  test::ScopedResourceLanguage resources(tbase::UTF8ToUTF16(dir.path()), L"zh_CN");
  test::TestWindow window;
  // The window's folder lies one level below the root, which is why leaving the root takes two
  // steps up from inside the window and one step outside it.
  window.SetResourcePath(L"skin\\");
  ui::Control in_window;
  in_window.SetWindow(&window);
  ui::Control alone;

  struct Case {
    const ui::Control* control;
    const wchar_t* name;
    bool with_language;
    std::wstring path;
  } cases[] = {
      {&alone, L"main/btn.png", true, root + L"\\main\\btn_zh_CN.png"},
      {&alone, L"main/btn.png", false, root + L"\\main\\btn.png"},
      {&alone, L"main//other.png", true, root + L"\\main\\other.png"},
      {&alone, L"main/btn", true, root + L"\\main\\btn"},
      {&in_window, L"bk.png", true, root + L"\\skin\\bk_zh_CN.png"},
      {&in_window, L"main/btn.png", true, root + L"\\skin\\main\\btn.png"},
      {&alone, L"/abs/x.png", false, L"\\abs\\x.png"},
      {&alone, L"../outside.png", true, L""},
      {&in_window, L"../../outside.png", true, L""},
      {&alone, L"", true, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.path, c.control->ResolveImagePath(c.name, c.with_language)) << c.name;

  // There is no variant for this language, so the plain name comes back. An empty language has the
  // same result.
  ui::GlobalManager::SetLanguage(L"ja");
  EXPECT_EQ(root + L"\\main\\btn.png", alone.ResolveImagePath(L"main/btn.png", true));
  ui::GlobalManager::SetLanguage(L"");
  EXPECT_EQ(root + L"\\main\\btn.png", alone.ResolveImagePath(L"main/btn.png", true));
}

TEST(ControlImageTest, ClearAndDetachDropLoadedStateOfTheirImages) {
  ui::Control control;
  control.GetStateImages().SetImage(ui::kStateImageSelectedBk, ui::kControlStateNormal, L"s.png");
  // Points at the image held by the control's map, so the later check sees what the control did to
  // that very image.
  ui::Image* selected = control.GetStateImages().GetSizingImage(ui::kStateImageSelectedBk);
  selected->playing = true;
  control.GetBkImage().file_name = L"bk.png";
  control.GetBkImage().playing = true;

  // Both calls drop loaded state such as the playing flag, but the file name stays, so the image
  // can be loaded again.
  control.ClearImageCache();
  EXPECT_FALSE(selected->playing);
  control.DetachImages();
  EXPECT_FALSE(control.GetBkImage().playing);
  EXPECT_EQ(L"bk.png", control.GetBkImage().file_name);
}

// Destruction.

TEST(ControlLifetimeTest, DestroyingAControlClearsTheWindowsReferences) {
  test::TestWindow window;
  auto* control = new ui::Control;
  control->SetWindow(&window);
  window.SetFocus(control);
  window.SetHover(control);
  window.SetNewHover(control);
  // A weak pointer does not keep the flag alive, so its expiry tells a holder that the control is
  // gone without touching the control.
  std::weak_ptr<tbase::WeakFlag> alive = control->GetWeakFlag();

  delete control;
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_EQ(nullptr, window.GetHoverControl());
  EXPECT_EQ(nullptr, window.GetNewHover());
  EXPECT_TRUE(alive.expired());
}

}  // namespace
