/*
 * Checks that a list box can stand for many data rows with a few reused elements and still show
 * the right data at the right place after scrolling, resizing, refreshing and clearing. The
 * provider notes the index last filled into each element, so a test can compare element tops with
 * the data they carry. Build prepares the list and its first layout, Rows reads the outcome, and
 * Stack or ExpectViewCovered says what it should be. The later tests pass heights, counts and
 * providers that leave nothing to virtualise.
 */
#include "ui/controls/virtual_list_box.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/input_api.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/list_container_element.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/virtual_list_provider.h"

namespace {

// Rows of 30 px; remembers which data index each row shows.
class RowProvider : public ui::VirtualListProvider {
 public:
  ui::Control* CreateElement() override {
    // Counted before the null return, so requests that produce no element count too.
    ++created;
    if (make_nothing)
      return nullptr;
    auto* row = new ui::ListContainerElement;
    row->SetFixedHeight(30);
    return row;
  }
  void FillElement(ui::Control* control, int index) override {
    ++fills;
    // A refill overwrites the entry, so the map holds the latest index of each element and no
    // history.
    shown[control] = index;
  }
  int GetElementCount() override { return count; }

  int count = 0;
  int created = 0;
  int fills = 0;
  bool make_nothing = false;
  std::map<ui::Control*, int> shown;
};

// A list 200 x 300 at (0, 0) with rows of 30 px: ten whole rows fit.
class VirtualListBoxTest : public test::ControlsWindowTest {
 protected:
  // The provider, its count and the row height are in place before InitElement, because they
  // decide how many elements are made and whether the list is virtual. A height of 0 leaves the
  // list without a row height, while the rows keep their own 30 px.
  void Build(int count, int max, bool vertical_bar = true, int height = 30) {
    provider_.count = count;
    list_->SetDataProvider(&provider_);
    list_->SetElementHeight(height);
    list_->EnableScrollBar(vertical_bar, false);
    list_->InitElement(max);
    Place(list_, {0, 0, 200, 300});
    Paint();
  }

  struct Row {
    LONG top;
    int index;
    // Lets EXPECT_EQ compare whole vectors of rows.
    bool operator==(const Row&) const = default;
  };

  // Each element's top (content coordinates) and the data it shows, in item order.
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (int element = 0; element < list_->GetCount(); ++element) {
      ui::Control* item = list_->GetItemAt(element);
      // An element that was never filled gives -1, which matches no data row. Asking count first
      // keeps operator[] from adding an entry for it.
      rows.push_back(
          {item->GetPos().top, provider_.shown.count(item) ? provider_.shown[item] : -1});
    }
    return rows;
  }

  // Consecutive rows, one element each: Stack(100, 100, 12) gives tops 3000 to 3330 with indices
  // 100 to 111.
  static std::vector<Row> Stack(int first_element_row, int first_index, int count) {
    std::vector<Row> rows;
    for (int step = 0; step < count; ++step)
      rows.push_back({(first_element_row + step) * 30, first_index + step});
    return rows;
  }

  // Every data row the view reaches is shown by an element at its place.
  void ExpectViewCovered() {
    int position = list_->GetScrollPos().cy;
    std::vector<Row> rows = Rows();
    // The last visible pixel is position + 299. At position 40 the rows run from 40 / 30 = 1 to
    // 339 / 30 = 11, so both partly visible rows are included. The count ends the loop early when
    // the data does not fill the view.
    for (int row = position / 30; row <= (position + 299) / 30 && row < provider_.count; ++row) {
      bool found = false;
      for (const Row& shown : rows)
        found = found || (shown.top == row * 30 && shown.index == row);
      EXPECT_TRUE(found) << "row " << row << " at position " << position;
    }
  }

  RowProvider provider_;
  ui::VirtualListBox* list_ = new ui::VirtualListBox;
};

TEST(VirtualListBoxSkinTest, SkinsNameIt) {
  std::unique_ptr<ui::Control> made(ui::CreateStandardControl(L"VirtualListBox"));
  EXPECT_NE(nullptr, dynamic_cast<ui::VirtualListBox*>(made.get()));
}

