/*
 * Checks which page of a tab box shows after pages are added, selected, inserted or removed, with
 * and without the fade switch. AddPages fills the box and lays it out, and ShownPages reads the
 * outcome page by page. With the fade switch a selection starts a slide, which moves on only as
 * the test clock is stepped: one Settle looks at it midway, RunOut takes it to its end.
 */
#include "ui/controls/tab_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/framework/timer_test_clock.h"
#include "ui/framework/animation_manager.h"
#include "ui/framework/layout.h"
#include "ui/framework/vbox.h"

namespace {

class TabBoxTest : public test::TimerTestClock {
 protected:
  // Adds `count` pages, each a box, and lays the tab box out 200 x 100.
  void AddPages(int count) {
    for (int index = 0; index < count; ++index) {
      auto* page = new ui::VBox;
      pages_.push_back(page);
      tabs_->Add(page);
    }
    tabs_->SetPos({0, 0, 200, 100});
  }

  // Whether a page shows and takes the mouse.
  static bool Shown(const ui::Control* page) {
    // Visibility alone does not tell: under the fade switch an unselected page stays visible but
    // fails this check.
    return page->IsVisible() && page->GetAlpha() == 255 && page->IsMouseEnabled();
  }

  // Reads the box and not pages_, whose order no longer matches once a page is inserted or
  // removed.
  std::vector<bool> ShownPages() const {
    std::vector<bool> shown;
    for (int index = 0; index < tabs_->GetCount(); ++index)
      shown.push_back(Shown(tabs_->GetItemAt(index)));
    return shown;
  }

  static void RunOut() {
    for (int step = 0; step < 200; ++step)
      Settle(16);
  }

  std::unique_ptr<ui::TabBox> tabs_ = std::make_unique<ui::TabBox>(new ui::Layout);
  std::vector<ui::Control*> pages_;
};

TEST_F(TabBoxTest, TheFirstVisiblePageOrTheGivenOneShows) {
  AddPages(3);
  EXPECT_EQ(0, tabs_->GetCurSel());
  EXPECT_EQ((std::vector<bool>{true, false, false}), ShownPages());
  EXPECT_FALSE(pages_[1]->IsVisible());

  tabs_ = std::make_unique<ui::TabBox>(new ui::Layout);
  pages_.clear();
  // Set while the box is still empty, so the index has to wait for its page.
  tabs_->SetAttribute(L"selectedid", L"1");
  AddPages(3);
  EXPECT_EQ(1, tabs_->GetCurSel());
  EXPECT_EQ((std::vector<bool>{false, true, false}), ShownPages());
}

TEST_F(TabBoxTest, SelectingSwitchesPagesAtOnceWithoutTheFadeSwitch) {
  AddPages(3);
  EXPECT_TRUE(tabs_->SelectItem(2));
  EXPECT_EQ((std::vector<bool>{false, false, true}), ShownPages());
  EXPECT_TRUE(tabs_->SelectItem(2));
  EXPECT_FALSE(tabs_->SelectItem(3));
  EXPECT_FALSE(tabs_->SelectItem(-1));
  EXPECT_EQ(2, tabs_->GetCurSel());
  EXPECT_TRUE(tabs_->SelectItem(0));
  EXPECT_EQ((std::vector<bool>{true, false, false}), ShownPages());
  EXPECT_TRUE(static_cast<ui::Box*>(pages_[0])->IsMouseChildEnabled());
  EXPECT_FALSE(static_cast<ui::Box*>(pages_[2])->IsMouseChildEnabled());
}

TEST_F(TabBoxTest, InsertingAndRemovingKeepTheSelectedPage) {
  AddPages(3);
  tabs_->SelectItem(2);
  auto* inserted = new ui::VBox;
  ASSERT_TRUE(tabs_->AddAt(inserted, 0));
  // The selection follows the page, not the index: 2 becomes 3 on the insertion and 2 again after
  // the removal. When the selected page itself goes, the first one takes over.
  EXPECT_EQ(3, tabs_->GetCurSel());
  EXPECT_EQ(pages_[2], tabs_->GetItemAt(3));
  EXPECT_FALSE(Shown(inserted));
  EXPECT_TRUE(Shown(pages_[2]));

  ASSERT_TRUE(tabs_->Remove(inserted));
  EXPECT_EQ(2, tabs_->GetCurSel());
  ASSERT_TRUE(tabs_->RemoveAt(2));
  EXPECT_EQ(0, tabs_->GetCurSel());
  EXPECT_TRUE(Shown(pages_[0]));
  EXPECT_FALSE(tabs_->RemoveAt(5));
  EXPECT_FALSE(tabs_->Remove(nullptr));

  tabs_->RemoveAt(1);
  tabs_->RemoveAt(0);
  EXPECT_EQ(-1, tabs_->GetCurSel());
  AddPages(1);
  tabs_->RemoveAll();
  EXPECT_EQ(-1, tabs_->GetCurSel());
}

TEST_F(TabBoxTest, TheFadeSwitchSlidesTheNewPageInAndTheOldOneOut) {
  tabs_->SetAttribute(L"fadeswitch", L"true");
  AddPages(3);
  ASSERT_TRUE(tabs_->SelectItem(2));
  Settle(16);
  // Forward: the new page comes from the right, the old one leaves to the left.
  EXPECT_LT(pages_[2]->GetRenderOffset().x, 0);
  EXPECT_GT(pages_[0]->GetRenderOffset().x, 0);
  EXPECT_TRUE(Shown(pages_[0]));
  EXPECT_FALSE(Shown(pages_[1]));
  EXPECT_TRUE(pages_[1]->IsVisible());
  RunOut();
  EXPECT_EQ(0, pages_[2]->GetRenderOffset().x);
  EXPECT_EQ((std::vector<bool>{false, false, true}), ShownPages());
  EXPECT_TRUE(pages_[0]->IsVisible());

  ASSERT_TRUE(tabs_->SelectItem(1));
  Settle(16);
  // Going back swaps the signs. The offset counts against the position, so a positive x draws a
  // page further left.
  EXPECT_GT(pages_[1]->GetRenderOffset().x, 0);
  EXPECT_LT(pages_[2]->GetRenderOffset().x, 0);
  RunOut();
  EXPECT_EQ((std::vector<bool>{false, true, false}), ShownPages());
}

TEST_F(TabBoxTest, APageSelectedAgainWhileSlidingOutStaysShown) {
  tabs_->SetAttribute(L"fadeswitch", L"true");
  AddPages(2);
  tabs_->SelectItem(1);
  Settle(16);
  // Page 0 is still sliding out here, and the end of that slide must not hide it.
  tabs_->SelectItem(0);
  RunOut();
  EXPECT_EQ((std::vector<bool>{true, false}), ShownPages());
}

TEST_F(TabBoxTest, ASlideEndingAfterTheBoxIsGoneDoesNothing) {
  tabs_->SetAttribute(L"fadeswitch", L"true");
  // The pages must outlive the box so that they can be checked afterwards, which leaves the test
  // to delete them.
  tabs_->SetAutoDestroy(false);
  AddPages(2);
  tabs_->SelectItem(1);
  Settle(16);
  tabs_.reset();
  RunOut();
  // The old page would lose the mouse at the end of its slide; still having it shows that this
  // step did not run.
  EXPECT_TRUE(pages_[0]->IsMouseEnabled());
  for (ui::Control* page : pages_)
    delete page;
}

}  // namespace
