/*
 * Shows the combo's list in a popup window for as long as the popup lives. Init places and creates
 * the window, and WM_CREATE moves the list under a plain root box. A lost focus, a close, a
 * departing combo or the final message moves it out again, whichever comes first. closing_ is set
 * once the end has begun and is not cleared; combo_ turns null when the combo goes first.
 */
#include "ui/controls/combo_wnd.h"

#include <algorithm>

#include "platform/win32/input_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/controls/combo.h"
#include "ui/controls/list_box.h"
#include "ui/framework/box.h"
#include "ui/framework/layout.h"

namespace ui {

namespace {

// The list's border, one pixel above and below the entries.
constexpr int kListBorderHeight = 2;

RECT ClientRectToScreen(HWND window, const RECT& rect) {
  POINT top_left = {rect.left, rect.top};
  POINT bottom_right = {rect.right, rect.bottom};
  ClientToScreen(window, &top_left);
  ClientToScreen(window, &bottom_right);
  return {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

// The work area leaves out the taskbar; if the query fails, the full screen height stands in for
// it.
LONG PrimaryWorkAreaBottom() {
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
    return GetSystemMetrics(SM_CYSCREEN);
  return work.bottom;
}

// Passed to FindControl for its side effect: returning null means that no control counts as the
// one found.
Control* ForgetInWindow(Control* control, void* window) {
  static_cast<Window*>(window)->ForgetControl(control);
  return nullptr;
}

}  // namespace

CComboWnd::CComboWnd() = default;

std::wstring CComboWnd::GetWindowClassName() const {
  return L"ComboWnd";
}

// combo_ is stored before Create because OnCreate reads it while the window is being made. Showing
// the window can already end the popup, so IsWindow is asked before any member is read again.
bool CComboWnd::Init(Combo* combo) {
  combo_ = combo;
  Window* owner_window = combo->GetWindow();
  HWND owner = owner_window ? owner_window->GetHWND() : nullptr;
  if (!owner)
    return false;
  RECT rect = PopupRect();
  HWND window = Create(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, rect);
  if (!window)
    return false;
  ::ShowWindow(window, SW_SHOW);
  // Keys reach the list while it is open: arrows, Home and End choose an entry.
  if (IsWindow(window) && !closing_ && combo_)
    SetFocus(combo_->GetListBox());
  // The owner's caption stays active while its drop-down has the focus.
  HWND top = owner;
  while (HWND parent = GetParent(top))
    top = parent;
  SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
  return true;
}

// A combo from top 10 to bottom 34 with five visible entries of 20 gets a height of 100 + 2 = 102
// and a popup from 35 to 137 below it. Ten entries would need 202 and are cut to the default drop
// height of 150.
RECT CComboWnd::PopupRect() const {
  RECT rect = combo_->GetPos(true);
  SIZE scroll = combo_->GetScrollOffset();
  rect = {rect.left - scroll.cx, rect.top - scroll.cy, rect.right - scroll.cx,
          rect.bottom - scroll.cy};
  SIZE drop_box = combo_->GetDropBoxSize();
  int width = drop_box.cx > 0 ? drop_box.cx : rect.right - rect.left;
  ListBox* list = combo_->GetListBox();
  int content = 0;
  for (int index = 0; index < list->GetCount(); ++index) {
    Control* entry = list->GetItemAt(index);
    if (entry->IsVisible())
      content += entry->MeasureSize({width, drop_box.cy}).cy;
  }
  int height = std::min(content + kListBorderHeight, static_cast<int>(drop_box.cy));
  HWND owner = combo_->GetWindow()->GetHWND();
  RECT below = ClientRectToScreen(
      owner, {rect.left, rect.bottom + 1, rect.left + width, rect.bottom + 1 + height});
  if (below.bottom <= PrimaryWorkAreaBottom() && !combo_->IsPopupTop())
    return below;
  return ClientRectToScreen(owner, {rect.left, rect.top - height, rect.left + width, rect.top});
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    OnCreate();
    return 0;
  }
  if (message == WM_KILLFOCUS && wparam != reinterpret_cast<WPARAM>(hwnd_) && !closing_)
    OnFocusLost();
  else if (message == WM_CLOSE)
    RestoreCombo();
  if (!closing_) {
    // A handler may destroy the popup and with it this object; the flag tells so without touching
    // a member.
    std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
    bool handled = false;
    LRESULT result = HandleMessageInternal(message, wparam, lparam, handled);
    if (handled || alive.expired())
      return result;
  }
  return CallPreviousProcedure(message, wparam, lparam);
}

void CComboWnd::OnCreate() {
  AttachWindow(hwnd_);
  // The root box must not delete its children, since the list stays the property of the combo.
  auto* holder = new Box(new Layout);
  holder->SetAutoDestroy(false);
  AttachRoot(holder);
  list_holder_ = holder;
  if (!combo_)
    return;
  holder->Add(combo_->GetListBox());
  if (Window* owner_window = combo_->GetWindow())
    SetResourcePath(owner_window->GetResourcePath());
  shadow_.SetAttached(false);
}

// The close is posted, so the window outlives the focus change in progress. The combo takes over
// the entry the list has selected by then.
void CComboWnd::OnFocusLost() {
  closing_ = true;
  PostWindowMessage(WM_CLOSE, 0, 0);
  if (combo_) {
    std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
    combo_->SelectItem(combo_->GetListBox()->GetCurSel());
    if (alive.expired())
      return;
  }
  TakeBackList();
}

void CComboWnd::RestoreCombo() {
  // A close that did not come through a lost focus still hands the list back first.
  closing_ = true;
  TakeBackList();
  if (!combo_)
    return;
  combo_->SetWindowAndParent(combo_->GetWindow(), combo_->GetParent(), false);
  combo_->SetPos(combo_->GetPos(true));
  combo_->SetFocus();
}

// Several closing paths call this; once the list has left the holder, a further call does nothing.
void CComboWnd::TakeBackList() {
  if (!combo_ || !list_holder_)
    return;
  ListBox* list = combo_->GetListBox();
  if (list_holder_->GetItemIndex(list) < 0)
    return;
  // The window drops its references to the list's controls while they still hang in its tree.
  list->FindControl(ForgetInWindow, this, 0);
  list_holder_->Remove(list);
  list->SetWindowAndParent(nullptr, nullptr, false);
}

// The list goes back before combo_ is cleared, because TakeBackList finds it through combo_.
void CComboWnd::ForgetCombo() {
  TakeBackList();
  combo_ = nullptr;
  if (closing_)
    return;
  closing_ = true;
  if (hwnd_ && IsWindow(hwnd_))
    PostWindowMessage(WM_CLOSE, 0, 0);
}

// Windows destroys an owned popup along with its owner without a WM_CLOSE, so the list may still
// be here. The deletion comes last, after the combo has been told.
void CComboWnd::OnFinalMessage(HWND window) {
  TakeBackList();
  Window::OnFinalMessage(window);
  if (combo_)
    combo_->OnPopupGone();
  delete this;
}

}  // namespace ui
