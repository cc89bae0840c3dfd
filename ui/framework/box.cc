/*
 * Keeps an ordered list of child controls, has a Layout measure and place them, and hands window,
 * visibility, enabled state and image calls down to them. Children enter through AddAt, which
 * refuses one that is already listed or is an ancestor of the box, and leave through ReleaseChild,
 * which unlinks, queues or deletes them as auto_destroy_ and delayed_destroy_ say. FindControl
 * searches the box and its children in an order set by the flags, so the order of items_ matters
 * to both layout and search.
 */
#include "ui/framework/box.h"

#include <algorithm>

#include "ui/framework/layout.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/selectable_item.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

bool IsSelectable(const Control* control) {
  return dynamic_cast<const SelectableItem*>(control) && control->IsVisible() &&
         control->IsEnabled();
}

}  // namespace

Box::Box(Layout* layout) : layout_(layout ? layout : new Layout) {
  layout_->SetOwner(this);
}

Box::~Box() {
  // Nothing may outlive the box waiting for a window message.
  delayed_destroy_ = false;
  // With the delay off, ReleaseChild deletes each child right here, or only unlinks it when
  // auto_destroy_ is off.
  Box::RemoveAll();
}

void Box::SetWindowAndParent(Window* window, Box* parent, bool init) {
  for (Control* item : items_)
    item->SetWindowAndParent(window, this, init);
  Control::SetWindowAndParent(window, parent, init);
}

SIZE Box::MeasureSize(SIZE available) {
  if (!HasAutoDimension(*this))
    return fixed_size_;
  // The last result stands until re_measure_ is set again, whatever space is now offered.
  if (!re_measure_)
    return measured_size_;
  RECT padding = layout_->GetPadding();
  available.cx -= padding.left + padding.right;
  available.cy -= padding.top + padding.bottom;
  SIZE content = layout_->FitSizeToChildren(items_, available);
  SIZE size = fixed_size_;
  if (size.cx == kDimensionAuto)
    size.cx = content.cx;
  if (size.cy == kDimensionAuto)
    size.cy = content.cy;
  // A child whose own measurement is still unsettled makes the box measure again next time.
  re_measure_ = std::any_of(items_.begin(), items_.end(), [](const Control* item) {
    return item->IsVisible() && HasAutoDimension(*item) && item->IsReEstimateSize();
  });
  measured_size_ = size;
  return size;
}

void Box::SetPos(RECT rect) {
  // A resize handler may delete the box.
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  Control::SetPos(rect);
  if (alive.expired() || items_.empty())
    return;
  layout_->ArrangeChild(items_, ShrunkRect(rect, layout_->GetPadding()));
}

void Box::SetInternalVisible(bool visible) {
  Control::SetInternalVisible(visible);
  PassVisibilityDown();
}

void Box::SetVisible(bool visible) {
  if (visible != visible_)
    Control::SetVisible(visible);
  // Runs even when the box's own flag stays the same, so the children are brought in line in
  // either case.
  PassVisibilityDown();
}

void Box::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  Control::SetEnabled(enabled);
  // Children take the box's state outright: enabling the box also enables a child that was
  // disabled on its own.
  for (Control* item : items_)
    item->SetEnabled(enabled);
  if (!items_.empty())
    Invalidate();
}

Control* Box::FindControl(FindControlProc proc, void* data, UINT flags, POINT offset) {
  if ((flags & kFindVisible) && !IsVisible())
    return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled())
    return nullptr;
  if (flags & kFindHitTest) {
    if (!IsPointInside(GetPos(true), *static_cast<POINT*>(data)))
      return nullptr;
    // With mouse_child_ off the box answers for its whole area and its children are not asked.
    if (!mouse_child_)
      return Control::FindControl(proc, data, flags, offset);
  }
  if (flags & kFindMeFirst) {
    if (Control* found = Control::FindControl(proc, data, flags, offset))
      return found;
  }
  if (Control* found = FindInChildren(proc, data, flags, offset))
    return found;
  if (flags & kFindMeFirst)
    return nullptr;
  return Control::FindControl(proc, data, flags, offset);
}

Control* Box::FindInChildren(FindControlProc proc, void* data, UINT flags, POINT offset) {
  bool hit_test = (flags & kFindHitTest) != 0;
  POINT point = {0, 0};
  POINT moved = {0, 0};
  if (hit_test) {
    point = *static_cast<POINT*>(data);
    // Children are tested at the shifted point, the padding at the original one: a hit at (10, 10)
    // with an offset of (0, 50) looks for children at (10, 60).
    moved = {point.x + offset.x, point.y + offset.y};
  }
  void* child_data = hit_test ? &moved : data;
  // The padding belongs to the box: only a floating child is found there.
  bool in_content = hit_test && IsPointInside(GetPaddingPos(), point);
  for (size_t step = 0; step < items_.size(); ++step) {
    size_t index = (flags & kFindTopFirst) ? items_.size() - 1 - step : step;
    Control* found = items_[index]->FindControl(proc, child_data, flags, {0, 0});
    if (found && (!hit_test || found->IsFloat() || in_content))
      return found;
  }
  return nullptr;
}

