/*
 * Gives sets of plain controls to the vertical, horizontal, tile and base layouts and compares the
 * rectangles they end up with against worked numbers. Most tests build a Children set, set limits,
 * margins or alignment, call ArrangeChild or SetFloatPos, then read GetPos from the children and
 * the size the call returned. FitSizeToChildren is checked apart, because it adds padding and
 * ArrangeChild does not. Later tests feed attribute words to the layouts and read back the stored
 * values, under a raised DPI scale where scaling matters. Controls are set up before the arranging
 * call, as positions are read once afterwards.
 */
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/test_window.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "tests/ui/framework/layout_fixtures.h"
#include "ui/framework/hlayout.h"
#include "ui/framework/tile_box.h"
#include "ui/framework/tile_layout.h"
#include "ui/framework/vbox.h"
#include "ui/framework/vlayout.h"

namespace {

using layout_test::Children;
using layout_test::Edges;
using layout_test::NewSized;
using layout_test::SetSize;
using test::ScopedDpiScale;

// Stacking along one axis: the same cases hold for the vertical layout's heights and the
// horizontal layout's widths.
struct StackChild {
  // Length along the stack: height for the vertical test, width for the horizontal one. It is
  // either pixels or the stretch constant, which asks for a share of what is left.
  int size;
  // -1 sets no lower limit, so a stretch child may shrink to nothing.
  int min = -1;
  int max = ui::kMaxDimension;
  // Top margin in the vertical test and left margin in the horizontal one; margin_after is the
  // bottom or right margin. Both come on top of the child margin between neighbours.
  int margin_before = 0;
  int margin_after = 0;
};

// One stack written without a direction, so both tests can run it. The length is the room offered,
// and what the children need may be more or less than that.
struct StackCase {
  const char* what;
  int length;
  int child_margin;
  std::vector<StackChild> children;
  std::vector<std::array<int, 2>> spans;  // from the start of the content rectangle
  // Length the layout reports along the stack, margins and gaps included. It follows the children,
  // not the room: 90 for a length of 50 when they overflow, 50 for a length of 100 when a maximum
  // holds the stretch child back.
  int needed;
};

class StackTest : public testing::TestWithParam<StackCase> {};

// Runs each case down the vertical axis. The children stretch sideways, so each must come out at
// the full 200 width whatever its height does.
TEST_P(StackTest, VerticalLayoutStacksHeights) {
  const StackCase& c = GetParam();
  Children children;
  for (const StackChild& wanted : c.children) {
    ui::Control* child = children.Add(ui::kDimensionStretch, wanted.size);
    child->SetMinHeight(wanted.min);
    child->SetMaxHeight(wanted.max);
    // Margins are in left, top, right, bottom order, so the stack's margins go in the second and
    // fourth places here and in the first and third in the horizontal test.
    child->SetMargin({0, wanted.margin_before, 0, wanted.margin_after}, false);
  }
  ui::VLayout layout;
  layout.SetChildMargin(c.child_margin);
  // The rectangle starts at (10, 20), not at zero, so a layout that dropped the origin would fail.
  // The spans are relative and get 20 added before they are compared.
  SIZE needed = layout.ArrangeChild(children.items(), {10, 20, 210, 20 + c.length});
  EXPECT_EQ(c.needed, needed.cy);
  EXPECT_EQ(200, needed.cx);
  for (size_t i = 0; i < c.spans.size(); ++i) {
    RECT pos = children.at(i)->GetPos();
    EXPECT_EQ((std::array<int, 4>{10, 20 + c.spans[i][0], 210, 20 + c.spans[i][1]}), Edges(pos))
        << "child " << i;
  }
}

// The same cases turned on their side: widths take the case's sizes and limits, heights stretch to
// 200, and the spans are offset by the left edge, 10.
TEST_P(StackTest, HorizontalLayoutStacksWidths) {
  const StackCase& c = GetParam();
  Children children;
  for (const StackChild& wanted : c.children) {
    ui::Control* child = children.Add(wanted.size, ui::kDimensionStretch);
    child->SetMinWidth(wanted.min);
    child->SetMaxWidth(wanted.max);
    child->SetMargin({wanted.margin_before, 0, wanted.margin_after, 0}, false);
  }
  ui::HLayout layout;
  layout.SetChildMargin(c.child_margin);
  SIZE needed = layout.ArrangeChild(children.items(), {10, 20, 10 + c.length, 220});
  EXPECT_EQ(c.needed, needed.cx);
  EXPECT_EQ(200, needed.cy);
  for (size_t i = 0; i < c.spans.size(); ++i) {
    RECT pos = children.at(i)->GetPos();
    EXPECT_EQ((std::array<int, 4>{10 + c.spans[i][0], 20, 10 + c.spans[i][1], 220}), Edges(pos))
        << "child " << i;
  }
}

constexpr int kStretch = ui::kDimensionStretch;

// Each stretch share is the length less fixed sizes, margins and gaps, divided by the number of
// stretch children. With 100, a fixed 30 and two gaps of 5, 60 is left and each gets 30; with 101
// the odd pixel makes the first 31. Limits apply to a share after the division: 100 split in two
// gives 50 each, the first is cut to 20, the second keeps 50, and 70 is needed. Fixed children are
// limited before it: 30 cut to 20 and 10 raised to 25 leave 55.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    StackTest,
    testing::Values(StackCase{"fixed_and_two_stretch_share_evenly",
                              100,
                              5,
                              {{30}, {kStretch}, {kStretch}},
                              {{0, 30}, {35, 65}, {70, 100}},
                              100},
                    StackCase{"leftover_pixel_goes_to_first_stretch",
                              101,
                              5,
                              {{30}, {kStretch}, {kStretch}},
                              {{0, 30}, {35, 66}, {71, 101}},
                              101},
                    StackCase{"overflowing_fixed_children_leave_stretch_empty",
                              50,
                              0,
                              {{40}, {40}, {kStretch}},
                              {{0, 40}, {40, 80}, {80, 80}},
                              80},
                    StackCase{"overflowing_fixed_children_leave_stretch_its_minimum",
                              50,
                              0,
                              {{40}, {40}, {kStretch, 10}},
                              {{0, 40}, {40, 80}, {80, 90}},
                              90},
                    StackCase{"stretch_clamped_by_maximum_leaves_the_rest_empty",
                              100,
                              0,
                              {{30}, {kStretch, -1, 20}},
                              {{0, 30}, {30, 50}},
                              50},
                    StackCase{"clamped_share_is_not_given_to_other_stretch",
                              100,
                              0,
                              {{kStretch, -1, 20}, {kStretch}},
                              {{0, 20}, {20, 70}},
                              70},
                    StackCase{"fixed_children_count_clamped_in_the_share",
                              100,
                              0,
                              {{30, -1, 20}, {10, 25}, {kStretch}},
                              {{0, 20}, {20, 45}, {45, 100}},
                              100},
                    StackCase{"margins_and_child_margin_take_room",
                              100,
                              5,
                              {{30, -1, ui::kMaxDimension, 3, 2},
                               {kStretch, -1, ui::kMaxDimension, 4, 1}},
                              {{3, 33}, {44, 99}},
                              100}),
    CaseWhat());

