/*
 * Keeps the selected index and each element's own index in step while items are added, moved,
 * removed or picked. Picking first clears the old element, then checks the new one, marks it
 * through SelectAsOption and scrolls it into view. Elements ask for selection through the owner
 * pointer, which Add and AddAt set. Event handlers may destroy the list, so SelectItem tests its
 * weak flag again between those steps.
 */
#include "ui/controls/list_box.h"

#include <algorithm>

#include "ui/controls/list_container_element.h"

namespace ui {

namespace {

ListContainerElement* AsElement(Control* control) {
  return dynamic_cast<ListContainerElement*>(control);
}

}  // namespace

ListBox::ListBox(Layout* layout) : ScrollableBox(layout) {}

void ListBox::ClearSelection() {
  int previous = selected_;
  // Reset before the event goes out, so a handler that asks for the current selection already gets
  // -1.
  selected_ = -1;
  ListContainerElement* element = AsElement(GetItemAt(previous));
  if (!element)
    return;
  element->ClearSelectedFlag();
  std::weak_ptr<tbase::WeakFlag> alive = element->GetWeakFlag();
  if (element->GetWindow())
    element->SendEvent(kEventUnselect);
  if (!alive.expired())
    element->Invalidate();
}

bool ListBox::SelectItem(int index, bool take_focus, bool trigger) {
  int previous = selected_;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  ClearSelection();
  // A negative index is the way to clear only: the old element has been told by now and nothing
  // new is chosen.
  if (alive.expired() || index < 0)
    return false;
  ListContainerElement* element = AsElement(GetItemAt(index));
  if (!element || !element->IsVisible() || !element->IsEnabled())
    return false;
  // Set before SelectAsOption raises its events, so that handlers read the new index from
  // GetCurSel.
  selected_ = index;
  element->SelectAsOption(trigger);
  if (alive.expired())
    return false;
  EnsureVisible(element->GetPos());
  if (take_focus)
    element->SetFocus();
  if (alive.expired())
    return false;
  if (GetWindow() && trigger)
    SendEvent(kEventSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(previous));
  return true;
}

void ListBox::RenumberItems(int first, int last) {
  // Clamped at both ends: for an empty list last becomes -1 and the loop does not run.
  last = std::min(last, GetCount() - 1);
  for (int index = std::max(first, 0); index <= last; ++index) {
    if (ListContainerElement* element = AsElement(GetItemAt(index)))
      element->SetIndex(index);
  }
}

bool ListBox::Add(Control* control) {
  if (ListContainerElement* element = AsElement(control)) {
    element->SetOwner(this);
    element->SetIndex(GetCount());
  }
  return Box::Add(control);
}

// Also reached through Box::Add, so an item put in through a plain box pointer is numbered too.
bool ListBox::AddAt(Control* control, int index) {
  if (!Box::AddAt(control, index))
    return false;
  if (ListContainerElement* element = AsElement(control))
    element->SetOwner(this);
  RenumberItems(index, GetCount() - 1);
  // The selection follows its element: with 2 selected, an insert at 1 makes it 3.
  if (selected_ >= index)
    ++selected_;
  return true;
}

bool ListBox::Remove(Control* control) {
  int index = GetItemIndex(control);
  if (!control || index < 0)
    return false;
  return RemoveAt(index);
}

bool ListBox::RemoveAt(int index) {
  Control* item = GetItemAt(index);
  if (!item || !Box::Remove(item))
    return false;
  RenumberItems(index, GetCount() - 1);
  if (selected_ == index) {
    if (!select_next_on_remove_) {
      selected_ = -1;
      return true;
    }
    selected_ = index - 1;
    // The index now belongs to the item that followed the removed one, so the search is given that
    // place.
    SelectItem(FindSelectable(index, false), false, true);
    return true;
  }
  if (selected_ > index)
    --selected_;
  return true;
}

void ListBox::RemoveAll() {
  selected_ = -1;
  Box::RemoveAll();
}

bool ListBox::SetItemIndex(Control* control, int index) {
  int current = GetItemIndex(control);
  if (!control || current < 0 || index < 0 || index >= GetCount())
    return false;
  if (current == index)
    return true;
  // Remembered by pointer, because the move shifts indexes; its new index is looked up afterwards.
  Control* selected = GetItemAt(selected_);
  Arrange();
  if (!Box::SetItemIndex(control, index))
    return false;
  // Only the items between the two places shift: a move from 5 to 2 renumbers 2 to 5.
  RenumberItems(std::min(current, index), std::max(current, index));
  if (selected)
    selected_ = GetItemIndex(selected);
  return true;
}

void ListBox::DispatchEvent(EventArgs& args) {
  Box::DispatchEvent(args);
}

void ListBox::StopScroll() {
  GetLineScrollPlayer().Release();
}

void ListBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"scrollselect") {
    scroll_select_ = value == L"true";
    return;
  }
  ScrollableBox::SetAttribute(name, value);
}

}  // namespace ui