void Box::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (layout_->SetAttribute(name, value))
    return;
  if (name == L"mousechild") {
    SetMouseChildEnabled(value == L"true");
    return;
  }
  Control::SetAttribute(name, value);
}

void Box::AttachCachedImages() {
  Control::AttachCachedImages();
  for (Control* item : items_)
    item->AttachCachedImages();
}

void Box::DetachImages() {
  Control::DetachImages();
  for (Control* item : items_)
    item->DetachImages();
}

void Box::ClearImageCache() {
  Control::ClearImageCache();
  for (Control* item : items_)
    item->ClearImageCache();
}

int Box::FindSelectable(int index, bool forward) const {
  // The clamp below needs this too: without children its upper bound would be -1, under the lower
  // one.
  if (items_.empty())
    return -1;
  int count = GetCount();
  index = std::clamp(index, 0, count - 1);
  if (forward) {
    for (int i = index; i < count; ++i) {
      if (IsSelectable(items_[i]))
        return i;
    }
    return -1;
  }
  for (int i = index; i >= 0; --i) {
    if (IsSelectable(items_[i]))
      return i;
  }
  // Nothing at or before the index: the first selectable child of all.
  return FindSelectable(0, true);
}

Control* Box::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount())
    return nullptr;
  return items_[index];
}

int Box::GetItemIndex(Control* control) const {
  auto found = std::find(items_.begin(), items_.end(), control);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

bool Box::SetItemIndex(Control* control, int index) {
  if (index < 0 || index >= GetCount())
    return false;
  int current = GetItemIndex(control);
  if (!control || current < 0)
    return false;
  Arrange();
  items_.erase(items_.begin() + current);
  // The index counts after the erase: moving A to 2 in A, B, C, D gives B, C, A, D.
  items_.insert(items_.begin() + index, control);
  return true;
}

bool Box::Add(Control* control) {
  return AddAt(control, GetCount());
}

bool Box::AddAt(Control* control, int index) {
  // A refused control is left untouched and remains the caller's to delete.
  if (!control || index < 0 || index > GetCount() || !CanAdopt(control))
    return false;
  // Without a window the child is only listed; SetWindowAndParent gives it its window and parent
  // later.
  if (window_) {
    control->SetWindowAndParent(window_, this, true);
    control->FindControl(Window::CollectControlName, window_, 0);
  }
  // A hidden box needs no arranging, but the new child must take over its hidden state.
  if (IsVisible())
    Arrange();
  else
    control->SetInternalVisible(false);
  items_.insert(items_.begin() + index, control);
  return true;
}

bool Box::CanAdopt(Control* control) const {
  // A child listed twice would be released twice by RemoveAll.
  if (GetItemIndex(control) >= 0)
    return false;
  // A box inside its own subtree would own and search itself without end.
  for (const Control* ancestor = this; ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor == control)
      return false;
  }
  return true;
}

bool Box::Remove(Control* control) {
  int index = GetItemIndex(control);
  if (!control || index < 0)
    return false;
  Arrange();
  // Unlisted before it is released, since the release may delete it; the caller's pointer may be
  // dead after this.
  items_.erase(items_.begin() + index);
  ReleaseChild(control);
  return true;
}

bool Box::RemoveAt(int index) {
  return Remove(GetItemAt(index));
}

void Box::RemoveAll() {
  std::vector<Control*> items;
  // items_ is emptied first, so code run by a child's release finds no entry for a control already
  // deleted.
  items.swap(items_);
  for (Control* item : items)
    ReleaseChild(item);
  Arrange();
}

void Box::ResetLayout(Layout* layout) {
  // Null would leave nothing for the unchecked layout_ calls; passing the current layout again
  // would delete the one still in use.
  if (!layout || layout == layout_.get())
    return;
  layout_.reset(layout);
}

RECT Box::GetPaddingPos() const {
  return ShrunkRect(GetPos(true), layout_->GetPadding());
}

void Box::SwapChild(Control* first, Control* second) {
  auto first_place = std::find(items_.begin(), items_.end(), first);
  auto second_place = std::find(items_.begin(), items_.end(), second);
  if (first_place == items_.end() || second_place == items_.end())
    return;
  std::iter_swap(first_place, second_place);
}

void Box::ReleaseChild(Control* control) {
  if (!auto_destroy_) {
    // The caller keeps it; it must not point back at a box it has left.
    control->SetWindowAndParent(control->GetWindow(), nullptr, false);
    return;
  }
  if (delayed_destroy_ && window_) {
    // It may be on the call stack (a handler removing its own sender): the window deletes it
    // once the stack has unwound.
    control->SetWindowAndParent(window_, nullptr, false);
    window_->AddReleasedControl(control);
    return;
  }
  // Reached when the delay is off or there is no window to take the control over.
  delete control;
}

void Box::PassVisibilityDown() {
  // Read after the box's own state has changed, so that children follow what IsVisible now
  // reports; a child box passes it on in the same way.
  bool visible = IsVisible();
  for (Control* item : items_)
    item->SetInternalVisible(visible);
}

}  // namespace ui
