/*
 * Stands in for a windowless text engine, so that a host can be tested without the real one. A
 * scope resets the static knobs and installs Create as the factory; the host then gets an engine,
 * queries its interface and drives it through messages. Incoming calls are noted in public
 * vectors, while editing messages go through Replace, which changes the text and notifies the
 * host. Tests reach the living engine through the static pointer to the last one made.
 */
#pragma once

// A text engine for the rich edit's tests: notes every message and property change, keeps a
// plain text with a selection, types characters, pastes the clipboard's Unicode text on
// Ctrl+V and tells its host about changes as an engine does. Installed as the host's factory
// for the life of a FakeTextServicesScope.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/textserv/rich_edit_messages.h"
#include "platform/textserv/text_services.h"
#include "platform/win32/clipboard_api.h"
#include "platform/win32/input_api.h"
#include "ui/controls/txt_win_host.h"

namespace test {

struct SentMessage {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

class FakeTextServices final : public ITextServices {
 public:
  // Each value breaks a different step of the host's start: kNoObject fails Create, kNoInterface
  // makes QueryInterface refuse, and kRefuseText fails TxSetText. The value is read when the step
  // runs, so changing it also affects an engine that already exists.
  enum class Failure { kNone, kNoObject, kNoInterface, kRefuseText };

  // What the next engine made does; reset by each scope.
  static inline Failure next_failure = Failure::kNone;
  // The last engine made, while it lives.
  static inline FakeTextServices* last = nullptr;
  static inline SIZE natural_size = {0, 0};
  // Where the engine puts the vertical bar on WM_VSCROLL; -1 leaves it.
  static inline int vertical_scroll_answer = -1;

  // The new engine starts with one reference, which passes to the caller along with the result. On
  // failure the result stays null.
  static HRESULT Create(IUnknown*, ITextHost* host, IUnknown** result) {
    *result = nullptr;
    if (next_failure == Failure::kNoObject)
      return E_FAIL;
    *result = new FakeTextServices(host);
    return S_OK;
  }

  explicit FakeTextServices(ITextHost* host) : host_(host) { last = this; }

  HRESULT QueryInterface(const GUID& iid, void** object) override {
    *object = nullptr;
    if (next_failure == Failure::kNoInterface || !(iid == IID_ITextServices))
      return E_NOINTERFACE;
    AddRef();
    *object = static_cast<ITextServices*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    ULONG count = --references_;
    if (count == 0)
      delete this;
    return count;
  }

  HRESULT TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
    // Noted before handling, so messages the switch ignores are recorded too. Pointers in the
    // parameters are kept as plain values and may dangle once the call returns.
    messages.push_back({message, wparam, lparam});
    *result = 0;
    switch (message) {
      case WM_CHAR:
        Replace(std::wstring(1, static_cast<wchar_t>(wparam)));
        return S_OK;
      case WM_KEYDOWN:
        // GetKeyState sets the high bit while a key is down, which makes the result negative.
        if (wparam == 'V' && GetKeyState(VK_CONTROL) < 0)
          Replace(ClipboardText());
        return S_OK;
      case WM_VSCROLL:
        if (vertical_scroll_answer >= 0)
          host_->TxSetScrollPos(SB_VERT, vertical_scroll_answer, TRUE);
        return S_OK;
      case EM_EXSETSEL:
        // Stored as given, without clamping, so a range of 0 .. -1 reads back unchanged until
        // Replace resolves it.
        selection = *reinterpret_cast<CHARRANGE*>(lparam);
        return S_OK;
      case EM_EXGETSEL:
        *reinterpret_cast<CHARRANGE*>(lparam) = selection;
        return S_OK;
      case EM_REPLACESEL:
        Replace(reinterpret_cast<const wchar_t*>(lparam));
        return S_OK;
      case EM_GETTEXTLENGTHEX:
        *result = static_cast<LRESULT>(text.size());
        return S_OK;
      case EM_GETTEXTEX: {
        const auto* query = reinterpret_cast<const GETTEXTEX*>(wparam);
        // The size arrives in bytes. With two-byte characters, 20 bytes give room for 10, and at
        // most 9 are copied because one place is held back for the terminator.
        size_t room = query->cb / sizeof(wchar_t);
        size_t count = std::min(text.size(), room - 1);
        std::memcpy(reinterpret_cast<wchar_t*>(lparam), text.c_str(), count * sizeof(wchar_t));
        *result = static_cast<LRESULT>(count);
        return S_OK;
      }
      case EM_GETSELTEXT: {
        // A range of 2 .. 5 in "abcdef" gives "cde". For 0 .. -1 the length of -1 converts to the
        // largest size_t, so substr returns the whole text.
        std::wstring selected = text.substr(selection.cpMin, selection.cpMax - selection.cpMin);
        std::memcpy(reinterpret_cast<wchar_t*>(lparam), selected.c_str(),
                    selected.size() * sizeof(wchar_t));
        *result = static_cast<LRESULT>(selected.size());
        return S_OK;
      }
      case EM_SETPARAFORMAT:
        *result = 1;
        return S_OK;
      default:
        return S_OK;
    }
  }
  HRESULT TxDraw(DWORD,
                 LONG,
                 void*,
                 DVTARGETDEVICE*,
                 HDC,
                 HDC,
                 const RECTL* bounds,
                 const RECTL*,
                 RECT*,
                 ContinueDrawing,
                 DWORD,
                 LONG) override {
    draw_bounds.push_back(*bounds);
    return S_OK;
  }
  HRESULT OnTxSetCursor(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, const RECT*, INT, INT)
      override {
    return S_OK;
  }
  HRESULT OnTxInPlaceActivate(const RECT*) override {
    ++activations;
    return S_OK;
  }
  HRESULT OnTxInPlaceDeactivate() override { return S_OK; }
  HRESULT TxSetText(LPCWSTR initial) override {
    if (next_failure == Failure::kRefuseText)
      return E_FAIL;
    // A null pointer counts as empty text. The initial text is kept apart because later edits
    // change only the current one.
    initial_text = initial ? initial : L"";
    text = initial_text;
    return S_OK;
  }
  HRESULT TxGetNaturalSize(DWORD,
                           HDC,
                           HDC,
                           DVTARGETDEVICE*,
                           DWORD,
                           const SIZEL*,
                           LONG* width,
                           LONG* height) override {
    *width = natural_size.cx;
    *height = natural_size.cy;
    return S_OK;
  }
  HRESULT OnTxPropertyBitsChange(DWORD mask, DWORD bits) override {
    property_changes.emplace_back(mask, bits);
    return S_OK;
  }

