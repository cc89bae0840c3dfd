/*
 * Keeps a window's bookkeeping about its control tree: which control has the focus, which names
 * and option groups lead to which controls, and which controls wait to be deleted. AttachRoot
 * swaps trees by clearing the pointers into the old one, queueing it and walking the new one for
 * names. Lookups and Tab moves are tree walks too, each driven by a static callback that ends the
 * walk by returning a control. Controls are held as raw pointers, so ForgetControl must run before
 * a control's memory goes.
 */
#include "ui/framework/window.h"

#include <algorithm>
#include <cwctype>
#include <limits>

#include "platform/win32/clock.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_update_api.h"
#include "ui/core/global_manager.h"
#include "ui/framework/control.h"
#include "ui/framework/rect_geometry.h"
#include "ui/render/global_fonts.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

// Stands for the whole client area; the system clips it.
constexpr LONG kFarEdge = std::numeric_limits<LONG>::max();
constexpr RECT kWholeClientArea = {0, 0, kFarEdge, kFarEdge};

// Both texts must end at the same index: "Ok" against "okay" leaves the loop at 2 with text
// remaining in one of them, so they differ.
bool EqualsIgnoringCase(const std::wstring& text, const wchar_t* other) {
  size_t index = 0;
  for (; index < text.size() && other[index]; ++index) {
    if (std::towlower(text[index]) != std::towlower(other[index]))
      return false;
  }
  return index == text.size() && !other[index];
}

void DispatchFocusEvent(Control* control, EventType type, POINT point) {
  EventArgs args;
  args.Type = type;
  args.Sender = control;
  args.Timestamp = GetTickCount();
  args.MousePoint = point;
  control->DispatchEvent(args);
}

}  // namespace

// What one Tab search carries through the tree walk.
struct Window::TabSearch {
  Control* focus;
  Control* last_tab_stop;
  bool forward;
  bool found_focus;
};

Window::Window() {
  LOGFONTW logfont{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logfont), &logfont);
  logfont.lfCharSet = DEFAULT_CHARSET;
  const std::wstring& face = GetDefaultFontFace();
  if (!face.empty()) {
    // The name field holds LF_FACESIZE characters with its terminator, so a longer face name is
    // cut to leave room for it.
    size_t kept = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), kept, logfont.lfFaceName);
    logfont.lfFaceName[kept] = L'\0';
  }
  default_font_.font = CreateFontIndirectW(&logfont);
  default_font_.face = logfont.lfFaceName;
  // The stock font gives its character height as a negative lfHeight; negating it yields a
  // positive size.
  default_font_.size = -logfont.lfHeight;
  default_font_.bold = logfont.lfWeight > 699;
  default_font_.underline = logfont.lfUnderline == 1;
  default_font_.italic = logfont.lfItalic == 1;
}

Window::~Window() {
  DeleteReleasedControls();
  Control* root = root_;
  // Cleared before the delete, so code run by the tree's destructors finds no root instead of one
  // half destroyed.
  root_ = nullptr;
  delete root;
  // A tree's destructors may release controls of their own on the way.
  DeleteReleasedControls();
  if (default_font_.font)
    DeleteObject(default_font_.font);
  class_map_.clear();
  option_groups_.clear();
  // The system may have destroyed the tool tip already together with its owner window, hence the
  // check.
  if (tool_tip_ && IsWindow(tool_tip_))
    DestroyWindow(tool_tip_);
  if (paint_dc_)
    ReleaseDC(hwnd_, paint_dc_);
  LeaveLiveWindows();
}

void Window::LeaveLiveWindows() {
  const std::vector<Window*>& windows = GlobalManager::GetWindows();
  // A window that was never listed, or has left already, sends no message.
  if (std::find(windows.begin(), windows.end(), this) == windows.end())
    return;
  GlobalManager::RemoveWindow(this);
  if (!windows.empty())
    SendMessageW(windows.back()->GetHWND(), kMsgTopWindow, 0, 0);
}

