/*
 * Drives the folder window in a cycle: ShowFolder reads a folder's sub-folders and, only when that
 * works, replaces current_folder_, names_ and the rows, from which a selection, button or key then
 * picks. Rows are added in the order of names_, so a row's index is also its index there. The
 * answer is moved out of answer_ before it is called, so whichever of Finish and OnFinalMessage
 * comes first delivers it and the other finds nothing; CloseQuietly empties it beforehand. Open
 * registers each window in LiveForms and OnFinalMessage removes it.
 */
#include "windows/folder_browse_form.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/files/file_util.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/controls/list_container_element.h"
#include "ui/framework/event_args.h"
#include "windows/dialog_window.h"

namespace launcher_windows {

namespace {

// The live forms by window, so that a runner's cancel finds its form again. UI thread only.
std::map<HWND, FolderBrowseForm*>& LiveForms() {
  static std::map<HWND, FolderBrowseForm*> forms;
  return forms;
}

// HOME counts only when it is absolute; an unset, empty or relative value gives the root, since
// the path helpers below split and join at slashes.
std::wstring HomeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/')
    return L"/";
  return tbase::UTF8ToUTF16(home);
}

// Cuts at the last slash: "/srv/data" has it at index 4 and gives "/srv", while "/srv" has it at 0
// and gives the root. Going up from the root therefore stays there.
std::wstring ParentOf(const std::wstring& folder) {
  size_t slash = folder.find_last_of(L'/');
  if (slash == std::wstring::npos || slash == 0)
    return L"/";
  return folder.substr(0, slash);
}

// The root already ends in a slash; joined like the others, "usr" would become "//usr".
std::wstring ChildOf(const std::wstring& folder, const std::wstring& name) {
  return folder == L"/" ? L"/" + name : folder + L"/" + name;
}

// Visible sub-folders in name order; false when the folder cannot be listed.
bool SubfolderNames(const std::wstring& folder, std::vector<std::wstring>& names) {
  std::vector<std::string> found;
  // A failed listing returns before names is cleared, so the caller's vector keeps its content.
  if (ListSubfolders(tbase::UTF16ToUTF8(folder), found) < 0)
    return false;
  names.clear();
  for (const std::string& name : found) {
    if (!name.empty() && name[0] != '.')
      names.push_back(tbase::UTF8ToUTF16(name));
  }
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace

HWND FolderBrowseForm::Open(HWND owner, const std::wstring& title, Answer answer) {
  auto* form = new FolderBrowseForm;
  // InitWindow copies title_ into the label, so it has to be set before OpenDialog creates the
  // window.
  form->title_ = title;
  if (!OpenDialog(form, owner, L"FolderBrowseForm"))
    return nullptr;
  HWND window = form->GetHWND();
  // Stored only once the dialog is open, so that a failed opening has no answer to deliver and the
  // null result alone tells the caller.
  form->answer_ = std::move(answer);
  LiveForms()[window] = form;
  return window;
}

void FolderBrowseForm::CloseQuietly(HWND window) {
  auto found = LiveForms().find(window);
  if (found == LiveForms().end())
    return;
  // Emptied before closing; otherwise OnFinalMessage would report a cancel.
  found->second->answer_ = nullptr;
  found->second->Close(0);
}

void FolderBrowseForm::Close(UINT code) {
  DialogClose(this, code);
}

void FolderBrowseForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot())) {
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  }
  if (auto* title = dynamic_cast<ui::Label*>(FindControlByName(L"folder_title")))
    title->SetText(title_);
  path_label_ = dynamic_cast<ui::Label*>(FindControlByName(L"folder_path"));
  list_ = dynamic_cast<ui::ListBox*>(FindControlByName(L"folder_list"));
  if (list_) {
    list_->AttachEvent(ui::kEventSelect, ToWeakCallback([this](ui::EventArgs*) {
                         ShowChosenFolder();
                         return true;
                       }));
  }
  // A home folder that cannot be listed must not leave the window without a current folder, so the
  // root is tried next.
  if (!ShowFolder(HomeFolder()))
    ShowFolder(L"/");
}

