/*
 * Shows the chosen entry of a list that drops down in a popup window. The entries live in list_,
 * apart from the combo's own child controls, and current_selection_ mirrors the list's selection
 * for painting. Activate creates the popup, and choosing an entry or calling Deactivate posts it a
 * message to close; popup_ stays set until OnPopupGone. Handlers may delete the combo during such
 * calls, so methods that run them check a weak flag before touching members again. Entries leave
 * through ReleaseEntry, since the list does not destroy them.
 */
#include "ui/controls/combo.h"

#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/window_api.h"
#include "ui/controls/combo_wnd.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_container_element.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "ui/framework/attribute_reader.h"
#include "ui/framework/layout.h"
#include "ui/framework/vlayout.h"
#include "ui/framework/window.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

constexpr UINT kEntryTextStyle = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

ListContainerElement* AsElement(Control* control) {
  return dynamic_cast<ListContainerElement*>(control);
}

// A FindControl callback used for its side effect on each control visited; it selects none, hence
// the null.
Control* ForgetInWindow(Control* control, void* window) {
  static_cast<Window*>(window)->ForgetControl(control);
  return nullptr;
}

}  // namespace

Combo::Combo() : Box(new Layout), list_(std::make_unique<ListBox>(new VLayout)) {
  list_->GetLayout()->SetPadding({1, 1, 1, 1}, true);
  list_->SetAttribute(L"bordersize", L"1,1,1,1");
  // The combo decides what becomes of entries that leave the list.
  list_->SetAutoDestroy(false);
  list_->EnableScrollBar(true, false);
  list_->ApplyAttributeList(drop_box_attributes_);
  // The callback is weak, so a selection event that arrives after the combo has gone is dropped.
  list_->AttachEvent(kEventSelect,
                     ToWeakCallback([this](EventArgs* args) { return OnListSelect(args); }));
}

Combo::~Combo() {
  // The popup holds a pointer back to the combo and must lose it before anything here is torn
  // down.
  if (popup_) {
    popup_->ForgetCombo();
    popup_ = nullptr;
  }
  // Collected first, because an emptied list can no longer name the entries that are to be
  // released.
  std::vector<Control*> entries;
  for (int index = 0; index < list_->GetCount(); ++index)
    entries.push_back(list_->GetItemAt(index));
  list_->RemoveAll();
  // Nothing may outlive the combo waiting for a window message.
  delayed_destroy_ = false;
  for (Control* entry : entries)
    ReleaseEntry(entry);
  list_.reset();
}

// False for an index out of range, for the entry already selected and for one that cannot be
// chosen; the old selection then stays.
bool Combo::SelectItem(int index) {
  if (index < 0 || index >= list_->GetCount() || index == current_selection_)
    return false;
  // Checked first: the list drops its selection before it finds it cannot select.
  Control* entry = list_->GetItemAt(index);
  if (!AsElement(entry) || !entry->IsVisible() || !entry->IsEnabled())
    return false;
  current_selection_ = index;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  list_->SelectItem(index, false, false);
  if (!alive.expired())
    Invalidate();
  return true;
}

bool Combo::OnListSelect(EventArgs* /*args*/) {
  // Read at the start, since it decides below whether the choice is reported to the outside.
  bool open = popup_ != nullptr;
  if (open)
    PostCloseToPopup();
  current_selection_ = list_->GetCurSel();
  if (Control* entry = list_->GetItemAt(current_selection_)) {
    // Clears the hover and press look the entry was left with, so it does not reappear at the next
    // opening.
    entry->SetHotAlpha(0);
    entry->SetState(kControlStateNormal);
    entry->Invalidate();
  }
  Invalidate();
  // Only a choice made while the popup is open raises the combo's select event; a selection made
  // in code with it closed is silent.
  if (open) {
    SendEvent(kEventSelect, static_cast<WPARAM>(current_selection_), static_cast<LPARAM>(-1));
  }
  return true;
}

void Combo::Activate() {
  if (!IsActivatable() || popup_)
    return;
  Window* window = GetWindow();
  if (!window || !window->GetHWND())
    return;
  auto* popup = new CComboWnd;
  // Set before Init, so that a second Activate arriving while the window is being made returns at
  // the top.
  popup_ = popup;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  std::weak_ptr<tbase::WeakFlag> popup_alive = popup->GetWeakFlag();
  bool opened = popup->Init(this);
  // The destructor has already detached the popup, so neither it nor any member is touched here.
  if (alive.expired())
    return;
  if (!opened) {
    // A window that never came up sends no final message to delete its object.
    if (!popup_alive.expired()) {
      popup->ForgetCombo();
      delete popup;
    }
    popup_ = nullptr;
    return;
  }
  SendEvent(kEventClick);
  if (!alive.expired())
    Invalidate();
}

