#pragma once

// The launcher's message box: a title, a content line, an optional detail line and up to two
// buttons, shown over an owner window that stays disabled while the box is open. There is no
// nested loop: the answer (1 for "btn_yes", 0 for every other way out) reaches the result callback
// through a task posted to the UI thread, exactly once, also when the box is destroyed without
// being answered. Made with new; the window deletes it when it is gone. Lives on the UI thread.

#include <functional>
#include <string>

#include "ui/framework/window_impl_base.h"

namespace ui {
template <typename T>
class ButtonTemplate;
}

class MsgBox : public ui::WindowImplBase {
 public:
  using ResultCallback = std::function<void(int)>;

  // A text is a language-string id when its flag is set, else shown as it is. Before the window
  // is made.
  void SetTitle(const std::wstring& text, bool is_id);
  void SetContent(const std::wstring& text, bool is_id);
  void SetDetail(const std::wstring& text, bool is_id);
  // An empty text hides its button.
  void SetButtons(const std::wstring& no_text, const std::wstring& yes_text, bool are_ids);

  // Makes the box over `owner`, disables the owner and shows the box centred on it. With `swap`
  // the two buttons exchange their looks, not their meanings. False when the window could not be
  // made: the box is gone then and the callback is dropped.
  bool ShowModalFor(HWND owner, ResultCallback callback, bool swap);

  std::wstring GetWindowClassName() const override { return L"MsgBox"; }
  void Close(UINT code = 0) override;
  void InitWindow() override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  std::wstring GetSkinFolder() override { return L"msgbox"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }
  void OnFinalMessage(HWND window) override;

 private:
  struct BoxText {
    std::wstring text;
    bool is_id = false;
  };
  using Button = ui::ButtonTemplate<ui::Control>;

  bool OnClick(ui::EventArgs* args);
  void OnYes() { Answer(1); }
  void OnNo() { Answer(0); }
  // The first answer closes the box; later ones (a second click while it fades) are ignored.
  void Answer(int answer);
  void PostAnswer(int answer);
  void ShowText(const wchar_t* label_name, const BoxText& text);
  void ConfigureButton(Button* button, const std::wstring& text);
  void SwapButtonLooks();

  BoxText title_, content_, detail_;
  std::wstring no_text_, yes_text_;
  bool buttons_are_ids_ = false;
  Button* yes_button_ = nullptr;
  Button* no_button_ = nullptr;
  ResultCallback callback_;
  bool answered_ = false;
  bool closed_ = false;
  HWND owner_ = nullptr;
};