  // The messages of one kind, in order.
  std::vector<SentMessage> Sent(UINT message) const {
    std::vector<SentMessage> found;
    for (const SentMessage& sent : messages) {
      if (sent.message == message)
        found.push_back(sent);
    }
    return found;
  }

  ITextHost* host() const { return host_; }

  std::vector<SentMessage> messages;
  std::vector<std::pair<DWORD, DWORD>> property_changes;
  std::vector<RECT> draw_bounds;
  std::wstring initial_text;
  std::wstring text;
  CHARRANGE selection = {0, 0};
  int activations = 0;

 protected:
  ~FakeTextServices() {
    // A newer engine may have taken the pointer over, and the end of an older one must not clear
    // it.
    if (last == this)
      last = nullptr;
  }

 private:
  static std::wstring ClipboardText() {
    std::wstring pasted;
    if (!OpenClipboard(nullptr))
      return pasted;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
      // The string is copied while the clipboard is still open, since the block belongs to the
      // clipboard; for the same reason it is unlocked but not freed.
      pasted = static_cast<const wchar_t*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return pasted;
  }

  // The selection (all of it for 0 .. -1) becomes the text; a change is told to the host.
  void Replace(const std::wstring& inserted) {
    auto size = static_cast<LONG>(text.size());
    LONG start = std::clamp<LONG>(selection.cpMin, 0, size);
    // The start is clamped first because it is the lower bound here, which keeps the end from
    // falling before it. With "hello" and a selection of 1 .. 3, inserting "X" gives "hXlo" and
    // puts the caret at 2.
    LONG end = selection.cpMax < 0 ? size : std::clamp<LONG>(selection.cpMax, start, size);
    std::wstring changed = text.substr(0, start) + inserted + text.substr(end);
    auto caret = static_cast<LONG>(start + inserted.size());
    selection = {caret, caret};
    // The caret has moved by now even if the text is the same, but an unchanged text raises no
    // EN_CHANGE.
    if (changed == text)
      return;
    text = changed;
    // Sent after the text is stored, so a host that reads it back from the notification gets the
    // new one.
    host_->TxNotify(EN_CHANGE, nullptr);
  }

  // Borrowed: no reference is taken, so the host must outlive the engine's calls to it.
  ITextHost* host_;
  ULONG references_ = 1;
};

// The fake engine stands in for the real one while the scope lives.
class FakeTextServicesScope {
 public:
  FakeTextServicesScope() {
    // The knobs return to their defaults here, so a test must set its own values after it creates
    // the scope.
    FakeTextServices::next_failure = FakeTextServices::Failure::kNone;
    FakeTextServices::natural_size = {0, 0};
    FakeTextServices::vertical_scroll_answer = -1;
    ui::CTxtWinHost::SetTextServicesFactory(FakeTextServices::Create);
  }
  ~FakeTextServicesScope() { ui::CTxtWinHost::SetTextServicesFactory(nullptr); }
  FakeTextServicesScope(const FakeTextServicesScope&) = delete;
  FakeTextServicesScope& operator=(const FakeTextServicesScope&) = delete;
};

}  // namespace test
