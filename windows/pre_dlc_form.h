#pragma once

// The question asked before a pre-download starts: how much it needs and how much the drive that
// receives it has free. Confirm answers 1, every other way of closing answers 0, once, through a
// task posted to the UI thread. Made with new on the UI thread; deletes itself when its window is
// gone.

#include <functional>

#include "ui/controls/label.h"
#include "ui/framework/window_impl_base.h"
#include "windows/dialog_answer.h"

class PreDlcForm : public ui::WindowImplBase {
 public:
  using ResultCallback = std::function<void(int)>;

  // Opens the dialog over the launcher's main window (none: nothing opens, null); the main window
  // stays disabled while it is open.
  static PreDlcForm* Open(ResultCallback callback);

  std::wstring GetWindowClassName() const override { return L"PreDlcForm"; }
  std::wstring GetSkinFolder() override { return L"predlc"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }
  void Close(UINT code = 0) override;
  void InitWindow() override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  void SetResultCallback(ResultCallback callback) { answer_.SetCallback(std::move(callback)); }
  void UpdateSizeTexts();
  void OnConfirm();
  void OnCancel();

 private:
  bool OnClick(ui::EventArgs* args);
  // In Arabic the value stands before its title and the row sits at the right.
  void MirrorRow(const wchar_t* row, const wchar_t* value, const wchar_t* title);
  // Closes once and reports result once, whatever asks for it again.
  void Finish(int result);

  ui::Label* size_label_ = nullptr;
  ui::Label* space_label_ = nullptr;
  launcher_windows::DialogAnswer answer_;
};
