// The main window's banner strip on a skin that holds it: pages and dots built from the
// launcher's list, the tick that moves on every 2 s unless the player moved lately, the arrows
// at the ends, and a press on a picture opening its link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/data/app_messages.h"
#include "tests/windows/banner_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_box.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/tab_box.h"
#include "windows/scroll_dot.h"
#include "windows/scroll_page.h"

namespace test {
namespace {

// Opens the window on a given page list and reads the strip back as short strings, so that one
// comparison covers every dot or both arrows. The control pointers are looked up once after
// opening and belong to the window; a reload replaces the items in the lists, so pages and dots
// are fetched by index each time.
class BannerPagesTest : public BannerFormTest {
 protected:
  void OpenWithPages(const std::vector<ScrollPageEntry>& pages) {
    LauncherData& data = LauncherData::GetInstance();
    // Filled before the window opens, because the strip is first built from this list.
    data.scroll_pages = pages;
    // A page names its link by the key given here, not by address. "Evil" is a known key whose
    // address is not a web address.
    data.common_links = {{"Privacy", "https://example.com/privacy"},
                         {"Service", "http://example.com/terms"},
                         {"Evil", "file:///etc/passwd"}};
    OpenTestSkin();
    dots_ = Find<ui::ListBox>(L"dot_list");
    pages_ = Find<ui::ListBox>(L"scroll_pages");
    left_ = Find<ui::Button>(L"btn_scroll_left");
    right_ = Find<ui::Button>(L"btn_scroll_right");
    ASSERT_TRUE(dots_ && pages_ && left_ && right_);
  }
  void OpenWithPageCount(int count) {
    std::vector<ScrollPageEntry> pages;
    for (int i = 0; i < count; ++i)
      pages.push_back({"logo_18x18.png", "Privacy"});
    OpenWithPages(pages);
  }

  // One letter a dot: x for the page shown (selected, its button disabled: the filled image),
  // o for the others (unselected, enabled), ? for anything between.
  std::string Dots() {
    std::string look;
    ui_.RunSync([&] {
      for (int i = 0; i < dots_->GetCount(); ++i) {
        auto* dot = dynamic_cast<MainComponents::ScrollDot*>(dots_->GetItemAt(i));
        // An item of another type, or a dot without a button, still adds a letter, so positions in
        // the string match positions in the list.
        ui::Control* button = dot ? dot->dot_button() : nullptr;
        if (!button) {
          look += '?';
          continue;
        }
        bool shown = dot->IsSelected() && !button->IsEnabled();
        bool other = !dot->IsSelected() && button->IsEnabled();
        look += shown ? 'x' : other ? 'o' : '?';
      }
      // The list's own selection has to agree with the letters: for "oxo" the x is at 1, so
      // GetCurSel must be 1. Without an x, find gives npos, which turns into -1, the value
      // expected of a list with nothing selected. A mismatch adds text that makes the caller's
      // comparison fail and shows the index.
      if (dots_->GetCurSel() != static_cast<int>(look.find('x')))
        look += " (list selection " + std::to_string(dots_->GetCurSel()) + ")";
    });
    return look;
  }
  // Each arrow: hidden, or enabled (+) or disabled (-).
  std::string Arrows() {
    std::string look;
    ui_.RunSync([&] {
      // The left arrow comes first, so "-+" is left disabled and right enabled. Visibility is
      // tested before the enabled state, so a hidden arrow reads h either way.
      for (ui::Button* arrow : {left_, right_})
        look += !arrow->IsVisible() ? 'h' : arrow->IsEnabled() ? '+' : '-';
    });
    return look;
  }
  MainComponents::ScrollPage* PageAt(int index) {
    MainComponents::ScrollPage* page = nullptr;
    // The cast gives null for an item that is not a ScrollPage.
    ui_.RunSync(
        [&] { page = dynamic_cast<MainComponents::ScrollPage*>(pages_->GetItemAt(index)); });
    return page;
  }
  ui::Control* DotAt(int index) {
    ui::Control* dot = nullptr;
    ui_.RunSync([&] { dot = dots_->GetItemAt(index); });
    return dot;
  }
  // An arrow's click handlers, also while the arrow is disabled and the display sends none.
  void SendClick(ui::Button* arrow) {
    ui_.RunSync([&] { arrow->SendEvent(ui::kEventClick); });
    Settle();
  }

