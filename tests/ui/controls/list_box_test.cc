/*
 * Tests selection, scrolling and row numbering in a list box, using real clicks and keys in the
 * headless window as well as direct calls. The fixture keeps row pointers in their first order,
 * while the list's own order changes as tests insert, move and remove rows. Select and unselect
 * events of rows and list go into one sequence, so their order can be compared. A second handler
 * on the list notes the indexes that its select event carries.
 */
#include "ui/controls/list_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/input_api.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/list_container_element.h"
#include "ui/framework/hlayout.h"
#include "ui/framework/tile_layout.h"
#include "ui/framework/vlayout.h"

namespace {

// Five rows of 30 px in a vertical list 100 x 100 at (0, 0): the last two lie below the view.
class ListBoxTest : public test::ControlsWindowTest {
 protected:
  void SetUp() override {
    test::ControlsWindowTest::SetUp();
    list_->EnableScrollBar(true, false);
    for (int index = 0; index < 5; ++index) {
      auto* row = new ui::ListContainerElement;
      row->SetFixedHeight(30);
      list_->Add(row);
      rows_.push_back(row);
      Record(row, {ui::kEventSelect, ui::kEventUnselect});
    }
    Place(list_, {0, 0, 100, 100});
    Record(list_, {ui::kEventSelect});
    // The event carries the newly selected index in WParam and the previous one in LParam, with -1
    // when nothing was selected before.
    list_->AttachEvent(ui::kEventSelect, [this](ui::EventArgs* args) {
      list_selects_.emplace_back(static_cast<int>(args->WParam), static_cast<int>(args->LParam));
      return true;
    });
    Paint();
  }

  // Reads the index each row believes it has, in list order, so a missed renumbering shows up. The
  // cast is unchecked: every item must be a ListContainerElement.
  std::vector<int> Indexes() const {
    std::vector<int> indexes;
    for (int index = 0; index < list_->GetCount(); ++index)
      indexes.push_back(
          static_cast<ui::ListContainerElement*>(list_->GetItemAt(index))->GetIndex());
    return indexes;
  }

  ui::ListBox* list_ = new ui::ListBox(new ui::VLayout);
  std::vector<ui::ListContainerElement*> rows_;
  std::vector<std::pair<int, int>> list_selects_;
};

TEST_F(ListBoxTest, AClickSelectsTheRowAndUnselectsThePreviousOne) {
  // Rows are 30 high, so y = 45 falls in row 1 and y = 75 in row 2.
  Click({50, 45});
  EXPECT_EQ(1, list_->GetCurSel());
  Events expected = {{rows_[1], ui::kEventSelect}, {list_, ui::kEventSelect}};
  EXPECT_EQ(expected, events_);

  events_.clear();
  Click({50, 75});
  // The old row is told first, then the new row, and the list last.
  expected = {
      {rows_[1], ui::kEventUnselect}, {rows_[2], ui::kEventSelect}, {list_, ui::kEventSelect}};
  EXPECT_EQ(expected, events_);
  EXPECT_FALSE(rows_[1]->IsSelected());
  EXPECT_TRUE(rows_[2]->IsSelected());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, -1}, {2, 1}}), list_selects_);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionOverDisabledRowsAndScrollItIntoView) {
  rows_[2]->SetEnabled(false);
  // Keys go to the focused control, so the list must have the focus before the first one is sent.
  list_->SetFocus();
  struct KeyCase {
    int key;
    int selected;
  };
  // The first Down starts from no selection and takes row 0. Row 2 is disabled, so moves between 1
  // and 3 jump over it both ways, and Up on row 0 stays there.
  const KeyCase cases[] = {
      {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 3}, {VK_END, 4},
      {VK_UP, 3},   {VK_UP, 1},   {VK_HOME, 0}, {VK_UP, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " to " << c.selected);
    Key(c.key);
    EXPECT_EQ(c.selected, list_->GetCurSel());
    EXPECT_TRUE(rows_[c.selected]->IsFocused());
    if (c.key == VK_END) {
      // Five rows of 30 make 150, less the view of 100 leaves 50 to scroll.
      EXPECT_EQ(50, list_->GetScrollPos().cy);
    }
  }
  EXPECT_EQ(0, list_->GetScrollPos().cy);
}

TEST_F(ListBoxTest, WithScrollSelectTheWheelMovesTheSelection) {
  list_->SetAttribute(L"scrollselect", L"true");
  list_->SelectItem(3, false, false);
  // A negative wheel value moves the selection down and a positive one moves it up.
  list_->SendEvent(ui::kEventScrollWheel, static_cast<WPARAM>(-120));
  EXPECT_EQ(4, list_->GetCurSel());
  EXPECT_EQ(50, list_->GetScrollPos().cy);
  list_->SendEvent(ui::kEventScrollWheel, 120);
  EXPECT_EQ(3, list_->GetCurSel());
}

TEST_F(ListBoxTest, AnIndexThatIsNotASelectableRowSelectsNothing) {
  rows_[1]->SetVisible(false);
  rows_[3]->SetEnabled(false);
  list_->Add(new ui::Control);
  // The list now has six items: 1 is hidden, 3 is disabled, 5 is a plain control rather than a
  // row, and -1, 6 and 1000 are out of range.
  for (int index : {-1, 1, 3, 5, 6, 1000}) {
    SCOPED_TRACE(testing::Message() << "index " << index);
    // Row 0 is selected again on each pass, because a refused index also clears the existing
    // selection and that is what the pass looks for.
    ASSERT_TRUE(list_->SelectItem(0, false, false));
    events_.clear();
    EXPECT_FALSE(list_->SelectItem(index, false, true));
    EXPECT_EQ(-1, list_->GetCurSel());
    EXPECT_FALSE(rows_[0]->IsSelected());
    Events expected = {{rows_[0], ui::kEventUnselect}};
    EXPECT_EQ(expected, events_);
  }
  EXPECT_TRUE(list_selects_.empty());
}

