#include "ui/framework/box.h"

#include <algorithm>

#include "ui/framework/layout.h"
#include "ui/framework/window.h"

namespace ui {

Box::Box(Layout* layout) : layout_(layout) {
  layout_->SetOwner(this);
}

Box::~Box() {
  delayed_destroy_ = false;
  RemoveAll();
}

void Box::SetWindowAndParent(Window* window, Box* parent, bool init) {
  for (Control* item : items_)
    item->SetWindowAndParent(window, this, init);
  Control::SetWindowAndParent(window, parent, init);
}

SIZE Box::MeasureSize(SIZE available) {
  return Control::MeasureSize(available);
}

void Box::SetPos(RECT rect) {
  Control::SetPos(rect);
  if (items_.empty())
    return;
  RECT padding = layout_->GetPadding();
  rect.left += padding.left;
  rect.top += padding.top;
  rect.right -= padding.right;
  rect.bottom -= padding.bottom;
  layout_->ArrangeChild(items_, rect);
}

void Box::SetInternalVisible(bool visible) {
  Control::SetInternalVisible(visible);
}

void Box::SetVisible(bool visible) {
  Control::SetVisible(visible);
}

void Box::SetEnabled(bool enabled) {
  Control::SetEnabled(enabled);
}

Control* Box::FindControl(FindControlProc proc, void* data, UINT flags, POINT offset) {
  return Control::FindControl(proc, data, flags, offset);
}

void Box::SetAttribute(const std::wstring& name, const std::wstring& value) {
  Control::SetAttribute(name, value);
}

void Box::AttachCachedImages() {}

void Box::DetachImages() {}

void Box::ClearImageCache() {}

int Box::FindSelectable(int /*index*/, bool /*forward*/) const {
  return -1;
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

bool Box::SetItemIndex(Control* /*control*/, int /*index*/) {
  return false;
}

bool Box::Add(Control* control) {
  return AddAt(control, GetCount());
}

bool Box::AddAt(Control* control, int index) {
  if (!control || index < 0 || index > GetCount())
    return false;
  control->SetWindowAndParent(window_, this, true);
  items_.insert(items_.begin() + index, control);
  return true;
}

bool Box::Remove(Control* control) {
  int index = GetItemIndex(control);
  if (index < 0)
    return false;
  items_.erase(items_.begin() + index);
  ReleaseChild(control);
  return true;
}

bool Box::RemoveAt(int index) {
  return Remove(GetItemAt(index));
}

void Box::RemoveAll() {
  std::vector<Control*> items;
  items.swap(items_);
  for (Control* item : items)
    ReleaseChild(item);
}

void Box::ResetLayout(Layout* layout) {
  layout_.reset(layout);
}

RECT Box::GetPaddingPos() const {
  RECT position = GetPos(true);
  RECT padding = layout_->GetPadding();
  position.left += padding.left;
  position.top += padding.top;
  position.right -= padding.right;
  position.bottom -= padding.bottom;
  return position;
}

void Box::SwapChild(Control* /*first*/, Control* /*second*/) {}

void Box::ReleaseChild(Control* control) {
  if (auto_destroy_)
    delete control;
}

}  // namespace ui
