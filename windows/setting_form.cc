/*
 * Runs the settings dialog: a list of tab labels beside one scrolling list that holds all pages.
 * Choosing a label scrolls to its page, and scrolling moves the mark to the label of the page
 * reached; current_page and MarkLabels keep the two in step. InitWindow takes a working copy of
 * the settings, which OnConfirm applies and a cancel leaves unapplied. Both endings go through
 * Finish, and answer_ records that one was given.
 */
#include "windows/setting_form.h"

#include <memory>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "ui/controls/list_box.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/framework/box.h"
#include "ui/framework/event_args.h"
#include "windows/dialog_window.h"
#include "windows/element_lookup.h"
#include "windows/setting_tab_label.h"
#include "windows/setting_tab_page_normal.h"
#include "windows/setting_tab_page_resource.h"
#include "windows/setting_tab_page_version.h"
#include "windows/window_names.h"

namespace {

// The count ties together the title ids, the cases in NewPage and the skins
// "setting/tab_page0.xml" to "setting/tab_page2.xml". A new page needs an entry in each.
constexpr int kPageCount = 3;
constexpr wchar_t kSpeedEditName[] = L"text_speed";
constexpr const wchar_t* kPageTitleIds[kPageCount] = {L"STRING_TAB_NORMAL", L"STRING_TAB_RESOURCE",
                                                      L"STRING_TAB_VERSION"};

SettingComponents::TabPage* NewPage(int index) {
  if (index == 0)
    return new SettingComponents::TabPageNormal;
  if (index == 1)
    return new SettingComponents::TabPageResource;
  return new SettingComponents::TabPageVersion;
}

}  // namespace

SettingForm* SettingForm::Open(HWND owner, ResultCallback callback) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  auto* form = new SettingForm;
  // After a failure the form must not be touched. The callback is handed over once the dialog is
  // open, so a failed Open drops it uncalled.
  if (!launcher_windows::OpenDialog(form, owner, launcher_windows::kSettingWindowClass))
    return nullptr;
  form->SetResultCallback(std::move(callback));
  return form;
}

// By the framework's own list, which holds headless windows too.
SettingForm* SettingForm::FindOpen() {
  for (ui::Window* open : ui::GlobalManager::GetWindows()) {
    // The class name alone is not enough: an object whose window is not made yet, or is already
    // destroyed, does not count as open.
    if (open->GetWindowClassName() == launcher_windows::kSettingWindowClass && open->GetHWND() &&
        IsWindow(open->GetHWND()))
      return dynamic_cast<SettingForm*>(open);
  }
  return nullptr;
}

std::wstring SettingForm::GetWindowClassName() const {
  return launcher_windows::kSettingWindowClass;
}

void SettingForm::Close(UINT code) {
  launcher_windows::DialogClose(this, code);
}

void SettingForm::InitWindow() {
  // Taken before any page is built, because InitPage receives this form and may look at the
  // settings.
  settings = LauncherData::GetInstance().GetSettings();
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot())) {
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  }
  label_list_ = dynamic_cast<ui::ListBox*>(FindControlByName(L"setting_btns"));
  page_list_ = dynamic_cast<ui::ListBox*>(FindControlByName(L"setting_pages"));
  // A skin without either list is a dialog with only its buttons.
  if (!label_list_ || !page_list_)
    return;
  label_list_->AttachEvent(ui::kEventSelect, ToWeakCallback([this](ui::EventArgs* args) {
                             return OnLabelSelected(args);
                           }));
  page_list_->AttachEvent(ui::kEventScrollChange, ToWeakCallback([this](ui::EventArgs* args) {
                            return OnPagesScrolled(args);
                          }));
  page_list_->SetKeyboardEnabled(false);
  // No page is current while the pages are being added; the SelectPage(0) at the end sets the
  // first real value.
  current_page = -1;
  for (int index = 0; index < kPageCount; ++index)
    AddPage(index);
  label_list_->SelectItem(0, false, false);
  page_list_->SelectItem(0, false, false);
  // Shown at once: the pages were added after the skin's own fade-in began.
  layered_alpha_ = 255;
  if (GetRoot())
    InvalidateClientRect(GetRoot()->GetPos(true));
  if (IsLayeredWindow())
    PostWindowMessage(WM_PAINT, 0, 0);
  SelectPage(0);
}

// Label and page go in at the same index, which is what lets OnLabelSelected use a label's index
// as a page number. Index 1, for example, gives both the name "1" and the skin
// "setting/tab_page1.xml".
void SettingForm::AddPage(int index) {
  std::wstring name = std::to_wstring(index);
  auto* label = new SettingComponents::TabLabel;
  ui::GlobalManager::FillBoxWithCache(label, L"setting/tab_label.xml", nullptr);
  label_list_->AddAt(label, index);
  label->SetName(name);
  // The search works only after the skin was filled into the label above.
  label->name_label = MainComponents::FindControlBelowAs<ui::Label>(*label, L"tab_name");
  if (label->name_label)
    label->name_label->SetText(ui::LanguageTable::GetInstance().GetString(kPageTitleIds[index]));

  SettingComponents::TabPage* page = NewPage(index);
  ui::GlobalManager::FillBox(page, L"setting/tab_page" + name + L".xml", nullptr);
  page_list_->AddAt(page, index);
  // Comes last, when the page has its controls and sits in the list.
  page->InitPage(name, this);
}

LRESULT SettingForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if ((wparam & 0xFFF0) == SC_CLOSE) {
    DialogCancel();
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
}

