/*
 * Checks a scroll bar's geometry, position clamping, visibility and mouse handling through its
 * public calls, with no window behind it. The first tests set range and position directly and read
 * back the thumb and button rectangles. The press tests send mouse events to a bar owned by the
 * fixture and advance a test clock in 50 ms steps, because repeats and thumb drags take effect on
 * those steps. Expected numbers follow from a 100 px bar with two 16 px buttons, which leaves a 68
 * px track.
 */
#include "ui/controls/scroll_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/ui/framework/timer_test_clock.h"

namespace {

// A vertical bar at (0, 0), 16 px thick and `length` px long, with both buttons.
void Place(ui::ScrollBar& bar, int length, bool horizontal = false) {
  if (horizontal) {
    bar.SetAttribute(L"hor", L"true");
    bar.SetPos({0, 0, length, 16});
  } else {
    bar.SetPos({0, 0, 16, length});
  }
}

// The ends are measured along the bar. For range 100 on a 100 px bar the thumb takes 68 * 100 /
// (100 + 100) = 34 px of the track, and position 50 puts it halfway along the remaining 34 px, so
// it runs from 16 + 17 = 33 to 67.
struct ThumbCase {
  bool horizontal;
  int64_t range;
  int64_t position;
  LONG start;
  LONG end;
};

TEST(ScrollBarTest, TheThumbIsSizedByTheRangeAndPlacedByThePosition) {
  const ThumbCase cases[] = {
      {false, 100, 50, 33, 67},
      {true, 100, 50, 33, 67},
      {false, 100, 0, 16, 50},
      // A huge range gives the minimum length, which still ends inside the track.
      {false, 100000, 100000, 54, 84},
      {false, std::numeric_limits<int64_t>::max() / 2, std::numeric_limits<int64_t>::max() / 2, 54,
       84},
      // No range: the thumb fills the track.
      {false, 0, 0, 16, 84},
  };
  for (const ThumbCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.range << " " << c.position);
    ui::ScrollBar bar;
    Place(bar, 100, c.horizontal);
    bar.SetScrollRange(c.range);
    bar.SetScrollPos(c.position);
    RECT thumb = bar.GetThumbRect();
    EXPECT_EQ(c.start, c.horizontal ? thumb.left : thumb.top);
    EXPECT_EQ(c.end, c.horizontal ? thumb.right : thumb.bottom);
    EXPECT_EQ(16, c.horizontal ? thumb.bottom - thumb.top : thumb.right - thumb.left);
  }
}

// Two 16 px buttons need 32 px, so on a 20 px bar they share the length at 10 px apiece. The OR of
// the four edges is zero only when all of them are.
TEST(ScrollBarTest, ABarTooShortForAThumbHasHalfLengthButtons) {
  ui::ScrollBar bar;
  Place(bar, 20);
  RECT thumb = bar.GetThumbRect();
  EXPECT_EQ(0, thumb.left | thumb.top | thumb.right | thumb.bottom);
  EXPECT_EQ(10, bar.GetButton1Rect().bottom);
  EXPECT_EQ(10, bar.GetButton2Rect().top);
  EXPECT_EQ(20, bar.GetButton2Rect().bottom);
}

