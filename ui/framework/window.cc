#include "ui/framework/window.h"

#include <algorithm>

#include "ui/framework/control.h"

namespace ui {

Window::Window() = default;

Window::~Window() {
  DeleteReleasedControls();
  delete root_;
}

bool Window::AttachRoot(Control* root) {
  root_ = root;
  if (!root_)
    return false;
  root_->SetWindowAndParent(this, root_->GetParent(), true);
  return true;
}

void Window::ForgetControl(Control* control) {
  for (Control** slot : {&key_, &hover_, &new_hover_, &pressed_, &touch_, &pointer_, &focus_}) {
    if (*slot == control)
      *slot = nullptr;
  }
  if (!control->GetName().empty())
    name_map_.erase(control->GetName());
}

void Window::SetResourcePath(const std::wstring& path) {
  resource_path_ = path;
}

bool Window::AddOptionGroup(const std::wstring& group, Control* control) {
  option_groups_[group].push_back(control);
  return true;
}

std::vector<Control*>* Window::GetOptionGroup(const std::wstring& group) {
  auto found = option_groups_.find(group);
  return found == option_groups_.end() ? nullptr : &found->second;
}

void Window::RemoveOptionGroup(const std::wstring& /*group*/, Control* /*control*/) {}

void Window::AddClass(const std::wstring& name, const std::wstring& attributes) {
  class_map_[name] = attributes;
}

std::wstring Window::GetClassAttributes(const std::wstring& name) const {
  auto found = class_map_.find(name);
  return found == class_map_.end() ? std::wstring() : found->second;
}

Control* Window::FindControl(POINT /*point*/) const {
  return nullptr;
}

Control* Window::FindControlByName(const std::wstring& name) const {
  auto found = name_map_.find(name);
  return found == name_map_.end() ? nullptr : found->second;
}

void Window::SetFocus(Control* control) {
  focus_ = control;
}

bool Window::SetNextTabControl(bool /*forward*/) {
  return true;
}

void Window::Invalidate(const RECT& rect) {
  InvalidateClientRect(rect);
}

void Window::AddReleasedControl(Control* control) {
  released_controls_.push_back(control);
  PostWindowMessage(kMsgDeleteReleasedControls, 0, 0);
}

void Window::DeleteReleasedControls() {
  std::vector<Control*> released;
  released.swap(released_controls_);
  for (Control* control : released)
    delete control;
}

Control* Window::CollectControlName(Control* /*control*/, void* /*window*/) {
  return nullptr;
}

Control* Window::FindControlFromPoint(Control* /*control*/, void* /*point*/) {
  return nullptr;
}

Control* Window::FindControlFromTab(Control* /*control*/, void* /*tab_info*/) {
  return nullptr;
}

Control* Window::FindControlFromUpdate(Control* /*control*/, void* /*data*/) {
  return nullptr;
}

Control* Window::FindControlFromName(Control* /*control*/, void* /*name*/) {
  return nullptr;
}

void Window::InvalidateClientRect(const RECT& /*rect*/) {}

void Window::PostWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (hwnd_)
    PostMessageW(hwnd_, message, wparam, lparam);
}

}  // namespace ui
