/*
 * Reuses a small set of row controls over a larger set of data. Scrolling, resizing and refreshing
 * lead to ReArrangeChild, where ChooseRefill compares the view with the first or last row and
 * picks no work, a forward refill or a full one. PlaceRow then moves each row and has the provider
 * fill it. The provider must be set before InitElement can make rows, and a positive row height
 * before they can be placed.
 */
#include "ui/controls/virtual_list_box.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/win32/input_api.h"
#include "ui/controls/virtual_layout.h"
#include "ui/controls/virtual_list_provider.h"

namespace ui {

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

VirtualListBox::VirtualListBox() : ListBox(new VirtualLayout) {}

void VirtualListBox::SetDataProvider(VirtualListProvider* provider) {
  provider_ = provider;
}

void VirtualListBox::SetElementHeight(int height) {
  element_height_ = std::max(height, 0);
}

int VirtualListBox::GetDataCount() const {
  return provider_ ? std::max(provider_->GetElementCount(), 0) : 0;
}

bool VirtualListBox::IsVirtual() const {
  return element_height_ > 0 && GetCount() < GetDataCount();
}

int VirtualListBox::GetContentHeight() const {
  // Multiplied in 64 bits first: 50,000,000 rows of 100 pixels make 5,000,000,000, which is then
  // capped at INT_MAX.
  int64_t height = static_cast<int64_t>(GetDataCount()) * element_height_;
  return static_cast<int>(std::min<int64_t>(height, INT_MAX));
}

bool VirtualListBox::AddElement() {
  Control* element = provider_->CreateElement();
  return element && ListBox::Add(element);
}

// Rows already there count, so that calling this again never exceeds the maximum.
void VirtualListBox::InitElement(int max_count) {
  // Kept even without a provider, because Refresh later creates missing rows up to this number.
  max_count_ = std::max(max_count, 0);
  if (!provider_)
    return;
  int wanted = std::min(max_count_, GetDataCount());
  for (int index = GetCount(); index < wanted; ++index) {
    if (!AddElement())
      return;
    provider_->FillElement(GetItemAt(GetCount() - 1), index);
  }
}

// Fits the number of rows to the data before filling them. With 20 rows and a maximum of 20, a
// drop to 5 data rows removes 15 and fills the other 5 as a plain list; with 100 data rows all 20
// stay and are placed again by force.
void VirtualListBox::Refresh() {
  int total = GetDataCount();
  int before = GetCount();
  // Counting the excess down ends the loop even if a removal does not succeed.
  for (int excess = before - total; excess > 0 && GetCount() > 0; --excess)
    ListBox::RemoveAt(0);
  for (int missing = std::min(max_count_, total) - GetCount(); missing > 0; --missing) {
    if (!AddElement())
      break;
  }
  if (GetCount() >= total) {
    // The rows were placed for scrolling; now they are a plain stack again.
    if (before == max_count_)
      layout_->ArrangeChild(items_, GetPos());
    for (int index = 0; index < GetCount(); ++index)
      provider_->FillElement(GetItemAt(index), index);
    return;
  }
  if (total > 0) {
    ReArrangeChild(true);
    Arrange();
  }
}

void VirtualListBox::SetScrollPos(SIZE position) {
  // Must be read before the base class stores the new position, since ChooseRefill tells the
  // scroll direction from the two.
  previous_position_ = GetScrollPos().cy;
  ScrollableBox::SetScrollPos(position);
  if (GetCount() < GetDataCount())
    ReArrangeChild(false);
}

void VirtualListBox::SetPos(RECT rect) {
  RECT previous = GetPos();
  ScrollableBox::SetPos(rect);
  // Row rectangles are derived from the list's own, so a changed rectangle forces a refill even
  // when the rows still cover the view.
  if (!SameRect(previous, rect) && GetCount() < GetDataCount())
    ReArrangeChild(true);
}

void VirtualListBox::RemoveAll() {
  ListBox::RemoveAll();
  // Calls the base class directly, so that resetting the position does not go through this class's
  // refill. Clearing arranged_once_ below makes the next placement a full one.
  if (GetScrollPos().cy != 0)
    ScrollableBox::SetScrollPos({GetScrollPos().cx, 0});
  previous_position_ = 0;
  arranged_once_ = false;
}

VirtualListBox::Refill VirtualListBox::ChooseRefill(bool force, int position) {
  if (force || !arranged_once_) {
    arranged_once_ = true;
    return Refill::kFull;
  }
  RECT list = GetPos();
  if (GetDataCount() <= GetCount() || list.bottom - list.top <= 0)
    return Refill::kNone;
  if (position >= previous_position_) {
    // Row rectangles ignore the scroll position, so it is subtracted here. With a list from 0 to
    // 200 and the last row ending at 300, position 100 gives 0 and is covered; 101 gives -1 and
    // needs a refill.
    bool covered = GetItemAt(GetCount() - 1)->GetPos().bottom - list.bottom - position >= 0;
    return covered ? Refill::kNone : Refill::kForward;
  }
  bool covered = position >= GetItemAt(0)->GetPos().top - list.top;
  return covered ? Refill::kNone : Refill::kFull;
}

// Without a provider, rows or a row height there is nothing to place (and nothing to divide by).
void VirtualListBox::ReArrangeChild(bool force) {
  if (!provider_ || GetCount() <= 0 || element_height_ <= 0)
    return;
  int position = GetScrollPos().cy;
  Refill refill = ChooseRefill(force, position);
  if (refill == Refill::kNone)
    return;
  // At position 130 with rows of 20, first is 6 and its top lies 120 below the list's top, so that
  // row is cut by the upper edge.
  int first = position / element_height_;
  int top = GetPos().top + first * element_height_;
  if (refill == Refill::kForward)
    RefillForward(first, top);
  else
    RefillFull(first, top);
}

void VirtualListBox::RefillForward(int first, int top) {
  // No row is kept above the view, which leaves the most rows ahead for further scrolling down.
  for (int element = 0; element < GetCount(); ++element)
    PlaceRow(element, top + element * element_height_, first + element);
}

// Some rows go above the view, so that scrolling up a little needs no refill. With fewer rows
// than fit, none go above and the rest of the view stays empty.
void VirtualListBox::RefillFull(int first, int top) {
  RECT list = GetPos();
  int rows = (list.bottom - list.top) / element_height_;
  // One row is set aside for the one cut at the lower edge. A 200-pixel list with 15 rows of 20
  // shows 10, so 4 go above: element 3 gets index first - 1 and element 0 gets first - 4.
  int above = std::max(GetCount() - rows - 1, 0);
  for (int step = 0; step < above; ++step)
    PlaceRow(above - 1 - step, top - (step + 1) * element_height_, first - 1 - step);
  for (int element = above; element < GetCount(); ++element)
    PlaceRow(element, top + (element - above) * element_height_, first + element - above);
}

// A row whose index lies outside the data keeps its old content.
void VirtualListBox::PlaceRow(int element, int top, int index) {
  Control* row = GetItemAt(element);
  if (!row)
    return;
  RECT list = GetPos();
  row->SetPos({list.left, top, list.right, top + element_height_});
  // Near the start of the data the rows above the view get negative indexes, and near the end the
  // last rows can pass the data count; these are moved but not filled.
  if (index >= 0 && index < GetDataCount())
    provider_->FillElement(row, index);
}

// Arrow keys are consumed on both press and release, even if the handlers do nothing; Home and End
// are consumed on press only.
bool VirtualListBox::HandleEvent(EventArgs& args) {
  bool arrow = args.WParam == VK_UP || args.WParam == VK_DOWN;
  if (args.Type == kEventKeyDown) {
    if (args.WParam == VK_END) {
      SetScrollPosY(GetScrollRange().cy);
      return true;
    }
    if (args.WParam == VK_HOME) {
      SetScrollPosY(0);
      return true;
    }
    if (arrow) {
      HandleArrowKeyDown(static_cast<int>(args.WParam));
      return true;
    }
  }
  if (args.Type == kEventKeyUp && arrow) {
    HandleArrowKeyUp(static_cast<int>(args.WParam));
    return true;
  }
  return ListBox::HandleEvent(args);
}

}  // namespace ui