void Combo::Deactivate() {
  if (popup_)
    PostCloseToPopup();
}

// Posted and not sent, so the popup handles it only after the current handler has returned to the
// message loop.
void Combo::PostCloseToPopup() {
  HWND popup = popup_->GetHWND();
  if (popup)
    PostMessageW(popup, WM_KILLFOCUS, 0, 0);
}

void Combo::OnPopupGone() {
  popup_ = nullptr;
  Invalidate();
}

void Combo::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"dropbox") {
    drop_box_attributes_ = value;
    list_->ApplyAttributeList(value);
    return;
  }
  // Swallowed, so a skin cannot change the scroll bar through the combo; the constructor has set
  // up the list's own.
  if (name == L"vscrollbar")
    return;
  if (name == L"dropboxsize") {
    SIZE size = ReadAttributeSize(value);
    drop_box_size_ = {DpiScale::GetInstance().ScaleInt(size.cx),
                      DpiScale::GetInstance().ScaleInt(size.cy)};
    return;
  }
  if (name == L"popuptop") {
    popup_top_ = ReadAttributeBool(value);
    return;
  }
  Box::SetAttribute(name, value);
}

// Counts the list's entries, whereas AddAt, GetItemAt and SetItemIndex below work on the combo's
// own children. An index below this count may therefore be out of range for GetItemAt.
int Combo::GetCount() const {
  return list_->GetCount();
}

bool Combo::Add(Control* control) {
  if (!list_->Add(control))
    return false;
  control->SetReceivePointerMsg(true);
  // Read back from the list, which is the authority on the selection whenever its entries change.
  current_selection_ = list_->GetCurSel();
  return true;
}

bool Combo::Remove(Control* control) {
  int index = list_->GetItemIndex(control);
  if (!control || index < 0)
    return false;
  return RemoveAt(index);
}

bool Combo::RemoveAt(int index) {
  Control* entry = list_->GetItemAt(index);
  if (!entry)
    return false;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // The list's own selection handlers run inside; the entry is released after them.
  bool removed = list_->RemoveAt(index);
  if (alive.expired())
    return removed;
  // Indexes shift on removal: with entry 3 selected, taking out entry 1 leaves the selection at
  // another index or at none, as the list decides.
  current_selection_ = list_->GetCurSel();
  if (removed)
    ReleaseEntry(entry);
  Invalidate();
  return removed;
}

void Combo::RemoveAll() {
  std::vector<Control*> entries;
  for (int index = 0; index < list_->GetCount(); ++index)
    entries.push_back(list_->GetItemAt(index));
  list_->RemoveAll();
  current_selection_ = -1;
  for (Control* entry : entries)
    ReleaseEntry(entry);
  Invalidate();
}

void Combo::ReleaseEntry(Control* entry) {
  // The open popup's window may still point at it (hover, press, focus).
  Window* entry_window = entry->GetWindow();
  // Entries shown in the popup belong to its window and not to the combo's, so that window must
  // drop its pointers to the entry and its descendants before the release.
  if (entry_window && entry_window != GetWindow())
    entry->FindControl(ForgetInWindow, entry_window, 0);
  ReleaseChild(entry);
}

bool Combo::AddAt(Control* control, int index) {
  if (index < 0 || index > OwnCount())
    return false;
  return Box::AddAt(control, index);
}

Control* Combo::GetItemAt(int index) const {
  if (index < 0 || index >= OwnCount())
    return nullptr;
  return items_[index];
}

bool Combo::SetItemIndex(Control* control, int index) {
  if (index < 0 || index >= OwnCount())
    return false;
  return Box::SetItemIndex(control, index);
}

int Combo::FindSelectable(int /*index*/, bool /*forward*/) const {
  // The entries are the list's; the combo's own children are never selected.
  return -1;
}

// Draws the selected entry's text in the combo's own rectangle, with the entry's padding, font and
// normal colour, so the closed combo looks like its entry. Nothing is drawn without a selection or
// for an entry of another type.
void Combo::PaintText(IRenderContext* context) {
  if (current_selection_ < 0)
    return;
  ListContainerElement* entry = AsElement(list_->GetItemAt(current_selection_));
  if (!entry)
    return;
  RECT rect = GetPos(true);
  RECT padding = entry->GetTextPadding();
  rect.left += padding.left;
  rect.top += padding.top;
  rect.right -= padding.right;
  rect.bottom -= padding.bottom;
  std::wstring text = entry->LabelTemplate<Box>::GetText();
  if (text.empty() || !entry->GetOwner())
    return;
  std::wstring colour_name = entry->TextColourName(kControlStateNormal);
  DWORD colour = colour_name.empty() ? 0 : GlobalManager::GetTextColor(colour_name);
  context->DrawText(rect, text, colour, entry->GetFont(), kEntryTextStyle, 255, false);
}

}  // namespace ui
