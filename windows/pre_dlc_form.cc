/*
 * Asks for a yes or no before a pre-download, showing the needed size beside the free space of the
 * target drive. Open finds the main window, makes the dialog over it and then hands over the
 * callback. InitWindow looks up the labels, mirrors the rows for Arabic and fills in the sizes.
 * Buttons, keys and the system close command all lead through OnConfirm or OnCancel to Finish,
 * where answer_ lets one result through.
 */
#include "windows/pre_dlc_form.h"

#include <cstdint>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/core/global_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/event_args.h"
#include "windows/dialog_window.h"
#include "windows/setup_path_form.h"

namespace {

constexpr int kArabicLanguage = 13;

// The framework window that is the launcher's main window; null when there is none.
HWND MainWindowOwner() {
  HWND main_window = LauncherData::GetInstance().main_window;
  if (!main_window)
    return nullptr;
  // The stored handle counts only while a framework window still has it, so a handle left from a
  // window that is gone is not used as owner.
  for (ui::Window* window : ui::GlobalManager::GetWindows()) {
    if (window->GetHWND() == main_window)
      return main_window;
  }
  return nullptr;
}

}  // namespace

PreDlcForm* PreDlcForm::Open(ResultCallback callback) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  HWND owner = MainWindowOwner();
  if (!owner)
    return nullptr;
  auto* form = new PreDlcForm;
  // On failure the form pointer must not be used again. The callback has not been handed over at
  // that point and is dropped without being called.
  if (!launcher_windows::OpenDialog(form, owner, L"PreDlcForm"))
    return nullptr;
  form->SetResultCallback(std::move(callback));
  return form;
}

void PreDlcForm::Close(UINT code) {
  launcher_windows::DialogClose(this, code);
}

void PreDlcForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  size_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"text_size_value"));
  space_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"text_space_value"));
  // Emptied first, so that text from the skin does not stay visible when the free space cannot be
  // read.
  for (ui::Label* label : {size_label_, space_label_})
    if (label)
      label->SetText(L"");
  if (LauncherData::GetInstance().GetSettings().languageType == kArabicLanguage) {
    MirrorRow(L"size_box", L"text_size_value", L"text_size_title");
    MirrorRow(L"space_box", L"text_space_value", L"text_space_title");
  }
  UpdateSizeTexts();
}

void PreDlcForm::MirrorRow(const wchar_t* row, const wchar_t* value, const wchar_t* title) {
  auto* box = dynamic_cast<ui::Box*>(FindControlByName(row));
  if (!box)
    return;
  // The row moves to the right and its two children change places, so "title value" becomes "value
  // title". With either child missing the row is aligned but keeps its order.
  box->SetHorAlignType(ui::kHorAlignRight);
  ui::Control* value_label = FindControlByName(value);
  ui::Control* title_label = FindControlByName(title);
  if (value_label && title_label)
    box->SwapChild(value_label, title_label);
  box->ArrangeAncestor();
}

// A size below zero is no size; a drive that cannot be asked leaves its text empty.
void PreDlcForm::UpdateSizeTexts() {
  if (size_label_) {
    // The sign is tested before the cast: -1 turned straight into uint64_t would be
    // 18446744073709551615 bytes, whereas here it shows as 0.
    int64_t size = LauncherData::GetInstance().predownload_size;
    size_label_->SetText(
        launcher_windows::ByteSizeText(size > 0 ? static_cast<uint64_t>(size) : 0));
  }
  if (!space_label_)
    return;
  uint64_t total = 0, free = 0;
  // The drive is the one that holds the pre-download folder, which need not be the system drive.
  if (GetDriveSpaceA(GetPreDownloadDirA(), total, free))
    space_label_->SetText(launcher_windows::ByteSizeText(free));
}

LRESULT PreDlcForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // The mask removes the low bits that the system uses for itself, so that a close from the title
  // icon matches too.
  if ((wparam & 0xFFF0) != SC_CLOSE)
    return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
  OnCancel();
  handled = true;
  return 0;
}

// The key goes on to the framework's own handling either way.
LRESULT PreDlcForm::OnKeyDown(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  if (message != WM_KEYDOWN)
    return 0;
  // A key that repeats while the dialog closes does no harm, because Finish passes on the first
  // result alone.
  if (wparam == VK_ESCAPE)
    OnCancel();
  else if (wparam == VK_RETURN)
    OnConfirm();
  return 0;
}

bool PreDlcForm::OnClick(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  const std::wstring& name = args->Sender->GetName();
  if (name == L"btn_cancel" || name == L"btn_close")
    OnCancel();
  else if (name == L"btn_confirm")
    OnConfirm();
  return true;
}

void PreDlcForm::OnConfirm() {
  Finish(1);
}

void PreDlcForm::OnCancel() {
  Finish(0);
}

void PreDlcForm::Finish(int result) {
  answer_.Give(this, result);
}