  ui::ListBox* dots_ = nullptr;
  ui::ListBox* pages_ = nullptr;
  ui::Button* left_ = nullptr;
  ui::Button* right_ = nullptr;
};

TEST_F(BannerPagesTest, EmptyListsBuildNothingAndTheTickMovesNothing) {
  OpenWithPages({});
  ui::ListBox* labels = Find<ui::ListBox>(L"tab_labels");
  ui::TabBox* tabs = Find<ui::TabBox>(L"tab_pages");
  ASSERT_TRUE(labels && tabs);
  Tick(2);
  Send(kMsgReloadContent);
  ui_.RunSync([&] {
    EXPECT_EQ(dots_->GetCount(), 0);
    EXPECT_EQ(pages_->GetCount(), 0);
    EXPECT_EQ(labels->GetCount(), 0);
    EXPECT_EQ(tabs->GetCount(), 0);
  });
  EXPECT_EQ(Arrows(), "hh");
  EXPECT_TRUE(Opened(0).empty());
}

TEST_F(BannerPagesTest, PagesAndDotsFollowTheListAndTheStripIsNotScrolledByHand) {
  // The two pages differ in picture and link, so a swapped order would show.
  OpenWithPages({{"logo_18x18.png", "Privacy"}, {"dot_filled.png", "Service"}});
  EXPECT_EQ(Dots(), "xo");
  EXPECT_EQ(Arrows(), "-+");
  ui_.RunSync([&] {
    ASSERT_EQ(pages_->GetCount(), 2);
    auto* second = dynamic_cast<MainComponents::ScrollPage*>(pages_->GetItemAt(1));
    ASSERT_TRUE(second && second->image_control());
    EXPECT_EQ(second->image_control()->GetBkImage().file_name, L"dot_filled.png");
    EXPECT_EQ(second->link(), "Service");
    EXPECT_FALSE(pages_->GetHorizontalScrollBar()->IsVisible());
    EXPECT_FALSE(pages_->IsKeyboardEnabled());
  });

  // A rebuild replaces every page and dot and starts again at the first page.
  LauncherData::GetInstance().scroll_pages = {{"logo_18x18.png", "Evil"}};
  Send(kMsgReloadPages);
  EXPECT_EQ(Dots(), "x");
  // A single page is both the first and the last, so both arrows are disabled yet visible; they
  // are hidden only when the list is empty, as below.
  EXPECT_EQ(Arrows(), "--");
  ui_.RunSync([&] {
    ASSERT_EQ(pages_->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<MainComponents::ScrollPage*>(pages_->GetItemAt(0))->link(), "Evil");
  });
  LauncherData::GetInstance().scroll_pages.clear();
  // The general reload has to rebuild the strip too, not just kMsgReloadPages.
  Send(kMsgReloadContent);
  EXPECT_EQ(Dots(), "");
  EXPECT_EQ(Arrows(), "hh");
}

TEST_F(BannerPagesTest, EachTickShowsTheNextPageRoundAndRound) {
  OpenWithPageCount(3);
  EXPECT_EQ(Dots(), "xoo");
  // Four ticks over three pages go 0 to 1, 2, back to 0 and on to 1, so the wrap is crossed and
  // left again.
  for (const char* expected : {"oxo", "oox", "xoo", "oxo"}) {
    Tick();
    EXPECT_EQ(Dots(), expected);
  }
}

TEST_F(BannerPagesTest, AMoveByHandHoldsTheTickUntilTheFifth) {
  OpenWithPageCount(3);
  Tick();
  ASSERT_EQ(Dots(), "oxo");
  Click(right_);
  EXPECT_EQ(Dots(), "oox");
  EXPECT_EQ(Arrows(), "+-");
  // Four ticks of 2000 ms, 8 seconds in all, pass without a move. The fifth moves on from the last
  // page and so wraps to the first.
  Tick(4);
  EXPECT_EQ(Dots(), "oox");
  Tick();
  EXPECT_EQ(Dots(), "xoo");

  // A dot holds the tick the same way.
  Click(DotAt(1));
  EXPECT_EQ(Dots(), "oxo");
  Tick(4);
  EXPECT_EQ(Dots(), "oxo");
  Tick();
  EXPECT_EQ(Dots(), "oox");
}

TEST_F(BannerPagesTest, TheArrowsStopAtTheEnds) {
  OpenWithPageCount(3);
  EXPECT_EQ(Arrows(), "-+");
  // On the first page the arrow is disabled, so its handler is called directly: it must neither
  // step below page 0 nor wrap to the last page as the tick does.
  SendClick(left_);
  EXPECT_EQ(Dots(), "xoo");
  Click(right_);
  Click(right_);
  EXPECT_EQ(Dots(), "oox");
  EXPECT_EQ(Arrows(), "+-");
  SendClick(right_);
  EXPECT_EQ(Dots(), "oox");
  Click(left_);
  EXPECT_EQ(Dots(), "oxo");
  EXPECT_EQ(Arrows(), "++");
}

TEST_F(BannerPagesTest, OnePageShowsBothArrowsDisabledAndStaysShown) {
  OpenWithPageCount(1);
  EXPECT_EQ(Arrows(), "--");
  // The page after the only page is that page itself, so the ticks leave it shown.
  Tick(3);
  EXPECT_EQ(Dots(), "x");
  SendClick(right_);
  SendClick(left_);
  EXPECT_EQ(Dots(), "x");
}

TEST_F(BannerPagesTest, TheStripSlidesToThePageShown) {
  OpenWithPageCount(3);
  Click(DotAt(2));
  // The slide is animated, so the position is final only after the clock has moved on. The two
  // runs add up to 2000 ms, enough for a banner tick to fall due, but the moves by hand hold it
  // back.
  RunAnimations(1000);
  int unit = 0;
  ui_.RunSync([&] { unit = pages_->GetHorizontalScrollUnit(); });
  // With a unit of 0 the checks below would also pass for a strip that never moved. Otherwise page
  // 2 must sit at 2 * unit, and one step left at unit.
  ASSERT_GT(unit, 0);
  ui_.RunSync([&] { EXPECT_EQ(pages_->GetScrollPos().cx, 2 * unit); });
  Click(left_);
  RunAnimations(1000);
  ui_.RunSync([&] { EXPECT_EQ(pages_->GetScrollPos().cx, unit); });
}

TEST_F(BannerPagesTest, APressOnAPictureOpensOnlyAWebLinkOfTheConfiguration) {
  OpenWithPages({{"logo_18x18.png", "Privacy"},
                 {"logo_18x18.png", "Evil"},
                 {"logo_18x18.png", "Unknown"},
                 {"logo_18x18.png", ""}});
  // Only the button-down is sent, so the link has to open on the press without waiting for the
  // release.
  Press(PageAt(0)->image_control());
  EXPECT_EQ(Opened(1), (std::vector<std::string>{"https://example.com/privacy"}));
  // The other pages are out of view: their pictures are pressed in place.
  for (int index = 1; index < 4; ++index) {
    ui::Control* picture = PageAt(index)->image_control();
    ui_.RunSync([&] { picture->SendEvent(ui::kEventButtonDown); });
  }
  // None of the three has a web address: "Evil" leads to a file, "Unknown" has no entry in
  // common_links, and the last page names no link.
  EXPECT_TRUE(Opened(0).empty());
}

}  // namespace
}  // namespace test