// Across the stack: the vertical layout's widths and horizontal alignment.
struct CrossCase {
  // Unlike the relative spans of the stack cases, left and right below are final coordinates in a
  // rectangle running from x = 10 to x = 210.
  const char* what;
  int width;
  // -1 stands for no minimum; a maximum width of -1 likewise sets no limit, which has a case of
  // its own.
  int min_width;
  int max_width;
  ui::HorAlignType alignment;
  int margin_left;
  int margin_right;
  int left;
  int right;
};

class VerticalCrossTest : public testing::TestWithParam<CrossCase> {};

// Places one child, 30 high, so only the horizontal rules can move it. The returned width is the
// child's own, without its side margins, whereas the length along the stack does include margins.
TEST_P(VerticalCrossTest, PlacesWidthByMarginAndAlignment) {
  const CrossCase& c = GetParam();
  Children children;
  ui::Control* child = children.Add(c.width, 30);
  child->SetMinWidth(c.min_width);
  child->SetMaxWidth(c.max_width);
  child->SetHorAlignType(c.alignment);
  child->SetMargin({c.margin_left, 0, c.margin_right, 0}, false);
  ui::VLayout layout;
  SIZE needed = layout.ArrangeChild(children.items(), {10, 20, 210, 120});
  EXPECT_EQ((std::array<int, 4>{c.left, 20, c.right, 50}), Edges(child->GetPos()));
  EXPECT_EQ(c.right - c.left, needed.cx);
}

// Margins shrink the area first, then alignment places the child in it. With margins 4 and 6 the
// area is 14 to 204: right alignment starts at 204 - 50 = 154, and centring puts the middle at
// 109, giving 84 to 134. Margins of 150 and 100 exceed the 200 available, so the stretch child is
// zero wide at 10 + 150 = 160 instead of having a negative width.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    VerticalCrossTest,
    testing::Values(
        CrossCase{"stretch_takes_width_less_margins", kStretch, -1, ui::kMaxDimension,
                  ui::kHorAlignLeft, 4, 6, 14, 204},
        CrossCase{"stretch_without_room_is_zero_wide", kStretch, -1, ui::kMaxDimension,
                  ui::kHorAlignLeft, 150, 100, 160, 160},
        CrossCase{"left", 50, -1, ui::kMaxDimension, ui::kHorAlignLeft, 4, 6, 14, 64},
        CrossCase{"right", 50, -1, ui::kMaxDimension, ui::kHorAlignRight, 4, 6, 154, 204},
        CrossCase{"centre_counts_both_margins", 50, -1, ui::kMaxDimension, ui::kHorAlignCenter, 4,
                  6, 84, 134},
        CrossCase{"raised_to_minimum", 0, 20, ui::kMaxDimension, ui::kHorAlignLeft, 4, 6, 14, 34},
        CrossCase{"lowered_to_maximum", 50, -1, 30, ui::kHorAlignLeft, 4, 6, 14, 44},
        CrossCase{"negative_maximum_width_is_no_maximum", 50, -1, -1, ui::kHorAlignLeft, 4, 6, 14,
                  64}),
    CaseWhat());

