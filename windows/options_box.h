#pragma once

// The launcher's options box: a content line, a column of radio options of one group and an OK
// button, shown over an owner window that stays disabled while the box is open. OK and the system
// close command answer the index of the selected option through a task posted to the UI thread;
// Esc and a "btn_close" dismiss the box without an answer. Made with new; the window deletes it
// when it is gone. Lives on the UI thread.

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/window_impl_base.h"

class OptionsBox : public ui::WindowImplBase {
 public:
  using ResultCallback = std::function<void(int)>;

  // Texts are language-string ids when their flag is set. Before the window is made.
  void SetContent(const std::wstring& text, bool is_id);
  // One radio option of `group` per entry, in order; `selected` starts selected.
  void SetOptions(const std::wstring& group,
                  const std::vector<std::wstring>& options,
                  bool are_ids,
                  int selected);
  void SetOkText(const std::wstring& text, bool is_id);

  // Makes the box over `owner`, disables the owner and shows the box centred on it. False when
  // the window could not be made: the box is gone then and the callback is dropped.
  bool ShowModalFor(HWND owner, ResultCallback callback);

  int selected_index() const { return selected_; }

  std::wstring GetWindowClassName() const override { return L"OptionsBox"; }
  void Close(UINT code = 0) override;
  void InitWindow() override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  std::wstring GetSkinFolder() override { return L"optionsbox"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }
  void OnFinalMessage(HWND window) override;

 private:
  bool OnClick(ui::EventArgs* args);
  bool OnOptionSelected(ui::EventArgs* args);
  void OnOk();
  // Closes without an answer; the first close wins.
  void Dismiss();
  void AddOptions();

  std::wstring content_;
  bool content_is_id_ = false;
  std::wstring group_;
  std::vector<std::wstring> options_;
  bool options_are_ids_ = false;
  int selected_ = 0;
  std::wstring ok_text_;
  bool ok_is_id_ = false;
  ResultCallback callback_;
  bool closing_ = false;
  HWND owner_ = nullptr;
};
