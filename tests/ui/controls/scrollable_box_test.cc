/*
 * Tests the scrolling logic of a box without a window: range from content, clamping, line and page
 * moves, keys, wheel, animation, and the shift applied to hit testing and painting. The fixture
 * stacks 50 px items in a 100 px view, so the vertical range is the item count times 50 less 100,
 * and never below 0. Immediate moves can be read at once, while animated ones need the test clock
 * to run out first. Changes to the items show in the range only after a layout, which SetPos
 * brings about.
 */
#include "ui/controls/scrollable_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/win32/input_api.h"
#include "tests/ui/framework/recording_render_context.h"
#include "tests/ui/framework/timer_test_clock.h"
#include "ui/controls/scroll_bar.h"
#include "ui/framework/vlayout.h"

namespace {

// Items of 50 px stacked in a box 100 x 100 at (0, 0).
class ScrollableBoxTest : public test::TimerTestClock {
 protected:
  void SetUp() override {
    test::TimerTestClock::SetUp();
    box_->EnableScrollBar(true, false);
  }

  // The items are handed to the box with Add, and the closing SetPos lays them out. Five items
  // give a range of 250 - 100 = 150.
  void AddItems(int count) {
    for (int index = 0; index < count; ++index) {
      auto* item = new ui::Control;
      item->SetFixedHeight(50);
      box_->Add(item);
    }
    box_->SetPos({0, 0, 100, 100});
  }

  void Send(ui::EventType type, WPARAM wparam, POINT point = {0, 0}) {
    box_->SendEvent(type, wparam, 0, 0, point);
  }

  // Lets every running animation come to rest.
  static void RunOut() {
    for (int step = 0; step < 200; ++step)
      Settle(16);
  }

  LONG Y() const { return box_->GetScrollPos().cy; }