TEST(ScrollBarTest, ThePositionStaysInsideTheRange) {
  ui::ScrollBar bar;
  Place(bar, 100);
  // Needs more than 32 bits, so a position narrowed to an int on the way would show up here.
  const int64_t huge = int64_t{1} << 40;
  bar.SetScrollRange(huge);
  bar.SetScrollPos(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(huge, bar.GetScrollPos());
  bar.SetScrollPos(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(0, bar.GetScrollPos());

  bar.SetAttribute(L"value", L"500000000000");
  EXPECT_EQ(500000000000, bar.GetScrollPos());
  // Shrinking the range pulls the stored position down with it. A negative range counts as 0,
  // which also hides the bar and pins later positions to 0.
  bar.SetScrollRange(1000);
  EXPECT_EQ(1000, bar.GetScrollPos());
  bar.SetScrollRange(-5);
  EXPECT_EQ(0, bar.GetScrollRange());
  EXPECT_EQ(0, bar.GetScrollPos());
  EXPECT_FALSE(bar.IsVisible());
  bar.SetAttribute(L"value", L"40");
  EXPECT_EQ(0, bar.GetScrollPos());
}

TEST(ScrollBarTest, ARangeShowsABarThatDoesNotHideByItself) {
  ui::ScrollBar bar;
  bar.SetAttribute(L"autohidescroll", L"false");
  bar.SetScrollRange(0);
  EXPECT_FALSE(bar.IsVisible());
  bar.SetScrollRange(10);
  EXPECT_TRUE(bar.IsVisible());

  // Without the attribute the bar hides by itself, so gaining a range is not enough to show it.
  ui::ScrollBar hiding;
  hiding.SetScrollRange(0);
  hiding.SetScrollRange(10);
  EXPECT_FALSE(hiding.IsVisible());
}

// A bar without an owner at (0, 0), 16 x 100, range 1000, line size 8, driven by the test clock.
class ScrollBarPressTest : public test::TimerTestClock {
 protected:
  void SetUp() override {
    test::TimerTestClock::SetUp();
    Place(bar_, 100);
    bar_.SetScrollRange(1000);
  }

  // One 50 ms repeat step after another.
  static void Ticks(int count) {
    for (int tick = 0; tick < count; ++tick)
      Settle(50);
  }

  void Press(POINT point) { bar_.SendEvent(ui::kEventButtonDown, 0, 0, 0, point); }
  void Move(POINT point) { bar_.SendEvent(ui::kEventMouseMove, 0, 0, 0, point); }
  void Release(POINT point) { bar_.SendEvent(ui::kEventButtonUp, 0, 0, 0, point); }

  ui::ScrollBar bar_;
};

// The press steps by one line of 8 at once. Five ticks (250 ms) add nothing, the sixth starts the
// repeat, and from then on a tick adds 8.
TEST_F(ScrollBarPressTest, HoldingAButtonStepsAtThePressThenRepeatsAfterAPause) {
  Press({8, 95});
  EXPECT_EQ(8, bar_.GetScrollPos());
  Ticks(5);
  EXPECT_EQ(8, bar_.GetScrollPos());
  Ticks(1);
  EXPECT_EQ(16, bar_.GetScrollPos());
  Ticks(2);
  EXPECT_EQ(32, bar_.GetScrollPos());
  Release({8, 95});
  Ticks(4);
  EXPECT_EQ(32, bar_.GetScrollPos());

  Press({8, 5});
  EXPECT_EQ(24, bar_.GetScrollPos());
  Release({8, 5});
}

TEST_F(ScrollBarPressTest, TheRailPagesByTheBarLength) {
  bar_.SetScrollPos(500);
  RECT thumb = bar_.GetThumbRect();
  Press({8, thumb.bottom + 1});
  Release({8, thumb.bottom + 1});
  EXPECT_EQ(600, bar_.GetScrollPos());
  // The old top edge still lies above the thumb, which moved down with the page to 600.
  Press({8, thumb.top - 1});
  Release({8, thumb.top - 1});
  EXPECT_EQ(500, bar_.GetScrollPos());
}

TEST_F(ScrollBarPressTest, DraggingTheThumbAcrossTheFreeTrackMovesTheWholeRange) {
  RECT thumb = bar_.GetThumbRect();
  // The free track is what the buttons and the thumb leave: 100 - 30 - 32 = 38 px. Dragging 38 px
  // covers the range of 1000, and 19 px gives 500.
  int free = 100 - (thumb.bottom - thumb.top) - 32;
  POINT start = {8, thumb.top + 2};
  Press(start);
  EXPECT_EQ(ui::kControlStatePushed, bar_.GetThumbState());
  Move({8, start.y + free});
  // Moves only compute the offset; the next repeat step applies it.
  EXPECT_EQ(0, bar_.GetScrollPos());
  Settle(50);
  EXPECT_EQ(1000, bar_.GetScrollPos());
  Move({8, start.y + free / 2});
  Settle(50);
  EXPECT_EQ(500, bar_.GetScrollPos());
  // Releasing far outside the bar must still end the drag, and leaves the thumb normal because the
  // pointer is not over it.
  Release({200, 200});
  EXPECT_EQ(ui::kControlStateNormal, bar_.GetThumbState());
  EXPECT_FALSE(bar_.IsMouseDown());
}

TEST_F(ScrollBarPressTest, ADisabledBarIgnoresPresses) {
  bar_.SetEnabled(false);
  EXPECT_EQ(ui::kControlStateDisabled, bar_.GetThumbState());
  Press({8, 95});
  Ticks(8);
  EXPECT_EQ(0, bar_.GetScrollPos());
}

}  // namespace
