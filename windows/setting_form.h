#pragma once

// The settings dialog: a column of page labels beside the three settings pages in one scrolling
// list. It edits a copy of the player's settings and hands it to the launcher only on confirm;
// cancel, the close button, Esc and the system close drop it. The result (1 confirm, 0 any other
// way out) reaches the callback through a task posted to the UI thread, once. Made with new on
// the UI thread over the main window, which stays disabled while it is open; deletes itself when
// its window is gone.

#include <functional>
#include <string>

#include "launcher/data/launcher_settings.h"
#include "ui/framework/window_impl_base.h"
#include "windows/dialog_answer.h"

namespace ui {
class ListBox;
}

class SettingForm : public ui::WindowImplBase {
 public:
  using ResultCallback = std::function<void(int)>;

  // Null when the window could not be made.
  static SettingForm* Open(HWND owner, ResultCallback callback);
  // The open settings window's object, or null.
  static SettingForm* FindOpen();

  std::wstring GetWindowClassName() const override;
  void Close(UINT code = 0) override;
  void InitWindow() override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  std::wstring GetSkinFolder() override { return L"setting"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }

  void SetResultCallback(ResultCallback callback) { answer_.SetCallback(std::move(callback)); }
  void OnConfirm();
  void DialogCancel();
  void SelectPage(int index);
  // Every page brings itself up to the launcher's current state.
  void RefreshPages();

  // The copy the pages edit.
  LauncherSettings settings;
  int current_page = -1;

 private:
  bool OnClick(ui::EventArgs* args);
  bool OnLabelSelected(ui::EventArgs* args);
  bool OnPagesScrolled(ui::EventArgs* args);
  void AddPage(int index);
  // The labels show the page as the current one, without scrolling.
  void MarkLabels(int index);
  bool HandleEscape();
  bool HandleEnter(LPARAM lparam);
  // Closes once and reports one result, whatever asks for it again.
  void Finish(int result);

  ui::ListBox* label_list_ = nullptr;
  ui::ListBox* page_list_ = nullptr;
  launcher_windows::DialogAnswer answer_;
};
