/*
 * Checks what the engine answers when it is asked for text, lengths, interfaces, the cursor and
 * its size, and how it turns down what it cannot serve. Buffers start filled with '?', so a test
 * sees both what was copied and where copying stopped. Refusals are read from last_result_:
 * E_INVALIDARG for a bad argument, S_FALSE for a message the engine leaves to others.
 */
#include "tests/platform/textserv/text_engine_fixture.h"

namespace {

using TextQueriesTest = TextEngineTest;

TEST_F(TextQueriesTest, GetTextExStaysTerminatedInsideItsBuffer) {
  SetText(L"abcdef");
  struct Case {
    DWORD bytes;
    std::wstring expected;
  };
  // The size is in bytes and includes the ending zero. With a wchar_t of 4 bytes, the third case
  // has 14 bytes, which hold three whole units: "ab" and the zero, with two bytes left unused.
  const Case cases[] = {
      {0, L"?"},  // no room even for the zero: nothing written
      {sizeof(wchar_t), L""},
      {3 * sizeof(wchar_t) + 2, L"ab"},
      {7 * sizeof(wchar_t), L"abcdef"},
      {64 * sizeof(wchar_t), L"abcdef"},
  };
  for (const Case& test : cases) {
    // One unit longer than the largest size below, so that the unit after the end, buffer[64], can
    // still be checked.
    std::vector<wchar_t> buffer(65, L'?');
    GETTEXTEX request{test.bytes, GT_DEFAULT, kWideTextCodePage, nullptr, nullptr};
    LRESULT copied = Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                          reinterpret_cast<LPARAM>(buffer.data()));
    // With a size of 0 no zero is written, so the buffer cannot be read as a string and only its
    // first unit is compared.
    std::wstring got = test.bytes ? std::wstring(buffer.data()) : std::wstring(1, buffer[0]);
    EXPECT_EQ(test.expected, got) << test.bytes;
    EXPECT_EQ(test.bytes ? static_cast<LRESULT>(got.size()) : 0, copied) << test.bytes;
    EXPECT_EQ(L'?', buffer[test.bytes / sizeof(wchar_t)]) << test.bytes << ": nothing past cb";
  }
  GETTEXTLENGTHEX length{GTL_DEFAULT, kWideTextCodePage};
  // The length is in characters and leaves out the zero, unlike the size in the request above.
  EXPECT_EQ(6, Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)));
}

TEST_F(TextQueriesTest, GetTextAndSelectedTextCopyWithAZero) {
  SetText(L"hello world");
  wchar_t buffer[6] = {L'?', L'?', L'?', L'?', L'?', L'?'};
  // Six units take five characters and the zero, so "hello world" is cut to "hello".
  EXPECT_EQ(5, Send(WM_GETTEXT, 6, reinterpret_cast<LPARAM>(buffer)));
  EXPECT_EQ(std::wstring(L"hello"), buffer);
  Select(6, 11);
  // EM_GETSELTEXT is given no size: the caller's buffer must hold the selection and a zero, here
  // exactly 5 + 1 units.
  EXPECT_EQ(5, Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer)));
  EXPECT_EQ(std::wstring(L"world"), buffer);
}

TEST_F(TextQueriesTest, BadArgumentsAreRefusedAndUnknownMessagesNotTaken) {
  struct Case {
    UINT message;
    WPARAM wparam;
    HRESULT expected;
  };
  // This request has a size and a buffer; what gets it refused is its code page 0 in place of the
  // wide one.
  GETTEXTEX ansi{16, GT_DEFAULT, 0, nullptr, nullptr};
  wchar_t buffer[8] = {};
  const Case cases[] = {
      {EM_EXGETSEL, 0, E_INVALIDARG},
      {EM_EXSETSEL, 0, E_INVALIDARG},
      {EM_REPLACESEL, 0, E_INVALIDARG},
      {EM_GETSELTEXT, 0, E_INVALIDARG},
      {EM_GETTEXTEX, 0, E_INVALIDARG},
      {EM_GETTEXTEX, reinterpret_cast<WPARAM>(&ansi), E_INVALIDARG},
      {EM_GETTEXTLENGTHEX, 0, E_INVALIDARG},
      {WM_RBUTTONDOWN, 0, S_FALSE},
      {WM_KEYDOWN, VK_F1, S_FALSE},
      {WM_UNDO, 0, S_FALSE},
  };
  for (const Case& test : cases) {
    // Cases with a wparam of 0 pass a null lparam too, so the range, text and buffer messages meet
    // a null pointer in whichever parameter they use.
    LPARAM lparam = test.wparam ? reinterpret_cast<LPARAM>(buffer) : 0;
    Send(test.message, test.wparam, lparam);
    EXPECT_EQ(test.expected, last_result_) << test.message;
  }
  // These are taken with S_OK even though both parameters are 0.
  for (UINT accepted : {WM_TIMER, WM_VSCROLL, WM_HSCROLL, EM_SETLANGOPTIONS}) {
    Send(accepted);
    EXPECT_EQ(S_OK, last_result_) << accepted;
  }
}

TEST_F(TextQueriesTest, CreationChecksItsArgumentsAndAnswersItsInterfaces) {
  // A pointer that is not null to begin with shows that a failed creation clears it.
  IUnknown* unknown = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(E_INVALIDARG, CreateTextServices(nullptr, nullptr, &unknown));
  EXPECT_EQ(nullptr, unknown);
  EXPECT_EQ(E_POINTER, CreateTextServices(nullptr, &host_, nullptr));
  void* object = nullptr;
  // ITextHost is the host's side of the pair, so the engine does not answer to it.
  EXPECT_EQ(E_NOINTERFACE, engine_->QueryInterface(IID_ITextHost, &object));
  EXPECT_EQ(nullptr, object);
  ASSERT_EQ(S_OK, engine_->QueryInterface(IID_IUnknown, &object));
  // Release returns the count that remains: the fixture's own reference in engine_.
  EXPECT_EQ(1u, static_cast<IUnknown*>(object)->Release());
}

TEST_F(TextQueriesTest, TheCursorIsTheIBeam) {
  EXPECT_EQ(S_OK, engine_->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, dib_.dc(), nullptr,
                                         nullptr, 20, 10));
  EXPECT_EQ(LoadCursorW(nullptr, IDC_IBEAM), host_.cursor);
}

TEST_F(TextQueriesTest, ActivationReadsTheFormatsAgain) {
  SetText(L"abc");
  LONG small = NaturalSize().cx;
  Send(EM_LIMITTEXT, 4);
  // The height is in twips, twentieths of a point, so 480 is 24 points. The engine is not told of
  // the change until the activation below.
  host_.char_format.yHeight = 480;
  EXPECT_EQ(S_OK, engine_->OnTxInPlaceActivate(nullptr));
  EXPECT_GT(NaturalSize().cx, small + 10);
  Press(VK_END);
  // The limit of 4 came by message and not from the host, so reading the formats again must not
  // reset it: after "abc" only the "d" fits.
  Type(L"de");
  EXPECT_EQ(L"abcd", Text()) << "the edit's own limit stays";
  EXPECT_EQ(S_OK, engine_->OnTxInPlaceDeactivate());
}

}  // namespace
