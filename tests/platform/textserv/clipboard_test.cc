/*
 * Drives copy, cut and paste through their key combinations and window messages, then compares the
 * line, the selection and the clipboard. Each case puts known text on the clipboard or in the line
 * first, so a command that did nothing cannot pass on what an earlier round left. The later tests
 * cover what must hold a command back: length limits, property bits, password mode and a clipboard
 * that another thread has open.
 */
#include "tests/platform/textserv/text_engine_fixture.h"

#include <future>
#include <thread>

namespace {

using ClipboardTest = TextEngineTest;

TEST_F(ClipboardTest, EveryCopyKeyCopiesTheSelection) {
  SetText(L"one two");
  struct Case {
    int key;
    int modifiers;
  };
  for (Case copy : {Case{'C', kControl}, Case{VK_INSERT, kControl}, Case{0, kNone}}) {
    SetClipboard(L"before");
    Select(4, 7);
    // A key of 0 stands for the window message, which must act just like the keys.
    if (copy.key)
      Press(copy.key, copy.modifiers);
    else
      Send(WM_COPY);
    EXPECT_EQ(L"two", Clipboard()) << copy.key;
    EXPECT_EQ(L"one two", Text());
  }
  SetClipboard(L"kept");
  Select(2, 2);
  Press('C', kControl);
  EXPECT_EQ(L"kept", Clipboard()) << "nothing selected, nothing copied";
}

TEST_F(ClipboardTest, EveryCutKeyMovesTheSelectionToTheClipboard) {
  struct Case {
    int key;
    int modifiers;
  };
  for (Case cut : {Case{'X', kControl}, Case{VK_DELETE, kShift}, Case{0, kNone}}) {
    SetText(L"one two");
    Select(0, 4);
    if (cut.key)
      Press(cut.key, cut.modifiers);
    else
      Send(WM_CUT);
    EXPECT_EQ(L"one ", Clipboard()) << cut.key;
    EXPECT_EQ(L"two", Text()) << cut.key;
  }
}

TEST_F(ClipboardTest, EveryPasteKeyReplacesTheSelection) {
  struct Case {
    int key;
    int modifiers;
  };
  for (Case paste : {Case{'V', kControl}, Case{VK_INSERT, kShift}, Case{0, kNone}}) {
    SetText(L"one two");
    SetClipboard(L"2");
    Select(4, 7);
    if (paste.key)
      Press(paste.key, paste.modifiers);
    else
      Send(WM_PASTE);
    EXPECT_EQ(L"one 2", Text()) << paste.key;
    // The caret ends after the pasted text, at 4 + 1, with nothing selected.
    EXPECT_EQ(std::make_pair(5, 5), Selection());
  }
}

TEST_F(ClipboardTest, PasteTakesWhatTheLineCanHold) {
  struct Case {
    const char* what;
    std::wstring clipboard;
    DWORD bits;
    DWORD limit;
    std::wstring expected;
  };
  // Each pastes over "b" in "abc".
  const Case cases[] = {
      {"plain", L"XY", 0, 100, L"aXYc"},
      {"the first line only", L"first\r\nsecond", 0, 100, L"afirstc"},
      {"a leading line break", L"\nsecond", 0, 100, L"abc"},
      {"control characters dropped", L"x\ty\x1Bz", 0, 100, L"axyzc"},
      {"cut to the room left", L"123456", 0, 5, L"a123c"},
      {"digits only", L"a1b2 c3", TXTBIT_DIGITSONLY, 100, L"a123c"},
      {"digits cut to the room", L"9x8x7x6", TXTBIT_DIGITSONLY, 4, L"a98c"},
      {"no digits inserts nothing", L"abc", TXTBIT_DIGITSONLY, 100, L"abc"},
      {"no room inserts nothing", L"XY", 0, 2, L"abc"},
      {"read only", L"XY", TXTBIT_READONLY, 100, L"abc"},
  };
  for (const Case& test : cases) {
    SetBits(test.bits & ~TXTBIT_READONLY);
    SetText(L"abc");
    SetBits(test.bits);
    host_.max_length = test.limit;
    // The engine is told to take up the host's new limit; this comes after the text is set, so
    // only the paste meets it.
    engine_->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    WatchChanges();
    SetClipboard(test.clipboard);
    // Selecting "b" leaves two characters that count against the limit: with a limit of 5 there is
    // room for 3, so "123456" becomes "123". Filtering comes before cutting: "9x8x7x6" with room
    // for 2 gives "98", not "9".
    Select(1, 2);
    int changes = host_.ChangeCount();
    Press('V', kControl);
    EXPECT_EQ(test.expected, Text()) << test.what;
    // A paste that inserts nothing must keep the selected "b" and send no change notification.
    EXPECT_EQ(test.expected == L"abc" ? 0 : 1, host_.ChangeCount() - changes) << test.what;
  }
}

TEST_F(ClipboardTest, AHugeClipboardTextIsCutToTheLimit) {
  host_.max_length = 10;
  engine_->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
  SetText(L"abc");
  Select(3, 3);
  // About four million characters are offered, but 10 - 3 leaves room for 7.
  SetClipboard(std::wstring(4 << 20, L'x'));
  Press('V', kControl);
  EXPECT_EQ(L"abcxxxxxxx", Text());
}

TEST_F(ClipboardTest, APasswordIsNeitherCopiedNorCut) {
  SetBits(TXTBIT_USEPASSWORD);
  SetText(L"secret");
  // An end of -1 selects to the end of the text.
  Select(0, -1);
  SetClipboard(L"before");
  Press('C', kControl);
  Press('X', kControl);
  Send(WM_CUT);
  EXPECT_EQ(L"before", Clipboard());
  EXPECT_EQ(L"secret", Text());
}

TEST_F(ClipboardTest, NothingIsCutWhileTheClipboardIsBusyElsewhere) {
  SetText(L"keep me");
  Select(0, 4);
  std::promise<void> opened;
  std::promise<void> done;
  std::thread holder([&] {
    OpenClipboard(nullptr);
    opened.set_value();
    done.get_future().wait();
    CloseClipboard();
  });
  // The cut must not start until the other thread holds the clipboard, and that thread keeps it
  // until done is set. Setting done before the join matters, as the holder would otherwise never
  // finish.
  opened.get_future().wait();
  Press('X', kControl);
  done.set_value();
  holder.join();
  EXPECT_EQ(L"keep me", Text()) << "the selection is not lost";
}

}  // namespace