// Five rows are below the maximum of twelve, so each row gets its own element. They take 150 px of
// the 300, which leaves nothing to scroll.
TEST_F(VirtualListBoxTest, FewerDataRowsThanTheMaximumMakeAPlainList) {
  Build(5, 12);
  EXPECT_EQ(5, provider_.created);
  EXPECT_FALSE(list_->IsVirtual());
  EXPECT_EQ(Stack(0, 0, 5), Rows());
  EXPECT_EQ(0, list_->GetScrollRange().cy);
  // Calling it again keeps the elements already made.
  list_->InitElement(12);
  EXPECT_EQ(5, list_->GetCount());
}

TEST_F(VirtualListBoxTest, TwelveElementsStandForAThousandRows) {
  Build(1000, 12);
  EXPECT_EQ(12, list_->GetCount());
  EXPECT_EQ(30000 - 300, list_->GetScrollRange().cy);
  // The first arrangement is a full refill: one element waits above the view.
  std::vector<Row> expected = {{-30, 0}};
  // The other eleven elements have tops 0 to 300 and reach down to 330. There is no row -1 for the
  // element above them.
  for (const Row& row : Stack(0, 0, 11))
    expected.push_back(row);
  EXPECT_EQ(expected, Rows());

  // Here the elements move down with the view, so the first lands on row 3000 / 30 = 100 and none
  // waits above.
  list_->SetScrollPosY(3000);
  EXPECT_EQ(Stack(100, 100, 12), Rows());

  // A resize refills fully at the same position.
  list_->SetAttribute(L"width", L"250");
  Paint();
  // Unlike at the top, a row exists above the view this time, so the waiting element shows row 99
  // at 2970.
  expected = {{99 * 30, 99}};
  for (const Row& row : Stack(100, 100, 11))
    expected.push_back(row);
  EXPECT_EQ(expected, Rows());
  // Scrolling and resizing reuse the twelve elements; the provider is not asked for more.
  EXPECT_EQ(12, provider_.created);
}

TEST_F(VirtualListBoxTest, ScrollingWithinTheSlackRefillsNothing) {
  Build(1000, 12);
  std::vector<Row> before = Rows();
  int fills = provider_.fills;
  // The elements reach down to 330 and the view at 20 ends at 320, so nothing has to move. At 40
  // the view would end at 340, past the last element.
  list_->SetScrollPosY(20);
  Paint();
  EXPECT_EQ(fills, provider_.fills);
  EXPECT_EQ(before, Rows());
  // Past the slack the elements move down to the view.
  list_->SetScrollPosY(40);
  EXPECT_EQ(Stack(1, 1, 12), Rows());
  // A small step back up is still covered; a larger one refills fully.
  fills = provider_.fills;
  // The elements now cover 30 to 390. A view from 30 to 330 still fits, but one starting at 10
  // does not.
  list_->SetScrollPosY(30);
  EXPECT_EQ(fills, provider_.fills);
  list_->SetScrollPosY(10);
  // The element above the view still carries index 1, which the first element had before this
  // step, as there is no row -1 to fill it with.
  std::vector<Row> expected = {{-30, 1}};
  for (const Row& row : Stack(0, 0, 11))
    expected.push_back(row);
  EXPECT_EQ(expected, Rows());
}

TEST_F(VirtualListBoxTest, RefreshAfterTheDataShrankDropsElementsFromTheFront) {
  Build(1000, 12);
  list_->SetScrollPosY(3000);
  std::vector<ui::Control*> kept;
  // Of twelve elements the last five, 7 to 11, are expected to survive. Their pointers are kept to
  // prove that they are the same objects and not new ones.
  for (int element = 7; element < 12; ++element)
    kept.push_back(list_->GetItemAt(element));
  provider_.count = 5;
  list_->Refresh();
  ASSERT_EQ(5, list_->GetCount());
  for (int element = 0; element < 5; ++element)
    EXPECT_EQ(kept[element], list_->GetItemAt(element));
  EXPECT_EQ(Stack(0, 0, 5), Rows());
  Paint();
  // Five rows take 150 px, so the old position of 3000 is out of range and falls back to 0.
  EXPECT_EQ(0, list_->GetScrollPos().cy);
  EXPECT_EQ(Stack(0, 0, 5), Rows());

  // Growing again makes elements up to the maximum and lays them out for scrolling.
  provider_.count = 1000;
  list_->Refresh();
  EXPECT_EQ(12, list_->GetCount());
  ExpectViewCovered();
}

