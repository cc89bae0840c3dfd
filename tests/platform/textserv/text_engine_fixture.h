/*
 * Gives a test one live engine at a time, made against host_ and released in TearDown. The message
 * helpers go through Send, which returns the message's own result and keeps the HRESULT in
 * last_result_. What the engine asks of its host, such as caret, capture and focus, is read from
 * host_ afterwards. Shift and Control are not in the messages: Press and MouseDown record them as
 * held around the send and let them go again. A test that changes host_ and needs an engine built
 * from it calls CreateEngine again.
 */
#pragma once

// An engine on a FakeTextHost that draws into a 240 x 50 DIB, with DejaVu Sans at 16 pixels,
// and helpers that speak the host's messages.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/textserv/rich_edit_messages.h"
#include "platform/textserv/text_services.h"
#include "platform/win32/clipboard_api.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_params.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/platform/textserv/fake_text_host.h"

class TextEngineTest : public ::testing::Test {
 protected:
  enum Modifiers { kNone = 0, kShift = 1, kControl = 2 };

  void SetUp() override {
    // A failed assertion here ends SetUp with engine_ still null, and TearDown runs all the same,
    // which is why it checks the pointer.
    ASSERT_TRUE(test_fonts::UseTestFonts());
    host_.dc = dib_.dc();
    CreateEngine();
  }

  void TearDown() override {
    RecordKey(VK_SHIFT, false);
    RecordKey(VK_CONTROL, false);
    if (engine_)
      engine_->Release();
  }

  // A new engine for the host as it is now.
  void CreateEngine() {
    if (engine_)
      engine_->Release();
    // Cleared before the assertions below, which may return early, so that TearDown cannot release
    // the old engine a second time.
    engine_ = nullptr;
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, CreateTextServices(nullptr, &host_, &unknown));
    ASSERT_EQ(S_OK, unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&engine_)));
    // QueryInterface added a reference of its own, so engine_ now holds the only one left.
    unknown->Release();
  }

  LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    // A message that is refused or sets no result gives 0 here; last_result_ tells that apart from
    // a real answer of 0.
    LRESULT result = 0;
    last_result_ = engine_->TxSendMessage(message, wparam, lparam, &result);
    return result;
  }

  void WatchChanges() { Send(EM_SETEVENTMASK, 0, ENM_CHANGE); }
  void Focus() { Send(WM_SETFOCUS); }
  void SetText(const std::wstring& text) {
    Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void Type(const std::wstring& text) {
    // One WM_CHAR for each wchar_t, with no key-down before it.
    for (wchar_t character : text)
      Send(WM_CHAR, static_cast<WPARAM>(character));
  }
  void Press(int virtual_key, int modifiers = kNone) {
    RecordKey(VK_SHIFT, modifiers & kShift);
    RecordKey(VK_CONTROL, modifiers & kControl);
    Send(WM_KEYDOWN, static_cast<WPARAM>(virtual_key));
    RecordKey(VK_SHIFT, false);
    RecordKey(VK_CONTROL, false);
  }
  void Select(LONG start, LONG end) {
    // An end of -1 means the end of the text.
    CHARRANGE range{start, end};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
  void SetBits(DWORD bits) {
    // The host is changed before the engine is told, so both hold the same bits when the notice
    // arrives.
    host_.property_bits = bits;
    engine_->OnTxPropertyBitsChange(0xFFFFFFFF, bits);
  }

  std::wstring Text() {
    // WM_GETTEXT takes a size that includes the zero and returns a count without it: "abc" is read
    // into four units and cut to three.
    std::wstring text(Send(WM_GETTEXTLENGTH) + 1, L'\0');
    text.resize(Send(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    return text;
  }
  // (anchor or start, end) as EM_EXGETSEL gives them.
  std::pair<LONG, LONG> Selection() {
    // The engine has no position -2, so a message that filled in nothing shows in the result.
    CHARRANGE range{-2, -2};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return {range.cpMin, range.cpMax};
  }

  // The caret's client x at a position, as the engine reports it while focused.
  int CaretXAt(LONG position) {
    // The caret is reported only with the focus, so it is taken first. The engine stays focused
    // with its caret at this position afterwards, and callers must set up their own selection
    // later.
    Focus();
    Select(position, position);
    return host_.caret.x;
  }
  void MouseDown(int x, int modifiers = kNone) {
    RecordKey(VK_SHIFT, modifiers & kShift);
    // Eight pixels below the top lies within the first line.
    Send(WM_LBUTTONDOWN, 0, PackWords(x, host_.client.top + 8));
    RecordKey(VK_SHIFT, false);
  }
  void MouseMove(int x) { Send(WM_MOUSEMOVE, 0, PackWords(x, host_.client.top + 8)); }
  void MouseUp(int x) { Send(WM_LBUTTONUP, 0, PackWords(x, host_.client.top + 8)); }

  static void SetClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData takes over the block when it succeeds, so it is not freed here. The size
    // counts the ending zero, up to which Clipboard() reads.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    EXPECT_NE(nullptr, SetClipboardData(CF_UNICODETEXT, block));
    CloseClipboard();
  }
  static std::wstring Clipboard() {
    // The marker keeps a clipboard that would not open apart from one that holds no text.
    if (!OpenClipboard(nullptr))
      return L"<closed>";
    std::wstring text;
    // The text is copied while the clipboard is open; the block stays the clipboard's own.
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT))
      text = static_cast<const wchar_t*>(GlobalLock(block));
    CloseClipboard();
    return text;
  }

  HRESULT Draw(const RECT& bounds, RECT* update = nullptr) {
    return engine_->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dib_.dc(), nullptr, &bounds,
                           nullptr, update, nullptr, 0, TXTVIEW_ACTIVE);
  }
  SIZE NaturalSize() {
    LONG width = 0;
    LONG height = 0;
    SIZEL extent{-1, -1};
    EXPECT_EQ(S_OK, engine_->TxGetNaturalSize(DVASPECT_CONTENT, dib_.dc(), nullptr, nullptr,
                                              TXTNS_FITTOCONTENT, &extent, &width, &height));
    return SIZE{width, height};
  }

  // The DIB is declared before the host that holds its DC, so it is destroyed after it. TearDown
  // releases the engine before either goes.
  TestDib dib_{240, 50};
  FakeTextHost host_;
  ITextServices* engine_ = nullptr;
  HRESULT last_result_ = S_OK;
};