TEST_F(ListBoxTest, ARowShownByAnInnerListIsScrolledIntoViewByTheOuterOne) {
  auto* holder = new ui::ListContainerElement;
  holder->SetFixedHeight(60);
  auto* inner = new ui::ListBox(new ui::VLayout);
  for (int index = 0; index < 2; ++index) {
    auto* row = new ui::ListContainerElement;
    row->SetFixedHeight(30);
    inner->Add(row);
  }
  holder->Add(inner);
  list_->Add(holder);
  Paint();

  ASSERT_TRUE(inner->SelectItem(1, false, false));
  EXPECT_EQ(0, inner->GetScrollPos().cy);
  // The outer content is 150 + 60 = 210 high. The inner row 1 ends at 210, so a view of 100 must
  // scroll by 110 to show it; the inner list fits both its rows and stays at 0.
  EXPECT_EQ(110, list_->GetScrollPos().cy);
}

TEST_F(ListBoxTest, HidingTheSelectedRowClearsTheSelection) {
  list_->SelectItem(2, false, false);
  rows_[2]->SetFadeVisible(false);
  EXPECT_EQ(-1, list_->GetCurSel());
  EXPECT_FALSE(rows_[2]->IsSelected());
}

TEST_F(ListBoxTest, RemovingTheSelectedRowSelectsTheOneInItsPlace) {
  list_->SelectItem(3, false, false);
  events_.clear();
  ASSERT_TRUE(list_->RemoveAt(3));
  // The removed row raises nothing. rows_[2] raises unselect although the test did not select it,
  // and rows_[4] is the row that has moved up to index 3.
  Events expected = {
      {rows_[2], ui::kEventUnselect}, {rows_[4], ui::kEventSelect}, {list_, ui::kEventSelect}};
  EXPECT_EQ(expected, events_);
  EXPECT_EQ(3, list_->GetCurSel());
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Indexes());

  // An earlier row moves the selection down; without select-next it is gone.
  ASSERT_TRUE(list_->Remove(rows_[0]));
  EXPECT_EQ(2, list_->GetCurSel());
  list_->SetSelectNextOnRemove(false);
  ASSERT_TRUE(list_->RemoveAt(2));
  EXPECT_EQ(-1, list_->GetCurSel());
  // Two rows are left, so index 2 is now past the end.
  EXPECT_FALSE(list_->RemoveAt(2));
  EXPECT_FALSE(list_->RemoveAt(-1));
  EXPECT_EQ((std::vector<int>{0, 1}), Indexes());
}

TEST_F(ListBoxTest, InsertingAndMovingRowsRenumberThemAndKeepTheSelection) {
  list_->SelectItem(2, false, false);
  auto* inserted = new ui::ListContainerElement;
  ASSERT_TRUE(list_->AddAt(inserted, 0));
  // A row put in front shifts the selection from 2 to 3, so that the same row stays selected.
  EXPECT_EQ(3, list_->GetCurSel());
  EXPECT_EQ(list_, inserted->GetOwner());
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Indexes());

  // The selected row itself moves, and the selected index follows it to 0.
  ASSERT_TRUE(list_->SetItemIndex(rows_[2], 0));
  EXPECT_EQ(0, list_->GetCurSel());
  EXPECT_EQ(rows_[2], list_->GetItemAt(0));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Indexes());
  // With six rows the last valid index is 5.
  EXPECT_FALSE(list_->SetItemIndex(rows_[2], 6));

  list_->RemoveAll();
  EXPECT_EQ(-1, list_->GetCurSel());
}

TEST(ListBoxBuilderTest, EachListElementIsMadeByName) {
  struct MakeCase {
    const wchar_t* name;
    bool horizontal;
    bool vertical;
    bool tile;
  };
  // The plain ListBox has false in all three columns: its layout must be none of these types.
  const MakeCase cases[] = {
      {L"ListBox", false, false, false},
      {L"HListBox", true, false, false},
      {L"VListBox", false, true, false},
      {L"TileListBox", false, false, true},
  };
  for (const MakeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    std::unique_ptr<ui::Control> made(ui::CreateStandardControl(c.name));
    auto* list = dynamic_cast<ui::ListBox*>(made.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(c.horizontal, dynamic_cast<ui::HLayout*>(list->GetLayout()) != nullptr);
    EXPECT_EQ(c.vertical, dynamic_cast<ui::VLayout*>(list->GetLayout()) != nullptr);
    EXPECT_EQ(c.tile, dynamic_cast<ui::TileLayout*>(list->GetLayout()) != nullptr);
  }
  std::unique_ptr<ui::Control> row(ui::CreateStandardControl(L"ListContainerElement"));
  auto* element = dynamic_cast<ui::ListContainerElement*>(row.get());
  ASSERT_NE(element, nullptr);
  // A row that belongs to no list has the index -1.
  EXPECT_EQ(-1, element->GetIndex());
  EXPECT_EQ(0x8124u, element->GetTextStyle());
  EXPECT_FALSE(element->IsReceivePointerMsg());
}

}  // namespace