TEST_F(VirtualListBoxTest, ScrollingThroughTenThousandRowsKeepsTwelveElements) {
  Build(10000, 12);
  int range = list_->GetScrollRange().cy;
  ASSERT_EQ(300000 - 300, range);
  // A step of 470 is longer than the view, so no row stays visible from one position to the next.
  // Neither 470 nor 130 is a multiple of 30, so the view also starts part way into a row.
  for (int position = 0; position <= range; position += 470) {
    list_->SetScrollPosY(position);
    ExpectViewCovered();
  }
  // Steps of 130 are shorter than the view, so neighbouring positions share rows on the way up.
  // The last position is 50, from which the End key jumps to the far end.
  for (int position = range; position >= 0; position -= 130) {
    list_->SetScrollPosY(position);
    ExpectViewCovered();
  }
  list_->SendEvent(ui::kEventKeyDown, VK_END);
  EXPECT_EQ(range, list_->GetScrollPos().cy);
  ExpectViewCovered();
  list_->SendEvent(ui::kEventKeyDown, VK_HOME);
  EXPECT_EQ(0, list_->GetScrollPos().cy);
  ExpectViewCovered();
  EXPECT_EQ(12, provider_.created);
  EXPECT_EQ(12, list_->GetCount());
}

TEST_F(VirtualListBoxTest, RemoveAllStartsOverFromTheTop) {
  Build(1000, 12);
  list_->SetScrollPosY(3000);
  list_->RemoveAll();
  EXPECT_EQ(0, list_->GetCount());
  EXPECT_EQ(0, list_->GetScrollPos().cy);
  list_->InitElement(12);
  Paint();
  // The new elements are laid out as for a fresh list, with one above row 0, and not around the
  // old position of 3000.
  EXPECT_EQ(-30, list_->GetItemAt(0)->GetPos().top);
  ExpectViewCovered();
}

// Limits the list relies on, broken by the caller.
TEST_F(VirtualListBoxTest, WithoutARowHeightTheListIsAPlainStack) {
  Build(1000, 12, true, 0);
  EXPECT_FALSE(list_->IsVirtual());
  EXPECT_EQ(Stack(0, 0, 12), Rows());
  EXPECT_EQ(12 * 30 - 300, list_->GetScrollRange().cy);
  list_->SetScrollPosY(60);
  list_->Refresh();
  // A negative height is stored as 0.
  list_->SetElementHeight(-5);
  EXPECT_EQ(0, list_->GetElementHeight());
  Paint();
  EXPECT_EQ(12, list_->GetCount());
}

// With no vertical bar, setting a position and pressing End both leave the list at 0, and the
// elements still cover the first rows.
TEST_F(VirtualListBoxTest, WithoutAVerticalBarTheViewStaysAtTheFirstRows) {
  Build(1000, 12, false);
  list_->SetScrollPosY(3000);
  list_->SendEvent(ui::kEventKeyDown, VK_END);
  list_->Refresh();
  Paint();
  EXPECT_EQ(0, list_->GetScrollPos().cy);
  ExpectViewCovered();
  EXPECT_EQ(12, list_->GetCount());
}

// Five elements cover 150 px, half the view, so none is spared for the row above. Even the full
// refill after the resize starts at row 100 and not at 99.
TEST_F(VirtualListBoxTest, TooFewElementsPutNoneAboveTheView) {
  Build(1000, 5);
  EXPECT_EQ(Stack(0, 0, 5), Rows());
  list_->SetScrollPosY(3000);
  EXPECT_EQ(Stack(100, 100, 5), Rows());
  list_->SetAttribute(L"width", L"250");
  Paint();
  EXPECT_EQ(Stack(100, 100, 5), Rows());
}

TEST_F(VirtualListBoxTest, NoElementsNoDataOrNoProviderDoNothing) {
  provider_.count = -7;
  // Negative counts and maximums are both read back as 0.
  Build(-7, -3);
  EXPECT_EQ(0, list_->GetMaxElementCount());
  EXPECT_EQ(0, list_->GetDataCount());
  list_->Refresh();
  EXPECT_EQ(0, list_->GetCount());

  provider_.count = 1000;
  // The data is back, but each request for an element now gives null, so the list has to stay
  // empty through refresh, scroll and paint.
  provider_.make_nothing = true;
  list_->InitElement(12);
  list_->Refresh();
  list_->SetScrollPosY(100);
  Paint();
  EXPECT_EQ(0, list_->GetCount());

  list_->SetDataProvider(nullptr);
  list_->InitElement(12);
  list_->Refresh();
  list_->ReArrangeChild(true);
  EXPECT_EQ(0, list_->GetCount());
}

}  // namespace
