/*
 * Shows a yes/no box over an owner window and reports 1 or 0 through a callback. The setters only
 * store texts, which InitWindow copies into the controls, so they must run before ShowModalFor.
 * Answer closes the box and then posts the result, while OnFinalMessage covers a box destroyed by
 * other means. The flags closed_ and answered_ are kept apart so that the clean-up and the answer
 * each happen once.
 */
#include "windows/msg_box.h"

#include <memory>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/controls/button.h"
#include "ui/framework/box.h"
#include "ui/framework/event_args.h"
#include "windows/dialog_window.h"
#include "windows/message_boxes_answer.h"

namespace {

// WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX; the framework strips the caption.

const ui::ControlStateType kButtonStates[] = {ui::kControlStateNormal, ui::kControlStateHot,
                                              ui::kControlStatePushed, ui::kControlStateDisabled};

// The image and text colour of one button state.
struct StateLook {
  // Held as copies, because SwapButtonLooks overwrites the button settings they were read from.
  std::wstring image;
  std::wstring text_colour;
};

StateLook LookOf(ui::ButtonTemplate<ui::Control>& button, ui::ControlStateType state) {
  return {button.GetStateImages().GetImagePath(ui::kStateImageBk, state),
          button.TextColourName(state)};
}

void ApplyLook(ui::ButtonTemplate<ui::Control>& button,
               ui::ControlStateType state,
               const StateLook& look) {
  if (state == ui::kControlStateHot)
    button.GetAnimationManager().SetFadeHot(true);
  button.GetStateImages().SetImage(ui::kStateImageBk, state, look.image);
  button.SetTextColor(state, look.text_colour);
}

}  // namespace

void MsgBox::SetTitle(const std::wstring& text, bool is_id) {
  title_ = {text, is_id};
}

void MsgBox::SetContent(const std::wstring& text, bool is_id) {
  content_ = {text, is_id};
}

void MsgBox::SetDetail(const std::wstring& text, bool is_id) {
  detail_ = {text, is_id};
}

void MsgBox::SetButtons(const std::wstring& no_text, const std::wstring& yes_text, bool are_ids) {
  no_text_ = no_text;
  yes_text_ = yes_text;
  buttons_are_ids_ = are_ids;
}

bool MsgBox::ShowModalFor(HWND owner, ResultCallback callback, bool swap) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  // The callback is stored only after a successful opening; on false it is dropped uncalled and
  // the caller has to handle the refusal.
  if (!launcher_windows::OpenDialog(this, owner, L"MsgBox"))
    return false;
  callback_ = std::move(callback);
  owner_ = owner;
  if (swap)
    SwapButtonLooks();
  return true;
}

void MsgBox::Close(UINT code) {
  // Set before the close, so that OnFinalMessage does not repeat the clean-up.
  closed_ = true;
  LauncherData& data = LauncherData::GetInstance();
  data.msgbox_open = false;
  // The game button reads whether a box is open.
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  launcher_windows::DialogClose(this, code);
}

void MsgBox::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  ShowText(L"title", title_);
  ShowText(L"content", content_);
  ShowText(L"detail", detail_);
  yes_button_ = dynamic_cast<Button*>(FindControlByName(L"btn_yes"));
  no_button_ = dynamic_cast<Button*>(FindControlByName(L"btn_no"));
  if (!yes_button_ || !no_button_)
    return;
  ConfigureButton(yes_button_, yes_text_);
  ConfigureButton(no_button_, no_text_);
  // An empty text hides its button, so the focus goes to no when there is no yes to press.
  if (!yes_text_.empty())
    yes_button_->SetFocus();
  else
    no_button_->SetFocus();
}

LRESULT MsgBox::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 still
  // compares equal to SC_CLOSE, 0xF060.
  if ((wparam & 0xFFF0) != SC_CLOSE)
    return WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
  handled = true;
  OnNo();
  return 0;
}

LRESULT MsgBox::OnKeyDown(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  // Left unhandled, so that Return and Space still press the focused button.
  handled = false;
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE)
    OnNo();
  return 0;
}

void MsgBox::OnFinalMessage(HWND window) {
  // Destroyed without closing (at shutdown, or with its owner): the owner and the asker must not
  // be left waiting.
  if (!closed_) {
    closed_ = true;
    LauncherData::GetInstance().msgbox_open = false;
    if (owner_ && IsWindow(owner_))
      EnableWindow(owner_, TRUE);
  }
  // Tested apart from closed_, so a box closed without an answer also reports 0.
  if (!answered_)
    PostAnswer(0);
  WindowImplBase::OnFinalMessage(window);
}

bool MsgBox::OnClick(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  const std::wstring& name = args->Sender->GetName();
  if (name == L"btn_yes")
    OnYes();
  else if (name == L"btn_no" || name == L"btn_close")
    OnNo();
  return true;
}

void MsgBox::Answer(int answer) {
  // Only the first answer counts; a later one neither closes nor posts again.
  if (answered_)
    return;
  Close(0);
  PostAnswer(answer);
}

void MsgBox::PostAnswer(int answer) {
  answered_ = true;
  launcher_windows::PostBoxAnswer(std::move(callback_), answer);
  // A moved-from std::function has no defined content, so it is emptied explicitly.
  callback_ = nullptr;
}

void MsgBox::ShowText(const wchar_t* label_name, const BoxText& text) {
  auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(FindControlByName(label_name));
  if (!label)
    return;
  if (text.is_id)
    label->SetTextId(text.text);
  else
    label->SetText(text.text);
}

void MsgBox::ConfigureButton(Button* button, const std::wstring& text) {
  if (buttons_are_ids_)
    button->SetTextId(text);
  else
    button->SetText(text);
  // A box with a single choice is made by leaving the other button's text empty.
  button->SetFadeVisible(!text.empty());
}

void MsgBox::SwapButtonLooks() {
  if (!yes_button_ || !no_button_)
    return;
  for (ui::ControlStateType state : kButtonStates) {
    // Both looks are read before either is written; otherwise no would get back the look just
    // copied from it to yes. Only images and text colours trade places: btn_yes still means yes.
    StateLook yes_look = LookOf(*yes_button_, state);
    StateLook no_look = LookOf(*no_button_, state);
    ApplyLook(*yes_button_, state, no_look);
    ApplyLook(*no_button_, state, yes_look);
  }
  yes_button_->ArrangeAncestor();
  no_button_->ArrangeAncestor();
}