// Only the game's speed edit keeps the dialog open on Esc and Enter: the key only ends its edit.
LRESULT SettingForm::OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = false;
  if (message != WM_KEYDOWN)
    return 0;
  if (wparam == VK_ESCAPE)
    handled = HandleEscape();
  else if (wparam == VK_RETURN)
    handled = HandleEnter(lparam);
  return 0;
}

// The result tells OnKeyDown whether the key is used up. True is returned for the speed edit
// alone; in the other cases the dialog is cancelled and the key goes on.
bool SettingForm::HandleEscape() {
  ui::Control* focused = GetFocus();
  if (!focused) {
    DialogCancel();
    return false;
  }
  // Read before the focus is cleared, while the control is certain to be the focused one.
  bool speed_edit = focused->GetName() == kSpeedEditName;
  SetFocus(nullptr);
  if (speed_edit) {
    key_ = nullptr;
    return true;
  }
  DialogCancel();
  return false;
}

// In the speed edit, Enter is passed to the control as a key event and the dialog stays open.
// Anywhere else the focus is cleared and the dialog confirms.
bool SettingForm::HandleEnter(LPARAM lparam) {
  ui::Control* focused = GetFocus();
  if (focused && focused->GetName() == kSpeedEditName) {
    key_ = focused;
    // The key event may run handlers that destroy the control. The weak flag is taken beforehand
    // so that this can be noticed without touching the pointer.
    std::weak_ptr<tbase::WeakFlag> alive = focused->GetWeakFlag();
    focused->SendEvent(ui::kEventKeyDown, VK_RETURN, lparam, VK_RETURN);
    // The focus is cleared only if the control survived and still has it; a focus that a handler
    // moved elsewhere is left alone.
    if (!alive.expired() && GetFocus() == focused)
      SetFocus(nullptr);
    return true;
  }
  if (focused)
    SetFocus(nullptr);
  OnConfirm();
  return false;
}

bool SettingForm::OnClick(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  const std::wstring& name = args->Sender->GetName();
  if (name == L"btn_confirm")
    OnConfirm();
  else if (name == L"btn_cancel" || name == L"btn_close")
    DialogCancel();
  return true;
}

void SettingForm::OnConfirm() {
  // After a confirm or a cancel nothing more is applied, so a second click or an Enter during
  // closing cannot write the settings again.
  if (answer_.given())
    return;
  // Applied before the answer is given, so whoever receives 1 finds the new settings in place.
  LauncherData::GetInstance().ApplySettings(settings);
  Finish(1);
}

void SettingForm::DialogCancel() {
  Finish(0);
}

void SettingForm::Finish(int result) {
  answer_.Give(this, result);
}

bool SettingForm::OnLabelSelected(ui::EventArgs* args) {
  if (!args || args->Sender != label_list_)
    return false;
  // The scroll below must not move the label selection back.
  page_list_->SetScrollMute(true);
  auto* label =
      dynamic_cast<ui::ListContainerElement*>(label_list_->GetItemAt(label_list_->GetCurSel()));
  if (label)
    SelectPage(label->GetIndex());
  return false;
}

// Scrolls by the distance between the present position and the page's top. With offsets 0, 400,
// 900 and the list at 400, page 2 means 500 down and page 0 means 400 up. An index out of range
// changes nothing.
void SettingForm::SelectPage(int index) {
  if (index < 0 || index >= kPageCount || !page_list_)
    return;
  MarkLabels(index);
  const std::vector<int>& offsets = page_list_->GetItemOffsets();
  // A page that has no offset in the list is treated as lying at the top.
  int target = static_cast<size_t>(index) < offsets.size() ? offsets[index] : 0;
  int y = page_list_->GetScrollPos().cy;
  if (y < target)
    page_list_->LineDown(target - y, true);
  else
    page_list_->LineUp(y - target, true);
  current_page = index;
}

// Selects the label at index and deselects the others. The chosen tab's name label is disabled and
// the rest are enabled, so the two states must be changed together.
void SettingForm::MarkLabels(int index) {
  if (!label_list_)
    return;
  for (int i = 0; i < label_list_->GetCount(); ++i) {
    auto* label = dynamic_cast<SettingComponents::TabLabel*>(label_list_->GetItemAt(i));
    if (!label)
      continue;
    label->Selected(i == index, false);
    if (label->name_label)
      label->name_label->SetEnabled(i != index);
  }
}

bool SettingForm::OnPagesScrolled(ui::EventArgs* args) {
  if (!args || args->Sender != page_list_)
    return false;
  // The list's selected page is told of every scroll, also when the tab does not change, so this
  // stands before the early return below.
  if (auto* page =
          dynamic_cast<SettingComponents::TabPage*>(page_list_->GetItemAt(page_list_->GetCurSel())))
    page->OnPagesScrolled();
  int y = page_list_->GetScrollPos().cy;
  const std::vector<int>& offsets = page_list_->GetItemOffsets();
  // The page shown is the last one whose top is at or above the scroll position: with offsets 0,
  // 400, 900 and y 650 it is page 1. This relies on offsets in ascending order; an empty list
  // gives 0.
  int shown = 0;
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i] <= y)
      shown = static_cast<int>(i);
  }
  // Small scrolls within one page end here, without marking the labels again.
  if (shown == current_page)
    return false;
  current_page = shown;
  MarkLabels(shown);
  return false;
}

// Has every page in the list update itself through RefreshState. Before InitWindow, or with a skin
// that lacks the page list, there is nothing to refresh.
void SettingForm::RefreshPages() {
  if (!page_list_)
    return;
  for (int i = 0; i < page_list_->GetCount(); ++i) {
    if (auto* page = dynamic_cast<SettingComponents::TabPage*>(page_list_->GetItemAt(i)))
      page->RefreshState();
  }
}