void FolderBrowseForm::OnFinalMessage(HWND window) {
  LiveForms().erase(window);
  // Still set only when the window went without Finish or CloseQuietly, for instance when it was
  // destroyed from outside; that counts as a cancel. The base call stays last because the form
  // deletes itself at the end of its window's life.
  Answer answer = std::move(answer_);
  answer_ = nullptr;
  if (answer)
    answer(false, std::wstring());
  ui::WindowImplBase::OnFinalMessage(window);
}

LRESULT FolderBrowseForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // The system uses the low four bits of wparam itself, so they are masked off: 0xF063 still
  // matches SC_CLOSE, 0xF060.
  if ((wparam & 0xFFF0) == SC_CLOSE) {
    Finish(false);
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
}

LRESULT FolderBrowseForm::OnKeyDown(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  if (message != WM_KEYDOWN)
    return 0;
  if (wparam == VK_ESCAPE)
    Finish(false);
  else if (wparam == VK_RETURN)
    Finish(true);
  return 0;
}

bool FolderBrowseForm::ShowFolder(const std::wstring& folder) {
  std::vector<std::wstring> names;
  if (!SubfolderNames(folder, names))
    return false;
  current_folder_ = folder;
  names_ = names;
  if (list_)
    list_->RemoveAll();
  ShowChosenFolder();
  if (!list_)
    return true;
  for (const std::wstring& name : names_) {
    auto* row = new ui::ListContainerElement;
    row->ApplyClass(L"folder_row");
    row->SetText(name);
    // Posted: opening rebuilds the list, and the row must not go while it handles its event.
    row->AttachEvent(ui::kEventDoubleClick, ToWeakCallback([this](ui::EventArgs*) {
                       ThreadRegistry::PostTask(kThreadUI,
                                                ToWeakCallback([this] { OpenSelected(); }));
                       return true;
                     }));
    list_->Add(row);
  }
  return true;
}

std::vector<std::wstring> FolderBrowseForm::ListedNames() const {
  return names_;
}

std::wstring FolderBrowseForm::ChosenFolder() const {
  int selected = list_ ? list_->GetCurSel() : -1;
  // Covers a missing list and no selection, both -1, as well as an index beyond names_; each means
  // the current folder itself.
  if (selected < 0 || selected >= static_cast<int>(names_.size()))
    return current_folder_;
  return ChildOf(current_folder_, names_[static_cast<size_t>(selected)]);
}

void FolderBrowseForm::ShowChosenFolder() {
  if (path_label_)
    path_label_->SetText(ChosenFolder());
}

void FolderBrowseForm::GoUp() {
  ShowFolder(ParentOf(current_folder_));
}

void FolderBrowseForm::OpenSelected() {
  if (!list_)
    return;
  int selected = list_->GetCurSel();
  if (selected < 0 || selected >= static_cast<int>(names_.size()))
    return;
  ShowFolder(ChildOf(current_folder_, names_[static_cast<size_t>(selected)]));
}

void FolderBrowseForm::Finish(bool chosen) {
  // Taken out before Close, so that a second press returns below and OnFinalMessage does not add a
  // cancel to the answer given here.
  Answer answer = std::move(answer_);
  answer_ = nullptr;
  if (!answer)
    return;
  Close(0);
  answer(chosen, chosen ? ChosenFolder() : std::wstring());
}

bool FolderBrowseForm::OnClick(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  const std::wstring& name = args->Sender->GetName();
  if (name == L"btn_up")
    GoUp();
  else if (name == L"btn_open")
    OpenSelected();
  else if (name == L"btn_ok")
    Finish(true);
  else if (name == L"btn_cancel" || name == L"btn_close")
    Finish(false);
  return true;
}

}  // namespace launcher_windows
