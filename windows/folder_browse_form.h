#pragma once

// The launcher's own folder window, for a desktop without a folder picker program: it lists the
// sub-folders of the current folder, goes up and into them, and answers with the selected
// sub-folder, or the current folder when none is selected (OK, Enter), or cancels (Cancel, the
// close button, Esc, the system close). It answers exactly once, also when it is closed from
// outside. Made with new on the UI thread; deletes itself when its window is gone.

#include <functional>
#include <string>
#include <vector>

#include "ui/controls/label.h"
#include "ui/controls/list_box.h"
#include "ui/framework/window_impl_base.h"

namespace launcher_windows {

class FolderBrowseForm : public ui::WindowImplBase {
 public:
  using Answer = std::function<void(bool chosen, const std::wstring& folder)>;

  // Opens over owner (disabled meanwhile) in the home folder; null when it could not be made,
  // in which case answer is not called.
  static HWND Open(HWND owner, const std::wstring& title, Answer answer);
  // Closes the form of that window without an answer.
  static void CloseQuietly(HWND window);

  std::wstring GetWindowClassName() const override { return L"FolderBrowseForm"; }
  std::wstring GetSkinFolder() override { return L"setup"; }
  std::wstring GetSkinFile() override { return L"folder.xml"; }
  void Close(UINT code = 0) override;
  void InitWindow() override;
  void OnFinalMessage(HWND window) override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // Shows folder's sub-folders; false (nothing changes) when it cannot be listed.
  bool ShowFolder(const std::wstring& folder);
  const std::wstring& current_folder() const { return current_folder_; }
  // What OK answers: the selected sub-folder, else the current folder.
  std::wstring ChosenFolder() const;
  std::vector<std::wstring> ListedNames() const;
  void GoUp();
  // Enters the selected sub-folder.
  void OpenSelected();
  void Finish(bool chosen);

 private:
  bool OnClick(ui::EventArgs* args);
  void ShowChosenFolder();

  std::wstring title_;
  std::wstring current_folder_;
  Answer answer_;
  ui::Label* path_label_ = nullptr;
  ui::ListBox* list_ = nullptr;
  std::vector<std::wstring> names_;
};

}  // namespace launcher_windows