  std::unique_ptr<ui::ScrollableBox> box_ = std::make_unique<ui::ScrollableBox>(new ui::VLayout);
};

TEST_F(ScrollableBoxTest, ContentPastTheViewGivesTheBarTheOverflowAsRange) {
  AddItems(2);
  EXPECT_EQ(0, box_->GetScrollRange().cy);
  EXPECT_FALSE(box_->HasVerticalScrollRange());

  auto* item = new ui::Control;
  item->SetFixedHeight(50);
  box_->Add(item);
  // Going through 101 px gives both SetPos calls a changed rectangle, so the box is laid out
  // afresh with the new item instead of being handed the rectangle it already has.
  box_->SetPos({0, 0, 100, 101});
  box_->SetPos({0, 0, 100, 100});
  EXPECT_EQ(50, box_->GetScrollRange().cy);
  RECT bar = box_->GetVerticalScrollBar()->GetPos();
  EXPECT_EQ(100, bar.right);
  EXPECT_EQ(100, bar.bottom);
  EXPECT_EQ((std::vector<int>{0, 50, 100}), box_->GetItemOffsets());

  box_->RemoveAt(2);
  box_->SetPos({0, 0, 100, 99});
  box_->SetPos({0, 0, 100, 100});
  EXPECT_EQ(0, box_->GetScrollRange().cy);
  EXPECT_FALSE(box_->GetVerticalScrollBar()->IsVisible());
}

TEST_F(ScrollableBoxTest, APositionIsClampedToTheRange) {
  AddItems(5);
  ASSERT_EQ(150, box_->GetScrollRange().cy);
  box_->SetScrollPos({0, 1000});
  EXPECT_EQ(150, Y());
  box_->SetScrollPos({0, -1000});
  EXPECT_EQ(0, Y());
  // There is no horizontal range, so the x part is clamped to 0 while y is taken as given.
  box_->SetScrollPos({-7, 20});
  EXPECT_EQ(0, box_->GetScrollPos().cx);
  EXPECT_EQ(20, Y());
}

TEST_F(ScrollableBoxTest, LinePagesHomeAndEndMoveThePosition) {
  AddItems(10);
  ASSERT_EQ(400, box_->GetScrollRange().cy);
  // -1 stands for the default line of 30 px, and false makes the move immediate. LineUp(100) from
  // 30 then stops at 0 instead of going negative.
  box_->LineDown(-1, false);
  EXPECT_EQ(30, Y());
  box_->LineUp(100, false);
  EXPECT_EQ(0, Y());
  box_->LineUp(-1, false);
  EXPECT_EQ(0, Y());
  // A page is the height of the view, 100 px.
  box_->PageDown();
  EXPECT_EQ(100, Y());
  box_->EndDown(false, false);
  EXPECT_EQ(400, Y());
  box_->LineDown(-1, false);
  EXPECT_EQ(400, Y());
  box_->PageUp();
  EXPECT_EQ(300, Y());
  box_->HomeUp();
  EXPECT_EQ(0, Y());
  box_->TouchDown(25);
  EXPECT_EQ(25, Y());
  box_->TouchUp(40);
  EXPECT_EQ(0, Y());
}

TEST_F(ScrollableBoxTest, KeysScrollTheVerticalBar) {
  AddItems(10);
  Send(ui::kEventKeyDown, VK_NEXT);
  EXPECT_EQ(100, Y());
  Send(ui::kEventKeyDown, VK_END);
  EXPECT_EQ(400, Y());
  Send(ui::kEventKeyDown, VK_HOME);
  EXPECT_EQ(0, Y());
  // The arrow keys animate, unlike the page, Home and End keys above, so the position is read only
  // after the animation has run out.
  Send(ui::kEventKeyDown, VK_DOWN);
  RunOut();
  EXPECT_EQ(30, Y());
  Send(ui::kEventKeyDown, VK_UP);
  RunOut();
  EXPECT_EQ(0, Y());
}

TEST_F(ScrollableBoxTest, WithOnlyAHorizontalBarUpAndDownScrollSideways) {
  // With the vertical bar off, the same keys act on x. The 500 px item in the 100 px view gives a
  // range of 400.
  box_->EnableScrollBar(false, true);
  auto* wide = new ui::Control;
  wide->SetFixedWidth(500);
  wide->SetFixedHeight(20);
  box_->Add(wide);
  box_->SetPos({0, 0, 100, 100});
  ASSERT_EQ(400, box_->GetScrollRange().cx);
  Send(ui::kEventKeyDown, VK_DOWN);
  RunOut();
  EXPECT_EQ(30, box_->GetScrollPos().cx);
  Send(ui::kEventKeyDown, VK_UP);
  RunOut();
  EXPECT_EQ(0, box_->GetScrollPos().cx);
  Send(ui::kEventKeyDown, VK_END);
  EXPECT_EQ(400, box_->GetScrollPos().cx);
}

// Five notches arrive 16 ms apart, before the earlier ones have landed. Each must extend the
// pending target, giving 5 * 120 = 600; starting again from the current position would fall short.
TEST_F(ScrollableBoxTest, QuickWheelNotchesAddUpWhileTheAnimationRuns) {
  AddItems(20);
  ASSERT_EQ(900, box_->GetScrollRange().cy);
  for (int notch = 0; notch < 5; ++notch) {
    // The delta is widened to pointer size before the unsigned cast, so its sign survives the trip
    // through WPARAM.
    Send(ui::kEventScrollWheel, static_cast<WPARAM>(static_cast<LONG_PTR>(-120)));
    Settle(16);
  }
  EXPECT_LT(Y(), 600);
  RunOut();
  EXPECT_EQ(600, Y());

  Send(ui::kEventScrollWheel, 120);
  Settle(16);
  EXPECT_GT(Y(), 480);
  EXPECT_LT(Y(), 600);
  RunOut();
  EXPECT_EQ(480, Y());
}

TEST_F(ScrollableBoxTest, AClampedTargetStopsTheLineAnimation) {
  AddItems(10);
  box_->LineDown(300, true);
  Settle(16);
  ASSERT_TRUE(box_->GetLineScrollPlayer().IsPlaying());
  // The request is clamped to 0 and must also stop the player, or the running animation would
  // carry the box on towards 300.
  box_->SetScrollPos({0, -5});
  EXPECT_FALSE(box_->GetLineScrollPlayer().IsPlaying());
  RunOut();
  EXPECT_EQ(0, Y());
}

TEST_F(ScrollableBoxTest, TheWheelGoesToTheParentWhenNothingScrolls) {
  auto outer = std::make_unique<ui::ScrollableBox>(new ui::VLayout);
  outer->EnableScrollBar(true, false);
  // The fixture gives the box up so that outer can take it, and box_ is null from here on.
  ui::ScrollableBox* inner = box_.release();
  for (int index = 0; index < 2; ++index) {
    auto* item = new ui::Control;
    item->SetFixedHeight(40);
    inner->Add(item);
  }
  // 80 px of content in a 300 px box leaves inner nothing to scroll, while outer has 300 - 100 =
  // 200.
  inner->SetFixedHeight(300);
  outer->Add(inner);
  // Boxes outside a window do not link their children to themselves.
  inner->SetWindowAndParent(nullptr, outer.get(), false);
  outer->SetPos({0, 0, 100, 100});
  ASSERT_EQ(200, outer->GetScrollRange().cy);
  ASSERT_EQ(0, inner->GetScrollRange().cy);

  inner->SendEvent(ui::kEventScrollWheel, static_cast<WPARAM>(static_cast<LONG_PTR>(-120)));
  RunOut();
  EXPECT_EQ(120, outer->GetScrollPos().cy);

  // With the wheel switched off on both boxes the notch has no taker, and outer stays at 120.
  inner->SetWheelScrollEnabled(false);
  outer->SetWheelScrollEnabled(false);
  inner->SendEvent(ui::kEventScrollWheel, static_cast<WPARAM>(static_cast<LONG_PTR>(-120)));
  RunOut();
  EXPECT_EQ(120, outer->GetScrollPos().cy);
}

// Seven items move the bottom from 150 to 250, and the box follows because it was at the end.
// After a scroll to 40 it is no longer at the end, so two more items leave it where it is.
TEST_F(ScrollableBoxTest, HoldEndKeepsABottomedBoxAtTheBottomAsItemsArrive) {
  box_->SetAttribute(L"holdend", L"true");
  AddItems(5);
  box_->EndDown(false, false);
  ASSERT_EQ(150, Y());
  AddItems(2);
  box_->SetPos({0, 0, 100, 101});
  box_->SetPos({0, 0, 100, 100});
  EXPECT_EQ(250, Y());

  box_->SetScrollPos({0, 40});
  AddItems(2);
  box_->SetPos({0, 0, 100, 101});
  box_->SetPos({0, 0, 100, 100});
  EXPECT_EQ(40, Y());
}

TEST_F(ScrollableBoxTest, ItemsAreHitAndPaintedShiftedByThePosition) {
  AddItems(5);
  box_->SetScrollPos({0, 60});
  // The point (10, 30) in the box shows content y 90: the second item.
  POINT point = {10, 30};
  ui::Control* hit = box_->FindControl([](ui::Control* control, void*) { return control; }, &point,
                                       ui::kFindVisible | ui::kFindHitTest | ui::kFindTopFirst);
  EXPECT_EQ(box_->GetItemAt(1), hit);

  auto journal = std::make_shared<test::RenderJournal>();
  test::RecordingRenderContext context("window", journal);
  // Children keep their unscrolled places, and painting moves the drawing origin by the scroll
  // position instead, which the journal records as an offset of 0,60.
  box_->PaintChildren(&context, {0, 0, 100, 100});
  EXPECT_NE(
      std::find(journal->lines().begin(), journal->lines().end(), "window OffsetWindowOrg 0,60"),
      journal->lines().end());
}

}  // namespace