bool Window::AttachRoot(Control* root) {
  // Goes first, while the old tree is still attached, so that its focused control gets its
  // kill-focus events.
  SetFocus(nullptr);
  for (Control** slot : {&key_, &new_hover_, &hover_, &pressed_, &touch_, &pointer_})
    *slot = nullptr;
  // Attaching the root again must not queue it for deletion while it stays the root.
  if (root_ && root_ != root) {
    root_->SetWindowAndParent(this, nullptr, false);
    // Queued and not deleted here, because the call may come from a handler of a control in that
    // very tree.
    AddReleasedControl(root_);
  }
  root_ = root;
  arrange_needed_ = true;
  first_layout_pending_ = true;
  // Passing null still detaches and queues the old root; the false only says that there is no new
  // tree.
  if (!root_)
    return false;
  root_->SetWindowAndParent(this, root_->GetParent(), true);
  // The callback returns null for each control, so the walk is not cut short, and flags of 0 let
  // hidden and disabled controls enter their names as well.
  root_->FindControl(CollectControlName, this, 0);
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
  if (path.empty() || path.back() == L'\\' || path.back() == L'/')
    return;
  resource_path_ += L'\\';
}

bool Window::AddOptionGroup(const std::wstring& group, Control* control) {
  std::vector<Control*>& members = option_groups_[group];
  if (std::find(members.begin(), members.end(), control) != members.end())
    return false;
  members.push_back(control);
  return true;
}

// The pointer refers into the map. Adding other groups leaves it valid, but it dangles once
// RemoveOptionGroup takes out the last member and erases the group.
std::vector<Control*>* Window::GetOptionGroup(const std::wstring& group) {
  auto found = option_groups_.find(group);
  return found == option_groups_.end() ? nullptr : &found->second;
}

void Window::RemoveOptionGroup(const std::wstring& group, Control* control) {
  auto found = option_groups_.find(group);
  if (found == option_groups_.end())
    return;
  std::vector<Control*>& members = found->second;
  auto member = std::find(members.begin(), members.end(), control);
  if (member == members.end())
    return;
  members.erase(member);
  if (members.empty())
    option_groups_.erase(found);
}

void Window::AddClass(const std::wstring& name, const std::wstring& attributes) {
  class_map_[name] = attributes;
}

// Gives an empty string for an unknown class, which a caller can't tell from a class with empty
// attributes.
std::wstring Window::GetClassAttributes(const std::wstring& name) const {
  auto found = class_map_.find(name);
  return found == class_map_.end() ? std::wstring() : found->second;
}

Control* Window::FindControl(POINT point) const {
  if (!root_)
    return nullptr;
  return root_->FindControl(FindControlFromPoint, &point,
                            kFindVisible | kFindHitTest | kFindTopFirst);
}

Control* Window::FindControlByName(const std::wstring& name) const {
  auto found = name_map_.find(name);
  return found == name_map_.end() ? nullptr : found->second;
}

// Handlers of the focus events may delete either control or the window, so each step looks
// again.
void Window::SetFocus(Control* control) {
  // The system focus moves first. That call sends focus messages at once, and their handling may
  // change focus_, so the comparison below has to come after it.
  if (hwnd_ && control && control != focus_ && ::GetFocus() != hwnd_)
    ::SetFocus(hwnd_);
  if (control == focus_)
    return;
  std::weak_ptr<tbase::WeakFlag> window_alive = GetWeakFlag();
  std::weak_ptr<tbase::WeakFlag> control_alive;
  if (control)
    control_alive = control->GetWeakFlag();
  if (focus_) {
    DispatchFocusEvent(focus_, kEventInternalKillFocus, {0, 0});
    if (window_alive.expired())
      return;
    // Read again because a handler of the internal event may have led to ForgetControl, which
    // nulls focus_.
    Control* was_focused = focus_;
    // Cleared before the public event, so its handlers see no focused control when they ask
    // GetFocus.
    focus_ = nullptr;
    if (was_focused)
      DispatchFocusEvent(was_focused, kEventKillFocus, last_mouse_position_);
    if (window_alive.expired())
      return;
  }
  // The flag is tested before CanTakeFocus reads the control. When the new control is refused, the
  // old one has lost the focus all the same.
  if (!control || control_alive.expired() || !CanTakeFocus(control))
    return;
  focus_ = control;
  DispatchFocusEvent(focus_, kEventInternalSetFocus, {0, 0});
  if (!window_alive.expired() && focus_)
    DispatchFocusEvent(focus_, kEventSetFocus, last_mouse_position_);
}

