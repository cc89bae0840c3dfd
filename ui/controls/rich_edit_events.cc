/*
 * Routes the framework's events into the text engine. Mouse, character and key events become
 * window messages sent through TxSendMessage, while the cursor, input method and focus have
 * handlers of their own. A digits-only edit filters typed characters in OnChar and pasted text in
 * OnKeyDown, which swaps the clipboard's text around the key message. Events for a disabled edit
 * go to the parent instead.
 */
#include <algorithm>

#include "base/message_loop.h"
#include "platform/win32/cursor_api.h"
#include "platform/win32/imm_api.h"
#include "platform/win32/input_api.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/rich_edit_clipboard.h"
#include "ui/controls/txt_win_host.h"
#include "ui/core/on_screen_keyboard_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

bool IsMouseEventType(EventType type) {
  return type >= kEventMouseFirst && type <= kEventMouseLast;
}

bool IsHeld(short state) {
  // The key functions report a held key in the top bit, which makes the short negative; the toggle
  // bit at the bottom is ignored.
  return state < 0;
}

LPARAM PointParam(POINT point) {
  // Each coordinate keeps its low 16 bits, x below y: (10, 20) becomes 0x0014000A, and -1 becomes
  // 0xFFFF, which reads back as -1 when taken as signed.
  auto x = static_cast<uint16_t>(point.x);
  auto y = static_cast<uint16_t>(point.y);
  return static_cast<LPARAM>(static_cast<DWORD>(x) | (static_cast<DWORD>(y) << 16));
}

// Puts the text the clipboard held before a digits-only paste back.
void RestoreClipboardTask(const std::wstring& text) {
  SetClipboardUnicodeText(text);
}

// After the paste: from the thread's task loop, or at once where there is none (the engine
// pasted synchronously).
void RestoreClipboardLater(const std::wstring& text) {
  if (tbase::MessageLoop* loop = tbase::MessageLoop::Current()) {
    // The task holds its own copy of the text, since the caller's string is gone by the time it
    // runs.
    loop->PostTask([text] { RestoreClipboardTask(text); });
    return;
  }
  RestoreClipboardTask(text);
}

}  // namespace

bool RichEdit::HandleEvent(EventArgs& args) {
  // With the mouse disabled only mouse events are passed on, so keys and focus still work; a
  // disabled edit passes on everything.
  if ((!IsMouseEnabled() && IsMouseEventType(args.Type)) || !IsEnabled()) {
    if (parent_)
      parent_->DispatchEvent(args);
    else
      Control::HandleEvent(args);
    return true;
  }
  switch (args.Type) {
    case kEventSetCursor:
      OnSetCursor(args);
      return true;
    case kEventChar:
      OnChar(args);
      return true;
    case kEventKeyDown:
      OnKeyDown(args);
      return true;
    case kEventMouseMove:
      SendMouseMessage(WM_MOUSEMOVE, args);
      return true;
    case kEventScrollWheel:
      // The wheel is swallowed while Ctrl is held, so the box does not scroll.
      if (IsHeld(GetAsyncKeyState(VK_CONTROL)))
        return true;
      return ScrollableBox::HandleEvent(args);
    case kEventPointerDown:
      OnScreenKeyboardManager::GetInstance().ShowOSK(true);
      [[fallthrough]];
    case kEventButtonDown:
      SendMouseMessage(WM_LBUTTONDOWN, args);
      return true;
    case kEventButtonUp:
    case kEventPointerUp:
      SendMouseMessage(WM_LBUTTONUP, args);
      return true;
    case kEventInternalDoubleClick:
      // A read-only edit selects its whole text, the range 0 to -1, instead of the word under the
      // pointer.
      if (read_only_) {
        CHARRANGE all = {0, -1};
        TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all), nullptr);
      } else {
        SendMouseMessage(WM_LBUTTONDBLCLK, args);
      }
      return true;
    case kEventRButtonDown:
      SendMouseMessage(WM_RBUTTONDOWN, args);
      return true;
    case kEventRButtonUp:
      SendMouseMessage(WM_RBUTTONUP, args);
      return true;
    case kEventImeStartComposition:
      OnImeStartComposition();
      return true;
    case kEventImeEndComposition:
      composing_ = false;
      return true;
    case kEventInternalSetFocus:
      OnSetFocus();
      return true;
    case kEventInternalKillFocus:
      OnKillFocus();
      return true;
    default:
      return ScrollableBox::HandleEvent(args);
  }
}

void RichEdit::SendMouseMessage(UINT message, const EventArgs& args) {
  SIZE offset = GetScrollOffset();
  // The scroll offset is added before the engine sees the point: y 30 with an offset of 100 is
  // sent as 130. OnSetCursor does the same, so cursor and clicks agree on the position.
  POINT point = {args.MousePoint.x + offset.cx, args.MousePoint.y + offset.cy};
  TxSendMessage(message, args.WParam, PointParam(point), nullptr);
}