// Across the horizontal stack: heights and vertical alignment in a box 30 high at top 20.
struct HorizontalCrossCase {
  // The expected top and bottom are final coordinates between 20 and 50, not offsets from the box.
  const char* what;
  int height;
  int max_height;
  ui::VerAlignType alignment;
  int margin_top;
  int margin_bottom;
  int top;
  int bottom;
};

class HorizontalCrossTest : public testing::TestWithParam<HorizontalCrossCase> {};

// The fixed width of 40 keeps x at 10 to 50 in each case, leaving the vertical placement as the
// only thing that varies.
TEST_P(HorizontalCrossTest, PlacesHeightByMarginAndAlignment) {
  const HorizontalCrossCase& c = GetParam();
  Children children;
  ui::Control* child = children.Add(40, c.height);
  child->SetMaxHeight(c.max_height);
  child->SetVerAlignType(c.alignment);
  child->SetMargin({0, c.margin_top, 0, c.margin_bottom}, false);
  ui::HLayout layout;
  layout.ArrangeChild(children.items(), {10, 20, 210, 50});
  EXPECT_EQ((std::array<int, 4>{10, c.top, 50, c.bottom}), Edges(child->GetPos()));
}

// Centring takes the middle of the area left by the margins: 4 and 2 leave 24 to 48, middle 36, so
// a child 20 high lies at 26 to 46. Bottom alignment gives 50 - 3 - 20 = 27. A maximum height of
// -1 is applied as a limit and brings the height down to 0, in contrast to a maximum width of -1
// in the vertical stack, which is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    HorizontalCrossTest,
    testing::Values(
        HorizontalCrossCase{"centre", 20, ui::kMaxDimension, ui::kVerAlignCenter, 0, 0, 25, 45},
        HorizontalCrossCase{"centre_counts_both_margins", 20, ui::kMaxDimension,
                            ui::kVerAlignCenter, 4, 2, 26, 46},
        HorizontalCrossCase{"top", 20, ui::kMaxDimension, ui::kVerAlignTop, 3, 0, 23, 43},
        HorizontalCrossCase{"bottom", 20, ui::kMaxDimension, ui::kVerAlignBottom, 0, 3, 27, 47},
        HorizontalCrossCase{"stretch_takes_height_less_margins", kStretch, ui::kMaxDimension,
                            ui::kVerAlignTop, 4, 6, 24, 44},
        HorizontalCrossCase{"negative_maximum_height_still_lowers", 20, -1, ui::kVerAlignTop, 0, 0,
                            20, 20}),
    CaseWhat());

// The floating child sits between two stacked ones, so any room or gap it took would show in the
// last child's position.
TEST(StackLayoutTest, FloatingChildIsPlacedAloneAndMovesNoSibling) {
  Children children;
  ui::Control* first = children.Add(kStretch, 30);
  ui::Control* floating = children.Add(20, 20);
  floating->SetFloat(true);
  floating->SetHorAlignType(ui::kHorAlignRight);
  floating->SetVerAlignType(ui::kVerAlignBottom);
  ui::Control* last = children.Add(kStretch, 30);
  ui::VLayout layout;
  layout.SetChildMargin(5);
  // The stack is 30 + 5 + 30 = 65, with a single gap although there are three children. The
  // floating child is aligned in the whole rectangle instead: 210 - 20 = 190 across and 120 - 20 =
  // 100 down.
  SIZE needed = layout.ArrangeChild(children.items(), {10, 20, 210, 120});
  EXPECT_EQ((std::array<int, 4>{10, 20, 210, 50}), Edges(first->GetPos()));
  EXPECT_EQ((std::array<int, 4>{10, 55, 210, 85}), Edges(last->GetPos()));
  EXPECT_EQ((std::array<int, 4>{190, 100, 210, 120}), Edges(floating->GetPos()));
  EXPECT_EQ(65, needed.cy);
}

// Pins the result when no child takes part in the stack, since both children here are skipped, one
// hidden and one floating.
TEST(StackLayoutTest, WithoutStackedChildrenArrangingGivesMinusTheChildMargin) {
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    Children children;
    children.Add(30, 30)->SetVisible(false);
    children.Add(30, 30)->SetFloat(true);
    std::unique_ptr<ui::Layout> layout;
    if (vertical)
      layout = std::make_unique<ui::VLayout>();
    else
      layout = std::make_unique<ui::HLayout>();
    layout->SetChildMargin(5);
    layout->SetPadding({1, 2, 3, 4}, false);
    // Gaps count as one fewer than the stacked children, so none gives -1 gap, or -5 along the
    // stack and 0 across. Callers have to expect a negative length here. The padding is set but
    // plays no part in this result.
    SIZE arranged = layout->ArrangeChild(children.items(), {0, 0, 100, 100});
    EXPECT_EQ(vertical ? 0 : -5, arranged.cx);
    EXPECT_EQ(vertical ? -5 : 0, arranged.cy);
    // Fitting does not carry the negative gap over: only the padding remains, 1 + 3 across and 2 +
    // 4 down, for both directions.
    SIZE fitted = layout->FitSizeToChildren(children.items(), {100, 100});
    EXPECT_EQ(4, fitted.cx);
    EXPECT_EQ(6, fitted.cy);
  }
}

