#pragma once

// The dialog in which the player chooses where the game is installed: it shows the install
// folder, the space the game needs and the space free on that folder's drive. A chosen folder is
// stored in the settings at once; INSTALL only closes the dialog with result 1, every other way
// of closing it gives 0. Made with new on the UI thread; deletes itself when its window is gone.

#include <functional>
#include <string>

#include "ui/controls/label.h"
#include "ui/framework/window_impl_base.h"
#include "windows/dialog_answer.h"

namespace launcher_windows {

class SetupPathForm : public ui::WindowImplBase {
 public:
  using ResultCallback = std::function<void(int)>;

  // Opens the dialog over owner (which stays disabled while it is open); null when the window
  // could not be made.
  static SetupPathForm* Open(HWND owner, ResultCallback callback);

  std::wstring GetWindowClassName() const override { return L"SetupPathForm"; }
  std::wstring GetSkinFolder() override { return L"setup"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }
  void Close(UINT code = 0) override;
  void InitWindow() override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  void SetResultCallback(ResultCallback callback) { answer_.SetCallback(std::move(callback)); }
  void UpdateSpaceTexts(const std::wstring& folder, bool commit);
  void ChooseFolder();
  void OnFolderChosen(int result, const std::wstring& path);
  void OnOk();
  void DialogCancel();

 private:
  bool OnClick(ui::EventArgs* args);
  // Closes once and reports result once, whatever asks for it again.
  void Finish(int result);

  ui::Label* path_label_ = nullptr;
  ui::Label* need_label_ = nullptr;
  ui::Label* free_label_ = nullptr;
  DialogAnswer answer_;
};

// The install folder for a chosen parent folder.
std::wstring InstallFolderFor(const std::wstring& parent);
// Makes `path` the game's folder: saved, its version read again and the main window refreshed.
void StoreGamePath(const std::wstring& path);
// "%5.2fG", "%5.2fM" or "%5.2fKB" of a byte count, computed in single precision.
std::wstring ByteSizeText(uint64_t bytes);

}  // namespace launcher_windows