void RichEdit::OnSetCursor(const EventArgs& args) {
  SIZE offset = GetScrollOffset();
  POINT point = {args.MousePoint.x + offset.cx, args.MousePoint.y + offset.cy};
  if (!host_ || !IsPointInside(host_->GetClientRect(), point)) {
    SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
    return;
  }
  RECT client = host_->GetClientRect();
  bool active = host_->HasHostFlag(CTxtWinHost::kFlagInPlaceActive);
  // The client rectangle is passed only while the engine is not active in place; once active it
  // takes the rectangle from its host.
  host_->GetTextServices()->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, GetWindowDC(),
                                          nullptr, active ? nullptr : &client, point.x, point.y);
}

void RichEdit::OnChar(EventArgs& args) {
  // While Tab is held in an edit that does not want it, the character is replaced by a tab event.
  if (IsHeld(GetKeyState(VK_TAB)) && !want_tab_) {
    RaiseEvent(kEventTab);
    return;
  }
  bool digit = args.WParam >= L'0' && args.WParam <= L'9';
  if (digits_only_ && !digit)
    return;
  TxSendMessage(WM_CHAR, args.WParam, args.LParam, nullptr);
}

void RichEdit::OnKeyDown(EventArgs& args) {
  if (args.WParam == VK_RETURN && HandleReturnKey())
    return;
  bool paste = digits_only_ && args.WParam == 'V' && IsHeld(GetKeyState(VK_CONTROL));
  std::wstring before;
  bool swapped = paste && ReadClipboardText(before);
  // A clipboard text without digits drops the key before anything was replaced, so there is
  // nothing to restore.
  if (swapped && !PutDigitsOnClipboard(before))
    return;
  // The swap must surround this call, because the engine reads the clipboard while handling the
  // key: "a1b2" is pasted as "12", and "a1b2" is put back afterwards.
  TxSendMessage(WM_KEYDOWN, args.WParam, args.LParam, nullptr);
  if (swapped)
    RestoreClipboardLater(before);
}

bool RichEdit::PutDigitsOnClipboard(const std::wstring& text) {
  std::wstring digits = KeepDigits(text);
  if (digits.empty())
    return false;
  SetClipboardUnicodeText(digits);
  return true;
}

bool RichEdit::HandleReturnKey() {
  // Shift+Return goes to the text even when the return event is wanted.
  if (!want_return_message_ || IsHeld(GetAsyncKeyState(VK_SHIFT)))
    return false;
  // Ctrl must match the setting exactly: if it is required, plain Return reaches the text, and if
  // not, Ctrl+Return does.
  if (IsHeld(GetAsyncKeyState(VK_CONTROL)) != return_message_wants_ctrl_)
    return false;
  RaiseEvent(kEventReturn);
  return true;
}

void RichEdit::RaiseEvent(EventType type) {
  if (window_)
    SendEvent(type);
}

void RichEdit::OnImeStartComposition() {
  HWND hwnd = window_ ? window_->GetHWND() : nullptr;
  HIMC context = hwnd ? ImmGetContext(hwnd) : nullptr;
  if (!context)
    return;
  SIZE scroll = GetScrollPos();
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  // The scroll position is taken off to get window coordinates, with 1 as the lowest value: a
  // caret at 50 scrolled by 60 gives 1, not -10.
  form.ptCurrentPos.x = std::max<LONG>(caret_position_.x - scroll.cx, 1);
  form.ptCurrentPos.y = std::max<LONG>(caret_position_.y - scroll.cy, 1);
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(hwnd, context);
  // Reached only with an input context, so composing_ stays as it was when there is none.
  composing_ = true;
}

void RichEdit::OnSetFocus() {
  if (host_) {
    // Activation comes before the focus message, and the caret is shown only after the engine
    // knows it has the focus.
    ActivateInPlace();
    TxSendMessage(WM_SETFOCUS, 0, 0, nullptr);
    ShowCaret(true);
  }
  focused_ = true;
  Invalidate();
}

void RichEdit::OnKillFocus() {
  if (host_) {
    ActivateInPlace();
    TxSendMessage(WM_KILLFOCUS, 0, 0, nullptr);
    // The phase is cleared and the blink cancelled together, so that a pending blink cannot bring
    // the caret back after the focus has gone.
    caret_phase_ = false;
    caret_blink_.Cancel();
    Invalidate();
  }
  focused_ = false;
  if (read_only_ && IsEnabled()) {
    // A start of -1 removes the selection, so the select-all of a double click does not outlast
    // the focus.
    CHARRANGE none = {-1, 0};
    TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none), nullptr);
  }
  Invalidate();
  OnScreenKeyboardManager::GetInstance().ShowOSK(false);
}

}  // namespace ui
