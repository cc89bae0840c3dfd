/*
 * Feeds characters, keys and messages to the engine and checks the resulting text, caret and
 * notifications. Characters are typed one at a time, so each one meets the filters and the length
 * limit with the line as the previous one left it. Other tests look at how the host takes part:
 * its property bits and limit restrict typing, and it hears of a change after the line has it,
 * even if its handler sets another text.
 */
#include "tests/platform/textserv/text_engine_fixture.h"

namespace {

using EditingTest = TextEngineTest;

TEST_F(EditingTest, TypingInsertsAtTheCaretAndReplacesTheSelection) {
  Type(L"hello");
  EXPECT_EQ(L"hello", Text());
  Select(1, 4);
  // "E" replaces "ell" and leaves a caret behind it, so "Y" is simply inserted there.
  Type(L"EY");
  EXPECT_EQ(L"hEYo", Text());
  EXPECT_EQ(std::make_pair(3, 3), Selection());
}

TEST_F(EditingTest, BackspaceAndDeleteRemoveOneCharacterOrTheSelection) {
  SetText(L"abcdef");
  Select(3, 3);
  Type(L"\b");
  EXPECT_EQ(L"abdef", Text());
  Press(VK_DELETE);
  EXPECT_EQ(L"abef", Text());
  Select(1, 3);
  Press(VK_DELETE);
  EXPECT_EQ(L"af", Text());
  Select(0, 2);
  Type(L"\b");
  EXPECT_EQ(L"", Text());
  // On an empty line both keys do nothing.
  Type(L"\b");
  Press(VK_DELETE);
  EXPECT_EQ(L"", Text());
}

TEST_F(EditingTest, ControlCharactersAreNotTyped) {
  // Line breaks are dropped rather than ending the line, so "d" still follows "c".
  Type(std::wstring(L"a\tb\rc\nd\x1B") + wchar_t{0x7F} + wchar_t{0x01});
  EXPECT_EQ(L"abcd", Text());
}

// Input delivers a character beyond the basic plane as two UTF-16 units.
TEST_F(EditingTest, ASurrogatePairTypesOneCharacter) {
  Type(L"a");
  // The first half has to be kept until the second arrives: 0xD83D and 0xDE00 together make
  // 0x1F600, a single wchar_t here.
  Send(WM_CHAR, 0xD83D);
  Send(WM_CHAR, 0xDE00);
  Send(WM_CHAR, 0xDE00);  // a lone half enters nothing
  EXPECT_EQ(std::wstring(L"a") + wchar_t{0x1F600}, Text());
}

TEST_F(EditingTest, ReadOnlyTakesNoTypingButStaysSettable) {
  SetBits(TXTBIT_READONLY);
  SetText(L"fixed");
  Select(0, -1);
  Type(L"x\b");
  Press(VK_DELETE);
  Send(WM_CLEAR);
  EXPECT_EQ(L"fixed", Text());
  std::wstring replacement = L"new";
  // Read-only holds back the user's editing, not a replacement sent by the program.
  Send(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(replacement.c_str()));
  EXPECT_EQ(L"new", Text());
}

// Backspace is editing, not entry: it still takes back a digit.
TEST_F(EditingTest, DigitsOnlyTypesOnlyDigits) {
  SetBits(TXTBIT_DIGITSONLY);
  // "1", "2" and "3" get in, the backspace removes "3", and "4" follows: "124".
  Type(L"1a2 -3.\b4");
  EXPECT_EQ(L"124", Text());
}

TEST_F(EditingTest, TypingStopsAtTheMaximumLength) {
  host_.max_length = 4;
  engine_->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
  Type(L"abcdef");
  EXPECT_EQ(L"abcd", Text());
  // A selection makes room for what replaces it.
  Select(1, 2);
  // "X" takes the place of "b" and fills the line to 4 again, so "Y" is refused.
  Type(L"XY");
  EXPECT_EQ(L"aXcd", Text());
  // The edit's own limit overrides the host's until the host's changes again.
  Send(EM_LIMITTEXT, 6);
  Type(L"12345");
  EXPECT_EQ(L"aX12cd", Text());
  // The host's limit is still 4, but announcing it again is enough to end the override. The six
  // characters already there stay; only new ones are refused.
  engine_->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
  Select(0, 0);
  Type(L"z");
  EXPECT_EQ(L"aX12cd", Text());
}

TEST_F(EditingTest, ChangeIsNotifiedOnlyWhenTheTextReallyChanges) {
  Type(L"a");
  EXPECT_EQ(0, host_.ChangeCount()) << "the mask starts empty";
  WatchChanges();
  struct Step {
    const char* what;
    std::function<void()> act;
    int changes;
  };
  // The steps run in order on one line, each starting from the text and caret the last one left:
  // deleting at the start turns "xyz" into "yz", which the next step sets again without a change.
  Step steps[] = {
      {"typing", [&] { Type(L"b"); }, 1},
      {"the same text set again", [&] { SetText(L"ab"); }, 0},
      {"another text", [&] { SetText(L"xyz"); }, 1},
      {"a character typed over the same",
       [&] {
         Select(0, 1);
         Type(L"x");
       },
       0},
      {"caret moves",
       [&] {
         Press(VK_END);
         Press(VK_LEFT, kShift);
       },
       0},
      {"backspace at the start",
       [&] {
         Select(0, 0);
         Type(L"\b");
       },
       0},
      {"typing beyond the limit",
       [&] {
         Send(EM_LIMITTEXT, 3);
         Type(L"q");
         Send(EM_LIMITTEXT, 0);
       },
       0},
      {"deleting", [&] { Press(VK_DELETE); }, 1},
      {"the initial text", [&] { engine_->TxSetText(L"yz"); }, 0},
      {"a new text through TxSetText", [&] { engine_->TxSetText(L"other"); }, 1},
  };
  for (const Step& step : steps) {
    int before = host_.ChangeCount();
    step.act();
    EXPECT_EQ(step.changes, host_.ChangeCount() - before) << step.what;
  }
  // The message returns the mask it replaces, the one that let changes through.
  EXPECT_EQ(1, Send(EM_SETEVENTMASK, 0, ENM_NONE));
  Press(VK_END);
  Type(L"s");
  EXPECT_EQ(L"others", Text());
}

// The host's handler of the change reads the new text, and may change it again.
TEST_F(EditingTest, TheHostHearsOfAChangeOnceTheLineHoldsIt) {
  WatchChanges();
  std::vector<std::wstring> seen;
  host_.on_notify = [&](DWORD) {
    seen.push_back(Text());
    // Setting the text here notifies again from inside the handler. The test for "ab" stops that
    // second call from going on, and "ab" is recorded before "reset" because it was seen first.
    if (Text() == L"ab")
      SetText(L"reset");
  };
  Type(L"ab");
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"ab", L"reset"}), seen);
  EXPECT_EQ(L"reset", Text());
  Type(L"!");
  EXPECT_EQ(L"!reset", Text()) << "the caret went to the start with the new text";
}

TEST_F(EditingTest, ASetTextKeepsOnlyTheFirstLine) {
  SetText(L"first\r\nsecond");
  EXPECT_EQ(L"first", Text());
  EXPECT_EQ(std::make_pair(0, 0), Selection());
}

TEST_F(EditingTest, VisibleChangesInvalidate) {
  int before = host_.invalidations;
  Type(L"a");
  // How often one change invalidates is left open; it must do so at least once.
  EXPECT_GT(host_.invalidations, before);
  before = host_.invalidations;
  Send(EM_GETSEL);
  Send(WM_GETTEXTLENGTH);
  EXPECT_EQ(before, host_.invalidations) << "queries change nothing";
}

}  // namespace