bool Window::CanTakeFocus(const Control* control) const {
  return control->GetWindow() == this && control->IsVisible() && control->IsEnabled();
}

bool Window::SetNextTabControl(bool forward) {
  // A forward move waits while a layout is pending: it only asks for a repaint, and the focus
  // stays where it is.
  if (arrange_needed_ && forward) {
    InvalidateClientRect(kWholeClientArea);
    return true;
  }
  TabSearch search = {focus_, nullptr, forward, false};
  Control* next = FindTabStop(search);
  // Wraps round: with stops A, B, C and the focus on C the first walk finds nothing, and the
  // second, started without a focus, returns A.
  if (!next && forward) {
    search = {nullptr, nullptr, true, false};
    next = FindTabStop(search);
  }
  // Going back from A, no stop comes before it, so the walk runs on to the end and last_tab_stop
  // is C.
  if (!next && !forward)
    next = search.last_tab_stop;
  if (next)
    SetFocus(next);
  return true;
}

Control* Window::FindTabStop(TabSearch& search) const {
  if (!root_)
    return nullptr;
  return root_->FindControl(FindControlFromTab, &search,
                            kFindVisible | kFindEnabled | kFindMeFirst);
}

void Window::Invalidate(const RECT& rect) {
  InvalidateClientRect(rect);
  if (layered_)
    PostWindowMessage(WM_PAINT, 0, 0);
}

void Window::AddReleasedControl(Control* control) {
  // The list is not checked for duplicates, so a control may be queued only once or it would be
  // deleted twice. Without a handle no message is posted, and the control waits for the next
  // DeleteReleasedControls call or the destructor.
  released_controls_.push_back(control);
  PostWindowMessage(kMsgDeleteReleasedControls, 0, 0);
}

void Window::DeleteReleasedControls() {
  // A destructor may release more controls; they go in the same call.
  while (!released_controls_.empty()) {
    std::vector<Control*> released;
    // Swapped out so that a destructor which queues more controls doesn't change the vector being
    // looped over.
    released.swap(released_controls_);
    for (Control* control : released)
      delete control;
  }
}

Control* Window::CollectControlName(Control* control, void* window) {
  const std::wstring& name = control->GetName();
  // When two controls share a name, the one walked later replaces the earlier.
  if (!name.empty())
    static_cast<Window*>(window)->name_map_[name] = control;
  return nullptr;
}

Control* Window::FindControlFromPoint(Control* control, void* point) {
  return IsPointInside(control->GetPos(true), *static_cast<POINT*>(point)) ? control : nullptr;
}

Control* Window::FindControlFromTab(Control* control, void* tab_search) {
  auto* search = static_cast<TabSearch*>(tab_search);
  if (control == search->focus) {
    // Going back from B in A, B, C, the last stop seen is A, and returning it ends the walk. For A
    // it is still null, so the walk continues.
    if (!search->forward)
      return search->last_tab_stop;
    search->found_focus = true;
    return nullptr;
  }
  if (!control->IsTabStop())
    return nullptr;
  search->last_tab_stop = control;
  // Without a focused control the first tab stop matches, in either direction.
  return search->found_focus || !search->focus ? control : nullptr;
}

Control* Window::FindControlFromUpdate(Control* control, void* /*data*/) {
  return control->IsArranged() ? control : nullptr;
}

Control* Window::FindControlFromName(Control* control, void* name) {
  const std::wstring& own_name = control->GetName();
  if (own_name.empty() || !name)
    return nullptr;
  return EqualsIgnoringCase(own_name, static_cast<const wchar_t*>(name)) ? control : nullptr;
}

void Window::InvalidateClientRect(const RECT& rect) {
  if (!hwnd_)
    return;
  // The far edge is a marker and not a real coordinate, so it becomes a null rectangle, which the
  // system takes as the whole client area.
  bool whole_client_area = rect.right == kFarEdge && rect.bottom == kFarEdge;
  InvalidateRect(hwnd_, whole_client_area ? nullptr : &rect, FALSE);
}

void Window::PostWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (hwnd_)
    PostMessageW(hwnd_, message, wparam, lparam);
}

}  // namespace ui
