/*
 * Drives the text engine with window messages and checks the selection and caret that result from
 * keys, range messages, clicks, drags and scrolling. A test sets the text, acts through the
 * fixture's helpers, then reads the range back through Selection() or the caret from host_. The
 * range is reported low end first, so which end moves shows only in what the next Shift step or
 * click does to it. CaretXAt, which turns a position into an x for the mouse, itself takes the
 * focus and moves the caret, so its place among the other calls matters.
 */
#include "tests/platform/textserv/text_engine_fixture.h"

namespace {

using SelectionTest = TextEngineTest;

// A plain arrow over a selection only collapses it: 2..6 goes to 2 on Left and to 6 on Right, with
// no further step. Control+Left goes to a word start, from 5 inside "two" to 4, and from 4 on to
// 0. Control+Right from the last word goes to the end, 13. Without Control the 'A' key-down leaves
// the range alone, since characters are typed by WM_CHAR.
TEST_F(SelectionTest, KeysMoveAndExtendTheSelection) {
  struct Case {
    LONG anchor;
    LONG active;
    int key;
    int modifiers;
    std::pair<LONG, LONG> expected;
  };
  // "one two three": words start at 0, 4 and 8; the text ends at 13.
  const Case cases[] = {
      {5, 5, VK_LEFT, kNone, {4, 4}},       {5, 5, VK_RIGHT, kNone, {6, 6}},
      {0, 0, VK_LEFT, kNone, {0, 0}},       {13, 13, VK_RIGHT, kNone, {13, 13}},
      {5, 5, VK_LEFT, kShift, {4, 5}},      {2, 6, VK_LEFT, kNone, {2, 2}},
      {2, 6, VK_RIGHT, kNone, {6, 6}},      {5, 5, VK_HOME, kNone, {0, 0}},
      {5, 5, VK_HOME, kShift, {0, 5}},      {5, 5, VK_END, kNone, {13, 13}},
      {5, 5, VK_END, kShift, {5, 13}},      {5, 5, VK_LEFT, kControl, {4, 4}},
      {4, 4, VK_LEFT, kControl, {0, 0}},    {5, 5, VK_RIGHT, kControl, {8, 8}},
      {8, 8, VK_RIGHT, kControl, {13, 13}}, {0, 0, VK_RIGHT, kControl | kShift, {0, 4}},
      {6, 6, 'A', kControl, {0, 13}},       {6, 6, 'A', kNone, {6, 6}},
  };
  SetText(L"one two three");
  for (const Case& test : cases) {
    Select(test.anchor, test.active);
    Press(test.key, test.modifiers);
    EXPECT_EQ(test.expected, Selection()) << "from " << test.anchor << "," << test.active << " key "
                                          << test.key << " modifiers " << test.modifiers;
  }
}

TEST_F(SelectionTest, ShiftMovesTheActiveEndAndKeepsTheAnchor) {
  SetText(L"one two three");
  Select(5, 5);
  Press(VK_RIGHT, kShift);
  Press(VK_RIGHT, kShift);
  EXPECT_EQ(std::make_pair(5, 7), Selection());
  // The active end goes from 7 to 6, 5 and 4, past the anchor at 5, so the range is now reported
  // as 4..5 with the anchor as its high end.
  for (int step = 0; step < 3; ++step)
    Press(VK_LEFT, kShift);
  EXPECT_EQ(std::make_pair(4, 5), Selection());
  // Delete removes the selected range 4..5, the "t" of "two".
  Press(VK_DELETE);
  EXPECT_EQ(L"one wo three", Text());
}

// A letter and its combining mark are one step of the caret.
TEST_F(SelectionTest, ArrowsStepOverAWholeCluster) {
  // The string has three units, so a step by units would stop at 1, between the letter and its
  // mark.
  SetText(L"e\u0301x");
  Press(VK_RIGHT);
  EXPECT_EQ(std::make_pair(2, 2), Selection());
  Press(VK_LEFT);
  EXPECT_EQ(std::make_pair(0, 0), Selection());
}

TEST_F(SelectionTest, SetSelectionTakesMinusOneAsTheEnd) {
  SetText(L"hello");
  struct Case {
    LONG start;
    LONG end;
    std::pair<LONG, LONG> expected;
  };
  // Reversed ends are put in order, an end of -1 or past the text becomes the length 5, and a
  // start of -1 puts the caret at the end whatever the other value is.
  const Case cases[] = {
      {1, 3, {1, 3}},  {3, 1, {1, 3}},  {0, -1, {0, 5}},
      {2, 99, {2, 5}}, {-1, 0, {5, 5}}, {-1, -1, {5, 5}},
  };
  for (const Case& test : cases) {
    Select(test.start, test.end);
    EXPECT_EQ(test.expected, Selection()) << test.start << "," << test.end;
    // Starting again from 0 shows that a start of -1 really goes to 5 and does not just collapse
    // the range left by Select.
    Send(EM_SETSEL, 0, 0);
    Send(EM_SETSEL, static_cast<WPARAM>(test.start), test.end);
    // No case gives 99, so a value the engine did not write would show.
    DWORD start = 99;
    DWORD end = 99;
    LRESULT packed =
        Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(test.expected, (std::pair<LONG, LONG>(start, end))) << test.start << "," << test.end;
    EXPECT_EQ(PackWords(start, end), packed);
  }
}

TEST_F(SelectionTest, TheMousePlacesTheCaretAndDragsTheSelection) {
  SetText(L"hello world");
  // The x values are read before the first press because CaretXAt replaces the selection each
  // time.
  int x3 = CaretXAt(3);
  int x8 = CaretXAt(8);
  int x1 = CaretXAt(1);
  // CaretXAt took the focus; it is dropped here so that the press has a reason to ask for it.
  Send(WM_KILLFOCUS);
  // Two pixels right of position 3, and later two pixels left of 8, still belong to those
  // positions: a point goes to the nearest one.
  MouseDown(x3 + 2);
  EXPECT_EQ(std::make_pair(3, 3), Selection());
  EXPECT_TRUE(host_.captured);
  EXPECT_EQ(1, host_.focus_requests) << "an unfocused line asks for the focus";
  MouseMove(x8 - 2);
  EXPECT_EQ(std::make_pair(3, 8), Selection());
  MouseUp(x8);
  EXPECT_FALSE(host_.captured);
  MouseMove(x3);
  EXPECT_EQ(std::make_pair(3, 8), Selection()) << "no button, no drag";
  // The drag from 3 to 8 left the anchor at 3, so a Shift press at 1 turns the range round to
  // 1..3.
  MouseDown(x1, kShift);
  EXPECT_EQ(std::make_pair(1, 3), Selection()) << "Shift extends from the anchor";
  MouseUp(0);
  // A press left of the client area goes to position 0, and one in the empty space after the text
  // goes to its end, 11.
  MouseDown(host_.client.left - 5);
  EXPECT_EQ(std::make_pair(0, 0), Selection());
  MouseDown(host_.client.right - 1);
  EXPECT_EQ(std::make_pair(11, 11), Selection());
}

TEST_F(SelectionTest, ADoubleClickSelectsTheWord) {
  SetText(L"hello  world");
  int x9 = CaretXAt(9);
  // The words lie at 0..5 and 7..12 with two blanks between. A point just after position 9 is
  // inside "world", and the selection takes no blank with it.
  Send(WM_LBUTTONDBLCLK, 0, PackWords(x9 + 1, host_.client.top + 8));
  EXPECT_EQ(std::make_pair(7, 12), Selection());
  Send(WM_LBUTTONDBLCLK, 0, PackWords(CaretXAt(1), host_.client.top + 8));
  EXPECT_EQ(std::make_pair(0, 5), Selection());
  // One pixel left of position 6 is on the first blank; the whole run of blanks, 5..7, is taken.
  Send(WM_LBUTTONDBLCLK, 0, PackWords(CaretXAt(6) - 1, host_.client.top + 8));
  EXPECT_EQ(std::make_pair(5, 7), Selection()) << "between words: the blanks";
}

// Pango counts bytes of UTF-8; the line counts characters of one to four bytes.
TEST_F(SelectionTest, ClicksFindEveryPositionOfTextBeyondAscii) {
  // The first three texts hold characters of two, three and four bytes in UTF-8, and the last is
  // written from right to left.
  for (const wchar_t* text : {L"h\u00e9llo w\u00f6rld", L"a\u4e2d\u6587b", L"x\U0001F600y",
                              L"\u0633\u0644\u0627\u0645"}) {
    SetText(text);
    LONG length = static_cast<LONG>(std::wcslen(text));
    for (LONG position = 0; position <= length; ++position) {
      int x = CaretXAt(position);
      // CaretXAt has left the caret at the expected position, so it is moved away first; otherwise
      // a click that did nothing would pass.
      Select(0, 0);
      MouseDown(x);
      MouseUp(x);
      EXPECT_EQ(std::make_pair(position, position), Selection()) << position;
    }
  }
}

TEST_F(SelectionTest, TheCaretIsReportedWhileFocused) {
  SetText(L"abc");
  Select(3, 3);
  EXPECT_EQ(0, host_.caret_reports) << "no caret without the focus";
  Focus();
  EXPECT_TRUE(host_.caret_visible);
  EXPECT_EQ(1, host_.caret_size.cx);
  EXPECT_GT(host_.caret_size.cy, 14);
  EXPECT_EQ(host_.client.top, host_.caret.y);
  // The caret is after "abc" here, so Home must bring it to a smaller x, the left edge.
  int end_x = host_.caret.x;
  Press(VK_HOME);
  EXPECT_EQ(host_.client.left, host_.caret.x);
  EXPECT_LT(host_.caret.x, end_x);
  // Shift+End selects 0..3 and hides the caret; End alone collapses the range and shows it again.
  Press(VK_END, kShift);
  EXPECT_FALSE(host_.caret_visible) << "hidden over a selection";
  Press(VK_END);
  EXPECT_TRUE(host_.caret_visible);
  Send(WM_KILLFOCUS);
  EXPECT_FALSE(host_.caret_visible);
}

TEST_F(SelectionTest, TheCaretStaysInsideWhenTheTextIsWider) {
  Focus();
  Type(std::wstring(60, L'w'));
  EXPECT_GE(host_.caret.x, host_.client.left);
  EXPECT_LT(host_.caret.x, host_.client.right);
  // The view has scrolled just far enough to keep the caret within ten pixels of the right edge.
  EXPECT_GT(host_.caret.x, host_.client.right - 10);
  Press(VK_HOME);
  EXPECT_EQ(host_.client.left, host_.caret.x);
  // Each move of a drag past the right edge scrolls further towards the end.
  MouseDown(host_.client.left + 1);
  // Home has scrolled the view back, so the press sets the anchor at 0. The moves all use the same
  // x, and twenty of them are enough to reach position 60.
  for (int move = 0; move < 20; ++move)
    MouseMove(host_.client.right + 50);
  EXPECT_EQ(std::make_pair(0, 60), Selection());
  MouseUp(host_.client.right + 50);
  // The host's scroll bar moves the view; the caret goes with the text.
  Press(VK_HOME);
  // Scrolling leaves the caret at position 0 in the text, so its reported x falls left of the
  // client area until thumb position 0 brings the start back.
  Send(WM_HSCROLL, SB_BOTTOM);
  EXPECT_LT(host_.caret.x, host_.client.left);
  Send(WM_HSCROLL, static_cast<WPARAM>(PackWords(SB_THUMBPOSITION, 0)));
  EXPECT_EQ(host_.client.left, host_.caret.x);
}

}  // namespace