// The hidden and the floating child are 100 by 100, larger than the others, so counting either
// would change all four results.
TEST(StackLayoutTest, FitSizeSumsAlongAndMaximisesAcross) {
  Children children;
  children.Add(30, 20)->SetMargin({1, 2, 3, 4}, false);
  children.Add(50, 10);
  children.Add(100, 100)->SetVisible(false);
  children.Add(100, 100)->SetFloat(true);
  ui::VLayout vertical;
  vertical.SetChildMargin(5);
  vertical.SetPadding({1, 2, 3, 4}, false);
  // With its margins the first child takes 34 by 26. The column is as wide as the wider child, 50,
  // plus 4 of padding, and as high as 26 + 10 with one gap of 5 and 6 of padding, which is 47.
  SIZE column = vertical.FitSizeToChildren(children.items(), {200, 200});
  EXPECT_EQ(50 + 4, column.cx);
  EXPECT_EQ(26 + 10 + 5 + 6, column.cy);
  ui::HLayout horizontal;
  horizontal.SetChildMargin(5);
  horizontal.SetPadding({1, 2, 3, 4}, false);
  // The same children in a row: 34 + 50, one gap and 4 of padding give 93 across, while the height
  // is the larger of 26 and 10 plus 6 of padding.
  SIZE row = horizontal.FitSizeToChildren(children.items(), {200, 200});
  EXPECT_EQ(34 + 50 + 5 + 4, row.cx);
  EXPECT_EQ(26 + 6, row.cy);
}

// The base layout does not stack: each child is placed in the whole rectangle by itself, so the
// second one also starts at (0, 0). The result mixes children, with the width 40 from the first
// and the height 30 from the second.
TEST(BaseLayoutTest, ArrangeGivesTheLargestWidthAndHeight) {
  Children children;
  children.Add(40, 10);
  children.Add(20, 30);
  children.Add(100, 100)->SetVisible(false);
  ui::Layout layout;
  SIZE largest = layout.ArrangeChild(children.items(), {0, 0, 200, 200});
  EXPECT_EQ(40, largest.cx);
  EXPECT_EQ(30, largest.cy);
  EXPECT_EQ((std::array<int, 4>{0, 0, 20, 30}), Edges(children.at(1)->GetPos()));
}

// Margins count before the largest is picked: the first child becomes 42 by 12, so it decides the
// width while the second decides the height with 30.
TEST(BaseLayoutTest, FitSizeTakesLargestWithMarginsPlusPadding) {
  Children children;
  children.Add(40, 10)->SetMargin({1, 1, 1, 1}, false);
  children.Add(20, 30);
  ui::Layout layout;
  layout.SetPadding({2, 2, 2, 2}, false);
  SIZE fitted = layout.FitSizeToChildren(children.items(), {200, 200});
  EXPECT_EQ(42 + 4, fitted.cx);
  EXPECT_EQ(30 + 4, fitted.cy);
  children.at(0)->SetVisible(false);
  children.at(1)->SetVisible(false);
  // With no visible child the largest size stays at -9999, and the padding is still added, giving
  // -9995. The result is therefore negative, not zero, when there is nothing to fit.
  fitted = layout.FitSizeToChildren(children.items(), {200, 200});
  EXPECT_EQ(-9999 + 4, fitted.cx);
  EXPECT_EQ(-9999 + 4, fitted.cy);
}

// One control alone in the rectangle (10, 20)-(110, 120).
struct FloatCase {
  // The expected position is in left, top, right, bottom order, in the same coordinates as the
  // rectangle; a min_width of -1 sets no minimum.
  const char* what;
  int width;
  int height;
  RECT margin;
  ui::HorAlignType horizontal;
  ui::VerAlignType vertical;
  int min_width;
  std::array<int, 4> position;
};

class FloatPosTest : public testing::TestWithParam<FloatCase> {};

// SetFloatPos is static and needs neither a layout object nor a parent. It both moves the control
// and returns the size it got, without margins, so the two are checked against each other.
TEST_P(FloatPosTest, PlacesByMarginAndAlignment) {
  const FloatCase& c = GetParam();
  std::unique_ptr<ui::Control> control(NewSized(c.width, c.height));
  control->SetMargin(c.margin, false);
  control->SetHorAlignType(c.horizontal);
  control->SetVerAlignType(c.vertical);
  control->SetMinWidth(c.min_width);
  SIZE placed = ui::Layout::SetFloatPos(control.get(), {10, 20, 110, 120});
  EXPECT_EQ(c.position, Edges(control->GetPos()));
  EXPECT_EQ(c.position[2] - c.position[0], placed.cx);
  EXPECT_EQ(c.position[3] - c.position[1], placed.cy);
}

