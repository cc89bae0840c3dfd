/*
 * Runs the install-path dialog from opening to its answer. InitWindow finds the labels and shows
 * the current game path. ChooseFolder starts a folder dialog whose answer comes back through
 * OnFolderChosen to UpdateSpaceTexts, which stores the folder and rewrites the labels. The OK
 * button and Enter end in Finish with 1; the close button, Escape and the system close command end
 * there with 0. Cancelling therefore does not undo a folder that was already stored.
 */
#include "windows/setup_path_form.h"

#include "base/string_printf.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/core/language_table.h"
#include "ui/framework/box.h"
#include "ui/framework/event_args.h"
#include "windows/async_modal_runner_manager.h"
#include "windows/dialog_window.h"
#include "windows/folder_dialog.h"
#include "windows/tab_asset_texts.h"

namespace launcher_windows {

namespace {

constexpr wchar_t kInstallFolderName[] = L"Kestrelmoor Game";
constexpr double kNeededGigabytes = 4.0;
constexpr uint64_t kLowSpaceBytes = 4294967296ULL;

std::wstring LanguageText(const wchar_t* id) {
  return ui::LanguageTable::GetInstance().GetString(id);
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

}  // namespace

// A folder that already ends in a separator (a drive root such as D:\ or /) takes none more;
// a folder written with '/' continues with '/'.
std::wstring InstallFolderFor(const std::wstring& parent) {
  std::wstring folder = parent;
  if (folder.empty() || !IsSeparator(folder.back())) {
    bool slashes =
        folder.find(L'/') != std::wstring::npos && folder.find(L'\\') == std::wstring::npos;
    folder += slashes ? L'/' : L'\\';
  }
  return folder + kInstallFolderName;
}

void StoreGamePath(const std::wstring& path) {
  LauncherData& data = LauncherData::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.settings.gamePath = path;
  }
  // The new path has to be in place before the version is read again, and the refresh message goes
  // out last.
  data.SaveSettings();
  data.LoadGameVersion();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
}

std::wstring ByteSizeText(uint64_t bytes) {
  // The unit is chosen from the exact integer, but the figure is a rounded float: 1536 gives "
  // 1.50KB", padded to five characters, while 1073741823 rounds up to 2^30 and shows as 1024.00M.
  float count = static_cast<float>(bytes);
  if (bytes >= (1ULL << 30))
    return tbase::StringPrintf(L"%5.2fG", static_cast<double>(count * (1.0f / 1073741824.0f)));
  if (bytes >= (1ULL << 20))
    return tbase::StringPrintf(L"%5.2fM", static_cast<double>(count * (1.0f / 1048576.0f)));
  return tbase::StringPrintf(L"%5.2fKB", static_cast<double>(count * (1.0f / 1024.0f)));
}

SetupPathForm* SetupPathForm::Open(HWND owner, ResultCallback callback) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  auto* form = new SetupPathForm;
  if (!OpenDialog(form, owner, L"SetupPathForm"))
    return nullptr;
  // The callback is attached only after the window was made, so a failed Open returns null and
  // never calls it.
  form->SetResultCallback(std::move(callback));
  return form;
}

void SetupPathForm::Close(UINT code) {
  DialogClose(this, code);
}

void SetupPathForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot())) {
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  }
  path_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"text_set_path"));
  need_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"lable_need_space"));
  free_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"lable_free_space"));
  // The stored path is already the full install folder, so commit is false: nothing is appended
  // and nothing saved.
  UpdateSpaceTexts(LauncherData::GetInstance().GetGamePath(), false);
}

LRESULT SetupPathForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Windows uses the low four bits of the command internally, so they are masked off before the
  // comparison: 0xF063 still matches SC_CLOSE, 0xF060.
  if ((wparam & 0xFFF0) == SC_CLOSE) {
    DialogCancel();
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
}

// The key goes on to the framework's own handling either way.
LRESULT SetupPathForm::OnKeyDown(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  if (message != WM_KEYDOWN)
    return 0;
  if (wparam == VK_ESCAPE)
    DialogCancel();
  else if (wparam == VK_RETURN)
    OnOk();
  return 0;
}

void SetupPathForm::UpdateSpaceTexts(const std::wstring& folder, bool commit) {
  LauncherData& data = LauncherData::GetInstance();
  uint64_t total = 0, free = 0;
  // When the drive space cannot be read, the error box is shown and the method stops here, so the
  // folder is not stored and the labels keep their former texts.
  if (!GetDriveSpaceW(folder, total, free)) {
    data.ShowMsgBox(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_INVALID_DISKSPACE", L"",
                    L"STRING_CONFIRM", nullptr, false);
    return;
  }
  std::wstring install_folder = commit ? InstallFolderFor(folder) : folder;
  if (commit)
    StoreGamePath(install_folder);
  if (path_label_)
    path_label_->SetText(install_folder);
  if (need_label_) {
    need_label_->SetText(LanguageTextWith(L"STRING_INSTALL_NEED_SPACE",
                                          tbase::StringPrintf(L"%5.2fG", kNeededGigabytes)));
  }
  if (free_label_) {
    free_label_->SetText(LanguageTextWith(L"STRING_INSTALL_FREE_SPACE", ByteSizeText(free)));
    // Exactly 4294967296 free bytes still count as enough; one byte fewer turns the text red.
    free_label_->SetTextColor(ui::kControlStateNormal, free < kLowSpaceBytes ? L"red" : L"graya2");
    free_label_->Invalidate();
  }
}

bool SetupPathForm::OnClick(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  const std::wstring& name = args->Sender->GetName();
  if (name == L"btn_ok")
    OnOk();
  else if (name == L"btn_change")
    ChooseFolder();
  else if (name == L"btn_close")
    DialogCancel();
  return true;
}

void SetupPathForm::ChooseFolder() {
  auto* dialog = new FolderDialog(GetHWND());
  dialog->SetTitle(LanguageText(L"STRING_SELECT_PATH"));
  // The lambda captures this, and the form deletes itself with its window, so the answer goes
  // through ToWeakCallback.
  dialog->SetResultCallback(ToWeakCallback(
      [this](int result, const std::wstring& path) { OnFolderChosen(result, path); }));
  tov_comp::AsyncModalRunnerManager::GetInstance().DoModal(dialog);
}

void SetupPathForm::OnFolderChosen(int result, const std::wstring& path) {
  if (result == 1)
    UpdateSpaceTexts(path, true);
}

void SetupPathForm::OnOk() {
  Finish(1);
}

void SetupPathForm::DialogCancel() {
  Finish(0);
}

void SetupPathForm::Finish(int result) {
  answer_.Give(this, result);
}

}  // namespace launcher_windows
