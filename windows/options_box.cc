/*
 * Runs a box of radio options whose answer is the index kept in selected_. The setters store
 * texts, InitWindow copies them into the skin's controls, and each option's select event then
 * updates selected_. OK and the system close command end in OnOk, which posts the index; Esc and
 * the close button end in Dismiss, which drops the callback. Both paths check closing_, which
 * Close sets, so the first way out wins.
 */
#include "windows/options_box.h"

#include <charconv>
#include <memory>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/controls/button.h"
#include "ui/controls/option.h"
#include "ui/framework/box.h"
#include "ui/framework/event_args.h"
#include "windows/dialog_window.h"
#include "windows/message_boxes_answer.h"

namespace {

// WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX; the framework strips the caption.

void SetLabelText(ui::LabelTemplate<ui::Control>& label, const std::wstring& text, bool is_id) {
  if (is_id)
    label.SetTextId(text);
  else
    label.SetText(text);
}

}  // namespace

void OptionsBox::SetContent(const std::wstring& text, bool is_id) {
  content_ = text;
  content_is_id_ = is_id;
}

// InitWindow reads these values once, so a call after that does not change the options on show.
// With `selected` -1 no option starts selected, and OK answers -1 until one is picked.
void OptionsBox::SetOptions(const std::wstring& group,
                            const std::vector<std::wstring>& options,
                            bool are_ids,
                            int selected) {
  group_ = group;
  options_ = options;
  options_are_ids_ = are_ids;
  selected_ = selected;
}

void OptionsBox::SetOkText(const std::wstring& text, bool is_id) {
  ok_text_ = text;
  ok_is_id_ = is_id;
}

bool OptionsBox::ShowModalFor(HWND owner, ResultCallback callback) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  if (!launcher_windows::OpenDialog(this, owner, L"OptionsBox"))
    return false;
  // Stored after the window exists: when OpenDialog fails the box is already gone, and no member
  // may be touched.
  callback_ = std::move(callback);
  owner_ = owner;
  return true;
}

void OptionsBox::Close(UINT code) {
  // Set before the window starts to close, so that an OnOk or Dismiss arriving meanwhile returns
  // at once and OnFinalMessage leaves the owner to DialogClose.
  closing_ = true;
  launcher_windows::DialogClose(this, code);
}

void OptionsBox::InitWindow() {
  // One handler on the root receives the clicks that bubble up from the buttons and tells them
  // apart by name.
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  if (auto* content = dynamic_cast<ui::LabelTemplate<ui::Control>*>(FindControlByName(L"content")))
    SetLabelText(*content, content_, content_is_id_);
  AddOptions();
  auto* ok = dynamic_cast<ui::ButtonTemplate<ui::Control>*>(FindControlByName(L"btn_ok"));
  if (!ok)
    return;
  SetLabelText(*ok, ok_text_, ok_is_id_);
  ok->SetFocus();
}

LRESULT OptionsBox::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // The low four bits of wparam are used by the system and must be masked off: 0xF063 & 0xFFF0
  // gives 0xF060, which is SC_CLOSE.
  if ((wparam & 0xFFF0) != SC_CLOSE)
    return WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
  // Closing from the window manager keeps the choice shown at that moment.
  handled = true;
  OnOk();
  return 0;
}

LRESULT OptionsBox::OnKeyDown(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  if (message != WM_KEYDOWN || wparam != VK_ESCAPE) {
    handled = false;
    return 0;
  }
  handled = true;
  Dismiss();
  return 0;
}

// The owner may have been destroyed first, hence the IsWindow test. The base handler runs last,
// after the members have been read.
void OptionsBox::OnFinalMessage(HWND window) {
  // Destroyed without closing (at shutdown): the owner must not stay disabled.
  if (!closing_ && owner_ && IsWindow(owner_))
    EnableWindow(owner_, TRUE);
  WindowImplBase::OnFinalMessage(window);
}

bool OptionsBox::OnClick(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  const std::wstring& name = args->Sender->GetName();
  if (name == L"btn_ok")
    OnOk();
  else if (name == L"btn_close")
    Dismiss();
  return true;
}

bool OptionsBox::OnOptionSelected(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  // The data id holds the index as text, as AddOptions wrote it. The whole string must parse: "2"
  // selects 2, while "" or "2x" leaves selected_ as it was.
  std::string id = args->Sender->GetUTF8DataID();
  int index = 0;
  auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
  if (error == std::errc() && end == id.data() + id.size())
    selected_ = index;
  return true;
}

void OptionsBox::OnOk() {
  if (closing_)
    return;
  Close(0);
  launcher_windows::PostBoxAnswer(std::move(callback_), selected_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  callback_ = nullptr;
}

void OptionsBox::Dismiss() {
  if (closing_)
    return;
  Close(0);
  callback_ = nullptr;
}

void OptionsBox::AddOptions() {
  auto* list = dynamic_cast<ui::Box*>(FindControlByName(L"option_vlist"));
  if (!list)
    return;
  for (size_t i = 0; i < options_.size(); ++i) {
    auto* option = new ui::OptionTemplate<ui::Control>;
    option->ApplyClass(L"btn_radio");
    option->SetGroup(group_);
    SetLabelText(*option, options_[i], options_are_ids_);
    // A refused option does not belong to the list and is deleted here; the options after it are
    // not added.
    if (!list->AddAt(option, static_cast<int>(i))) {
      delete option;
      return;
    }
    // Selected before the handler below is attached, so the initial choice does not pass through
    // OnOptionSelected.
    if (static_cast<int>(i) == selected_)
      option->Selected(true, false);
    option->SetUTF8DataID(std::to_string(i));
    option->AttachEvent(ui::kEventSelect, ToWeakCallback([this](ui::EventArgs* args) {
                          return OnOptionSelected(args);
                        }));
  }
}