// Margins 1, 2, 3, 4 leave the area 11 to 107 across and 22 to 116 down. A control 20 by 10 at the
// right and bottom starts at 107 - 20 = 87 and 116 - 10 = 106; centred, its middles are 59 and 69,
// giving 49 to 69 and 64 to 74. Side margins of 60 each need 120 of the 100 there is, so the
// stretch width becomes 0 at 10 + 60 = 70.
INSTANTIATE_TEST_SUITE_P(Cases,
                         FloatPosTest,
                         testing::Values(FloatCase{"left_top",
                                                   20,
                                                   10,
                                                   {1, 2, 3, 4},
                                                   ui::kHorAlignLeft,
                                                   ui::kVerAlignTop,
                                                   -1,
                                                   {11, 22, 31, 32}},
                                         FloatCase{"right_bottom",
                                                   20,
                                                   10,
                                                   {1, 2, 3, 4},
                                                   ui::kHorAlignRight,
                                                   ui::kVerAlignBottom,
                                                   -1,
                                                   {87, 106, 107, 116}},
                                         FloatCase{"centre",
                                                   20,
                                                   10,
                                                   {1, 2, 3, 4},
                                                   ui::kHorAlignCenter,
                                                   ui::kVerAlignCenter,
                                                   -1,
                                                   {49, 64, 69, 74}},
                                         FloatCase{"stretch_fills_the_area",
                                                   kStretch,
                                                   kStretch,
                                                   {1, 2, 3, 4},
                                                   ui::kHorAlignLeft,
                                                   ui::kVerAlignTop,
                                                   -1,
                                                   {11, 22, 107, 116}},
                                         FloatCase{"stretch_without_room_is_empty",
                                                   kStretch,
                                                   10,
                                                   {60, 0, 60, 0},
                                                   ui::kHorAlignLeft,
                                                   ui::kVerAlignTop,
                                                   -1,
                                                   {70, 20, 70, 30}},
                                         FloatCase{"raised_to_minimum",
                                                   20,
                                                   10,
                                                   {0, 0, 0, 0},
                                                   ui::kHorAlignLeft,
                                                   ui::kVerAlignTop,
                                                   30,
                                                   {10, 20, 40, 30}}),
                         CaseWhat());

// A hidden control reports no size and keeps the position it had, here the empty rectangle of a
// control that was never placed.
TEST(BaseLayoutTest, HiddenControlIsNotPlaced) {
  std::unique_ptr<ui::Control> control(NewSized(20, 10));
  control->SetVisible(false);
  SIZE placed = ui::Layout::SetFloatPos(control.get(), {10, 20, 110, 120});
  EXPECT_EQ(0, placed.cx);
  EXPECT_EQ(0, placed.cy);
  EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), Edges(control->GetPos()));
}

constexpr int kTextWidth = 300;
constexpr int kLineHeight = 20;

// Rounds up to whole lines before multiplying by the line height: at width 100, (300 + 99) / 100 =
// 3 lines, so 60. Widths of zero or less would divide by zero or give a negative height, so they
// count as one pixel per line, 300 lines.
int WrappedHeight(int width) {
  if (width <= 0)
    return kTextWidth * kLineHeight;
  return (kTextWidth + width - 1) / width * kLineHeight;
}

// A text 300 wide on one line that wraps when given a fixed width; sized by MeasureSize itself.
class SelfWrappingLabel : public ui::Control {
 public:
  // Ignores the available size on purpose: the wrapped height appears only once a fixed width has
  // been set, so a caller has to set one and measure again to get it.
  SIZE MeasureSize(SIZE /*available*/) override {
    if (GetFixedWidth() < 0)
      return {kTextWidth, kLineHeight};
    return {GetFixedWidth(), WrappedHeight(GetFixedWidth())};
  }
};

// The same text measured the ordinary way, through the control's text measurement.
class WrappingText : public ui::Control {
 public:
  // Overrides only the text step, so the control's own MeasureSize still runs around it. The
  // re-measure flag is left as the caller passed it.
  SIZE MeasureText(SIZE /*available*/, bool& /*re_measure*/) override {
    if (GetFixedWidth() < 0)
      return {kTextWidth, kLineHeight};
    return {GetFixedWidth(), WrappedHeight(GetFixedWidth())};
  }
};

// Shared by both label types, so that measuring through MeasureSize and through MeasureText must
// lead to the same placement.
template <typename Label>
void ExpectWrappedAtAreaWidth() {
  Label label;
  SetSize(&label, ui::kDimensionAuto, ui::kDimensionAuto);
  // This -1 turns on the second measurement. The text first measures 300 wide, more than the
  // area's 100, and is then measured at 100, giving three lines of 20.
  label.SetMaxWidth(-1);
  SIZE placed = ui::Layout::SetFloatPos(&label, {0, 0, 100, 200});
  EXPECT_EQ(100, placed.cx);
  EXPECT_EQ(3 * kLineHeight, placed.cy);
  EXPECT_EQ((std::array<int, 4>{0, 0, 100, 60}), Edges(label.GetPos()));
  // The width used for the second measurement must not stay on the control: if it did, the label
  // would no longer be automatic and would keep wrapping at 100 in a wider area. The label must
  // also still be marked for a new estimate.
  EXPECT_EQ(ui::kDimensionAuto, label.GetFixedWidth());
  EXPECT_TRUE(label.IsReEstimateSize());

  // Only a maximum width of -1 asks for wrapping.
  Label wide;
  // The maximum width is left at its default here, so the label keeps its single line and extends
  // past the area, 300 wide in 100.
  SetSize(&wide, ui::kDimensionAuto, ui::kDimensionAuto);
  placed = ui::Layout::SetFloatPos(&wide, {0, 0, 100, 200});
  EXPECT_EQ(kTextWidth, placed.cx);
  EXPECT_EQ(kLineHeight, placed.cy);
}

TEST(BaseLayoutTest, AutoLabelWiderThanItsAreaIsMeasuredAgainAtTheAreaWidth) {
  ExpectWrappedAtAreaWidth<SelfWrappingLabel>();
}

TEST(BaseLayoutTest, AutoTextWiderThanItsAreaWrapsAtTheAreaWidth) {
  ExpectWrappedAtAreaWidth<WrappingText>();
}

// The expected padding is listed as left, top, right, bottom, the order in which the word's
// numbers are read.
struct IntegerListCase {
  const char* what;
  const wchar_t* value;
  std::array<int, 4> padding;
};

class PaddingWordTest : public testing::TestWithParam<IntegerListCase> {};

// SetAttribute must accept even malformed lists, so what is tested is which number ends up on
// which side.
TEST_P(PaddingWordTest, ReadsIntegersLeniently) {
  ui::Layout layout;
  ASSERT_TRUE(layout.SetAttribute(L"padding", GetParam().value));
  EXPECT_EQ(GetParam().padding, Edges(layout.GetPadding()));
}

// Four numbers are read in turn, and after each one a single character is passed over, whatever it
// is. In "10px,20,30,40" the 10 is read and p passed; x gives 0 and is passed, the comma gives 0
// and is passed, then 20 is read, so 30 and 40 are never reached. Past the end of the text the
// remaining numbers are 0. Values too large for an int stop at its limits.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    PaddingWordTest,
    testing::Values(
        IntegerListCase{"commas", L"1,2,3,4", {1, 2, 3, 4}},
        IntegerListCase{"any_character_separates", L"1;2 3x4", {1, 2, 3, 4}},
        IntegerListCase{"blanks_and_signs", L" -1, +2,\t3", {-1, 2, 3, 0}},
        IntegerListCase{"short_list_reads_zero", L"5", {5, 0, 0, 0}},
        IntegerListCase{"empty", L"", {0, 0, 0, 0}},
        IntegerListCase{"text_after_a_number_reads_as_zeros", L"10px,20,30,40", {10, 0, 0, 20}},
        IntegerListCase{"no_digits_moves_one_character", L"a,2,3,4", {0, 0, 2, 3}},
        IntegerListCase{"empty_item", L"1,,2,3", {1, 0, 2, 3}},
        IntegerListCase{"lone_sign", L"-,7", {0, 0, 7, 0}},
        IntegerListCase{"saturates",
                        L"99999999999,-99999999999",
                        {2147483647, -2147483647 - 1, 0, 0}}),
    CaseWhat());

// At 150 percent the attribute words are scaled, negative values included: -4 becomes -6, and 2,
// 4, 6, 8 become 3, 6, 9, 12.
TEST(LayoutWordsTest, ChildMarginAndPaddingAreScaled) {
  ScopedDpiScale dpi(150, true);
  ui::Layout layout;
  EXPECT_TRUE(layout.SetAttribute(L"childmargin", L"-4"));
  EXPECT_EQ(-6, layout.GetChildMargin());
  EXPECT_TRUE(layout.SetAttribute(L"padding", L"2,4,6,8"));
  EXPECT_EQ((std::array<int, 4>{3, 6, 9, 12}), Edges(layout.GetPadding()));
  // Passing false stores the numbers unscaled, which is why the other tests can state their
  // padding in plain pixels.
  layout.SetPadding({2, 4, 6, 8}, false);
  EXPECT_EQ((std::array<int, 4>{2, 4, 6, 8}), Edges(layout.GetPadding()));
  // False tells the caller the word is not known to this layout: itemsize belongs to the tile
  // layout, and names are matched with their case.
  EXPECT_FALSE(layout.SetAttribute(L"itemsize", L"10,10"));
  EXPECT_FALSE(layout.SetAttribute(L"Padding", L"1,1,1,1"));
}

// Item sizes are scaled like other lengths, 100 by 40 becoming 150 by 60, but the column count is
// a plain number and stays 4.
TEST(LayoutWordsTest, TileWordsAreTakenBeforeTheBaseWords) {
  ScopedDpiScale dpi(150, true);
  ui::TileLayout layout;
  EXPECT_TRUE(layout.SetAttribute(L"itemsize", L"100,40"));
  EXPECT_EQ(150, layout.GetItemSize().cx);
  EXPECT_EQ(60, layout.GetItemSize().cy);
  EXPECT_TRUE(layout.SetAttribute(L"columns", L"4"));
  EXPECT_EQ(4, layout.GetColumns());
  // Zero, negative and unreadable counts are still reported as handled, yet the stored 4 remains,
  // so the return value does not tell whether a value was used.
  for (const wchar_t* ignored : {L"0", L"-2", L"x"}) {
    EXPECT_TRUE(layout.SetAttribute(L"columns", ignored));
    EXPECT_EQ(4, layout.GetColumns()) << ignored;
  }
  // A word the tile layout does not handle itself goes on to the base layout, where 2 is scaled to
  // 3.
  EXPECT_TRUE(layout.SetAttribute(L"childmargin", L"2"));
  EXPECT_EQ(3, layout.GetChildMargin());
  EXPECT_FALSE(ui::VLayout().SetAttribute(L"columns", L"2"));
}

// A layout setter re-arranges its box: the window is asked for a layout pass.
TEST(LayoutWordsTest, SettersRearrangeTheOwner) {
  struct Word {
    const wchar_t* name;
    const wchar_t* value;
    bool arranges;
  };
  // The order matters, because all words act on the same box. Padding asks for a pass even when it
  // is repeated unchanged, while a repeated itemsize does not, and a column count of 0 is ignored
  // and so asks for nothing.
  const Word words[] = {{L"padding", L"1,1,1,1", true}, {L"padding", L"1,1,1,1", true},
                        {L"childmargin", L"3", true},   {L"itemsize", L"50,50", true},
                        {L"itemsize", L"50,50", false}, {L"columns", L"2", true},
                        {L"columns", L"0", false}};
  test::TestWindow window;
  auto* root = new ui::TileBox;
  ASSERT_TRUE(window.AttachRoot(root));
  for (const Word& word : words) {
    // Cleared before each word; otherwise a request left by an earlier word would hide one that is
    // not made.
    window.SetArrange(false);
    root->SetAttribute(word.name, word.value);
    EXPECT_EQ(word.arranges, window.IsArrangeNeeded())
        << std::string(word.name, word.name + wcslen(word.name));
  }
}

// Copies the box's child pointers into the list form that the layout calls take. The list is a
// snapshot and owns nothing, so it has to be built again after children are added.
std::vector<ui::Control*> ItemsOf(const ui::Box& box) {
  std::vector<ui::Control*> items;
  for (int i = 0; i < box.GetCount(); ++i)
    items.push_back(box.GetItemAt(i));
  return items;
}

// The row is 350 wide, so items of 100 give 3 columns. 350 / 3 is 116 with 2 left over, and the
// first two cells get one pixel more: 117, 117, 116. The second row starts at 50, not 60, because
// the row height comes from the children's 30 and not from the item height of 40.
TEST(TileLayoutTest, ItemWidthDividesTheRowAndExtraPixelsGoFirst) {
  Children children;
  for (int i = 0; i < 4; ++i)
    children.Add(kStretch, 30);
  ui::TileLayout layout;
  layout.SetAttribute(L"itemsize", L"100,40");
  SIZE used = layout.ArrangeChild(children.items(), {10, 20, 360, 500});
  EXPECT_EQ(3, layout.GetColumns());
  EXPECT_EQ((std::array<int, 4>{10, 20, 127, 50}), Edges(children.at(0)->GetPos()));
  EXPECT_EQ((std::array<int, 4>{127, 20, 244, 50}), Edges(children.at(1)->GetPos()));
  EXPECT_EQ((std::array<int, 4>{244, 20, 360, 50}), Edges(children.at(2)->GetPos()));
  EXPECT_EQ((std::array<int, 4>{10, 50, 127, 80}), Edges(children.at(3)->GetPos()));
  EXPECT_EQ(350, used.cx);
  EXPECT_EQ(60, used.cy);
}

// The hidden and floating children take no cell, so the fifth child opens the second row. The
// hidden one is 90 high and would raise its row if it counted.
TEST(TileLayoutTest, RowTakesItsTallestChildAndCentresEachInItsCell) {
  Children children;
  children.Add(50, 20);
  children.Add(50, 40);
  ui::Control* hidden = children.Add(50, 90);
  hidden->SetVisible(false);
  ui::Control* floating = children.Add(10, 10);
  floating->SetFloat(true);
  children.Add(50, 10);
  ui::TileLayout layout;
  layout.SetAttribute(L"columns", L"2");
  layout.SetChildMargin(10);
  // The cells are 100 wide each, so the child margin takes no room between columns; it only
  // separates rows. The first row is 40 high, which centres the 20 high child at 10 to 30, and the
  // second starts at 40 + 10 = 50. The total is 40 + 10 + 10 = 60.
  SIZE used = layout.ArrangeChild(children.items(), {0, 0, 200, 500});
  EXPECT_EQ((std::array<int, 4>{25, 10, 75, 30}), Edges(children.at(0)->GetPos()));
  EXPECT_EQ((std::array<int, 4>{125, 0, 175, 40}), Edges(children.at(1)->GetPos()));
  EXPECT_EQ((std::array<int, 4>{0, 0, 10, 10}), Edges(floating->GetPos()));
  EXPECT_EQ((std::array<int, 4>{25, 50, 75, 60}), Edges(children.at(4)->GetPos()));
  EXPECT_EQ(60, used.cy);
}

// Item sizes and rectangles that leave no usable column width or count. The expected count is what
// the layout reports after arranging.
struct TileSoundCase {
  const char* what;
  const wchar_t* item_size;
  const wchar_t* columns;  // null: the stored count stays the default
  RECT rect;
  int expected_columns;
};

class TileSoundTest : public testing::TestWithParam<TileSoundCase> {};

// Checks bounds instead of exact positions. The stretch children have 10 of side margins, so
// narrow cells would give them negative widths if these were not held at zero, and the last child
// adds an automatic width.
TEST_P(TileSoundTest, NeverZeroColumnsNorNegativeSizes) {
  const TileSoundCase& c = GetParam();
  Children children;
  for (int i = 0; i < 3; ++i)
    children.Add(kStretch, kStretch)->SetMargin({5, 0, 5, 0}, false);
  children.Add(ui::kDimensionAuto, 10);
  ui::TileLayout layout;
  layout.SetChildMargin(4);
  if (c.columns)
    layout.SetAttribute(L"columns", c.columns);
  layout.SetAttribute(L"itemsize", c.item_size);
  SIZE used = layout.ArrangeChild(children.items(), c.rect);
  EXPECT_EQ(c.expected_columns, layout.GetColumns());
  EXPECT_GE(used.cx, 0);
  EXPECT_GE(used.cy, 0);
  for (ui::Control* child : children.items()) {
    RECT pos = child->GetPos();
    EXPECT_GE(pos.right - pos.left, 0);
    EXPECT_GE(pos.bottom - pos.top, 0);
  }
  // Fits with the same layout after arranging, so it runs with the column count that the arranging
  // left behind.
  SIZE fitted = layout.FitSizeToChildren(children.items(), {100, 100});
  EXPECT_GE(fitted.cy, 0);
}

// An item width of zero or less cannot divide the row, so the stored count is used: 1 by default,
// or 3 when the case sets it. A width of 500 in 300 divides to 0, and the inverted rectangle is
// -200 wide; both are raised to 1 column. In the last case 3 columns share 2 pixels, less than the
// margins alone.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    TileSoundTest,
    testing::Values(
        TileSoundCase{"stretch_item_size", L"-1,-1", nullptr, {0, 0, 300, 300}, 1},
        TileSoundCase{"auto_item_size", L"-2,-2", nullptr, {0, 0, 300, 300}, 1},
        TileSoundCase{"zero_item_width", L"0,40", nullptr, {0, 0, 300, 300}, 1},
        TileSoundCase{"negative_item_width", L"-100,40", nullptr, {0, 0, 300, 300}, 1},
        TileSoundCase{"stretch_item_size_keeps_stored_count", L"-1,-1", L"3", {0, 0, 300, 300}, 3},
        TileSoundCase{"item_wider_than_the_row", L"500,40", nullptr, {0, 0, 300, 300}, 1},
        TileSoundCase{"inverted_rectangle", L"100,40", nullptr, {300, 0, 100, 300}, 1},
        TileSoundCase{"cells_narrower_than_margins", L"0,0", L"3", {0, 0, 2, 300}, 3}),
    CaseWhat());

// The item width of -1 leaves the default single column, so each child is a row of its own: the
// third lies at 20 to 30, and 30 of the 300 available is used.
TEST(TileLayoutTest, OneColumnStacksEveryChild) {
  Children children;
  for (int i = 0; i < 3; ++i)
    children.Add(kStretch, 10);
  ui::TileLayout layout;
  layout.SetAttribute(L"itemsize", L"-1,-1");
  SIZE used = layout.ArrangeChild(children.items(), {0, 0, 300, 300});
  EXPECT_EQ((std::array<int, 4>{0, 20, 300, 30}), Edges(children.at(2)->GetPos()));
  EXPECT_EQ(30, used.cy);
}

// The fixed width of 300 on the box decides the columns here, not the 500 offered: 300 / 100 = 3.
TEST(TileLayoutTest, FitSizeCountsRowsOfTheFirstChildsHeight) {
  ui::TileBox box;
  SetSize(&box, 300, ui::kDimensionAuto);
  box.SetAttribute(L"itemsize", L"100,40");
  box.SetAttribute(L"childmargin", L"5");
  box.SetAttribute(L"padding", L"0,3,0,4");
  ui::Layout* layout = box.GetLayout();
  // An empty box fits to a height of 0, without even the 3 + 4 of vertical padding.
  EXPECT_EQ(0, layout->FitSizeToChildren(ItemsOf(box), {500, 500}).cy);
  for (int i = 0; i < 7; ++i)
    box.Add(NewSized(50, 40));
  box.Add(NewSized(50, 40));
  box.GetItemAt(7)->SetVisible(false);
  // The list is taken again because the box has gained children. Seven visible tiles in 3 columns
  // make 3 rows, so the height is 3 * 40, two gaps of 5 and 7 of padding, 137.
  SIZE fitted = layout->FitSizeToChildren(ItemsOf(box), {500, 500});
  EXPECT_EQ(300, fitted.cx);
  EXPECT_EQ(3 * 40 + 2 * 5 + 7, fitted.cy);
  // Fitting also stores the column count it worked out, as arranging does. The cast relies on a
  // TileBox having a TileLayout.
  EXPECT_EQ(3, static_cast<ui::TileLayout*>(layout)->GetColumns());

  // A first child without a pixel height counts as zero high, never negative.
  box.GetItemAt(0)->SetFixedHeight(kStretch, false);
  // The other tiles are still 40 high, but only the first one sets the row height, so three rows
  // of 0 leave just the two gaps and the padding, 17.
  fitted = layout->FitSizeToChildren(ItemsOf(box), {500, 500});
  EXPECT_EQ(2 * 5 + 7, fitted.cy);
}

}  // namespace
