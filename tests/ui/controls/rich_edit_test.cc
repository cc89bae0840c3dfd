/*
 * Checks the rich edit against a fake text engine that records the messages, property changes and
 * draw rectangles it is given. AddEdit puts a focused edit into the test window and keeps its
 * engine in engine_; a test then sends input through the window handle, or calls the host as the
 * engine would, and looks at what reached the engine, the events, the scroll bars or the pixels.
 * Several settings of the fake are static, so they are set just before the step they should act
 * on. Records and events add up over a test.
 */
#include "ui/controls/rich_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ui_message_loop.h"
#include "platform/win32/clipboard_api.h"
#include "platform/win32/clock.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "tests/ui/controls/fake_text_services.h"
#include "ui/controls/rich_edit_clipboard.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/txt_win_host.h"
#include "ui/framework/timer_manager.h"

namespace {

using test::FakeTextServices;

class RichEditTest : public test::ControlsWindowTest {
 protected:
  // A rich edit at (10, 10), 200 x 100, with the focus.
  ui::RichEdit* AddEdit(const std::wstring& attributes = std::wstring()) {
    // Attributes are applied before Place, because placing the edit in the window creates its
    // engine, which then starts with them. The pointer to the newest engine is read after that.
    auto* edit = new ui::RichEdit;
    edit->ApplyAttributeList(attributes);
    Place(edit, {10, 10, 210, 110});
    window_->SetFocus(edit);
    Paint();
    engine_ = FakeTextServices::last;
    EXPECT_NE(nullptr, engine_);
    return edit;
  }

  // Sends one half of a key press, so that a modifier can stay down across other keys. Each call
  // with down set needs its counterpart, or the key stays held for what follows.
  void Hold(int virtual_key, bool down) {
    KeyInput input;
    input.virtual_key = virtual_key;
    input.down = down;
    DeliverKeyInput(window_->GetHWND(), input);
    PumpMessages();
  }

  void Type(const std::wstring& text) {
    DeliverText(window_->GetHWND(), text);
    PumpMessages();
  }

  std::wstring CharsSent() const {
    std::wstring chars;
    for (const test::SentMessage& sent : engine_->Sent(WM_CHAR))
      chars.push_back(static_cast<wchar_t>(sent.wparam));
    return chars;
  }

  std::vector<WPARAM> KeysSent() const {
    std::vector<WPARAM> keys;
    for (const test::SentMessage& sent : engine_->Sent(WM_KEYDOWN))
      keys.push_back(sent.wparam);
    return keys;
  }

  size_t CountOf(ui::EventType type) const {
    size_t count = 0;
    for (const auto& event : events_)
      count += event.second == type ? 1 : 0;
    return count;
  }

  test::FakeTextServicesScope fake_;
  FakeTextServices* engine_ = nullptr;
};

TEST_F(RichEditTest, ADigitsOnlyEditDropsOtherCharactersButNotKeys) {
  ui::RichEdit* edit = AddEdit(L"number=\"true\"");
  EXPECT_TRUE(edit->IsDigitsOnly());
  // Only 1, 2 and 9 get through; the backspace and tab characters are dropped with the letters.
  // Editing still works, since Backspace and the arrows travel as WM_KEYDOWN, which the filter
  // leaves alone.
  Type(L"a1 b\b2\t-9");
  EXPECT_EQ(L"129", CharsSent());
  Key(VK_BACK);
  Key(VK_LEFT);
  EXPECT_EQ((std::vector<WPARAM>{VK_BACK, VK_LEFT}), KeysSent());

  edit->SetAttribute(L"number", L"false");
  Type(L"a\b");
  EXPECT_EQ(L"129a\b", CharsSent());
}

void PutClipboard(const std::wstring& text) {
  ui::SetClipboardUnicodeText(text);
}

std::wstring ClipboardNow() {
  std::wstring text;
  EXPECT_TRUE(ui::ReadClipboardText(text));
  return text;
}

TEST_F(RichEditTest, CtrlVOfADigitsOnlyEditPastesOnlyTheDigitsAndRestoresTheClipboard) {
  // With a loop on this thread the restore is posted as a task, not done at once. That is why the
  // clipboard still holds 123, the filtered text used for the paste, until the loop has run.
  tbase::UIMessageLoop loop;
  ui::RichEdit* edit = AddEdit(L"number=\"true\"");
  PutClipboard(L"a1b2 c3");
  Hold(VK_CONTROL, true);
  Key('V');
  Hold(VK_CONTROL, false);
  EXPECT_EQ(L"123", engine_->text);
  EXPECT_EQ("123", edit->GetUTF8Text());
  // Put back by the posted task.
  EXPECT_EQ(L"123", ClipboardNow());
  loop.PostTask([&loop] { loop.Quit(); });
  loop.Run();
  EXPECT_EQ(L"a1b2 c3", ClipboardNow());

  // Nothing to paste: the key does not reach the engine at all.
  PutClipboard(L"no digits");
  Hold(VK_CONTROL, true);
  Key('V');
  Hold(VK_CONTROL, false);
  // The count covers both presses: the one V is from the first, and the second was swallowed.
  std::vector<WPARAM> keys = KeysSent();
  EXPECT_EQ(1, std::count(keys.begin(), keys.end(), static_cast<WPARAM>('V')));
  EXPECT_EQ(L"123", engine_->text);
  EXPECT_EQ(L"no digits", ClipboardNow());
}

// No loop is made here, so no task can be posted and the old text has to be back as soon as the
// paste is over.
TEST_F(RichEditTest, WithoutATaskLoopTheClipboardIsRestoredRightAfterThePaste) {
  AddEdit(L"number=\"true\"");
  PutClipboard(L"x7y");
  Hold(VK_CONTROL, true);
  Key('V');
  Hold(VK_CONTROL, false);
  EXPECT_EQ(L"7", engine_->text);
  EXPECT_EQ(L"x7y", ClipboardNow());
}

// The raises field answers two questions: whether kEventReturn is sent and, reversed, whether the
// Return key goes on to the engine. The edit does one or the other.
struct ReturnCase {
  const wchar_t* attributes;
  int modifier;  // 0 for none
  bool raises;
};

TEST_F(RichEditTest, ReturnRaisesItsEventOnlyWithTheWantedCtrlState) {
  const ReturnCase cases[] = {
      {L"wantreturnmsg=\"true\"", 0, true},
      {L"wantreturnmsg=\"true\"", VK_CONTROL, false},
      {L"wantreturnmsg=\"true\"", VK_SHIFT, false},
      {L"wantreturnmsg=\"true\" returnmsgwantctrl=\"true\"", VK_CONTROL, true},
      {L"wantreturnmsg=\"true\" returnmsgwantctrl=\"true\"", 0, false},
      {L"wantreturnmsg=\"true\" returnmsgwantctrl=\"true\"", VK_SHIFT, false},
      {L"", 0, false},
  };
  for (const ReturnCase& c : cases) {
    SCOPED_TRACE(std::wstring(c.attributes) + L" " + std::to_wstring(c.modifier));
    ui::RichEdit* edit = AddEdit(c.attributes);
    events_.clear();
    Record(edit, {ui::kEventReturn});
    if (c.modifier)
      Hold(c.modifier, true);
    Key(VK_RETURN);
    if (c.modifier)
      Hold(c.modifier, false);
    EXPECT_EQ(c.raises ? 1u : 0u, CountOf(ui::kEventReturn));
    std::vector<WPARAM> keys = KeysSent();
    bool reached = std::find(keys.begin(), keys.end(), VK_RETURN) != keys.end();
    EXPECT_EQ(!c.raises, reached);
    root_->Remove(edit);
  }
}

TEST_F(RichEditTest, TabGoesIntoTheTextUnlessTheEditDoesNotWantIt) {
  for (bool wants : {true, false}) {
    SCOPED_TRACE(wants);
    ui::RichEdit* edit = AddEdit(wants ? L"" : L"wanttab=\"false\"");
    events_.clear();
    Record(edit, {ui::kEventTab});
    // A real Tab gives a key message and then a character, so the test sends both. An edit that
    // does not want tabs raises its event and must drop the character as well.
    Hold(VK_TAB, true);
    Type(L"\t");
    Hold(VK_TAB, false);
    EXPECT_EQ(wants ? L"\t" : L"", CharsSent());
    EXPECT_EQ(wants ? 0u : 1u, CountOf(ui::kEventTab));
    root_->Remove(edit);
  }
}

TEST_F(RichEditTest, ADoubleClickSelectsAllOfAReadOnlyEditAndReachesAnEditableOne) {
  for (bool read_only : {true, false}) {
    SCOPED_TRACE(read_only);
    ui::RichEdit* edit = AddEdit(read_only ? L"readonly=\"true\" text=\"abc\"" : L"text=\"abc\"");
    edit->SendEvent(ui::kEventInternalDoubleClick, 0, 0, 0, {20, 20});
    EXPECT_EQ(read_only ? 0u : 1u, engine_->Sent(WM_LBUTTONDBLCLK).size());
    // The range 0 to -1 stands for the whole text. The read-only edit makes this selection itself
    // and keeps the double click from the engine.
    if (read_only) {
      EXPECT_EQ(0, engine_->selection.cpMin);
      EXPECT_EQ(-1, engine_->selection.cpMax);
    }
    root_->Remove(edit);
  }
}

TEST_F(RichEditTest, KillingTheFocusClearsTheSelectionOfAReadOnlyEditOnly) {
  for (bool read_only : {true, false}) {
    SCOPED_TRACE(read_only);
    ui::RichEdit* edit = AddEdit(read_only ? L"readonly=\"true\" text=\"abc\"" : L"text=\"abc\"");
    engine_->selection = {0, 2};
    window_->SetFocus(nullptr);
    // Either kind passes the lost focus on to the engine. A cpMin of -1 means no selection, while
    // the editable edit keeps its range starting at 0.
    EXPECT_EQ(1u, engine_->Sent(WM_KILLFOCUS).size());
    EXPECT_EQ(read_only ? -1 : 0, engine_->selection.cpMin);
    EXPECT_FALSE(edit->IsCaretVisiblePhase());
    EXPECT_FALSE(edit->IsFocused());
    root_->Remove(edit);
  }
}

TEST_F(RichEditTest, HcenterVcenterCentresTheParagraphAndMovesTheTextDown) {
  // Set before AddEdit so the first layout already sees a text 20 high. In an edit 100 high that
  // leaves 80, half of it goes above, and the text starts at 10 + 40 = 50.
  FakeTextServices::natural_size = {50, 20};
  ui::RichEdit* edit = AddEdit(L"align=\"hcenter,vcenter\"");
  EXPECT_TRUE(edit->GetStyle() & ES_CENTER);
  const PARAFORMAT2* format = nullptr;
  edit->GetHost()->TxGetParaFormat(&format);
  EXPECT_EQ(PFA_CENTER, format->wAlignment);
  RECT drawn = engine_->draw_bounds.back();
  EXPECT_EQ(10 + (100 - 20) / 2, drawn.top);
  EXPECT_EQ(10, drawn.left);
  RECT client;
  edit->GetHost()->TxGetClientRect(&client);
  EXPECT_EQ(drawn.top, client.top);

  // A later word wins.
  edit->SetAttribute(L"align", L"right bottom");
  EXPECT_EQ(ES_RIGHT, edit->GetStyle() & (ES_RIGHT | ES_CENTER));
  EXPECT_EQ(ui::kVerAlignBottom, edit->GetVerticalAlignment());
}

TEST_F(RichEditTest, AHorizontalBarAloneTakesItsHeightFromTheTextAndPaints) {
  ui::RichEdit* edit = AddEdit(L"hscrollbar=\"true\"");
  ASSERT_EQ(nullptr, edit->GetVerticalScrollBar());
  ui::ScrollBar* bar = edit->GetHorizontalScrollBar();
  ASSERT_NE(nullptr, bar);
  edit->GetHost()->TxSetScrollRange(SB_HORZ, 0, 900, TRUE);
  // The range is what lies outside the view: 900 wide less the 200 of the edit.
  EXPECT_EQ(700, bar->GetScrollRange());
  Paint();
  RECT client = edit->GetHost()->GetClientRect();
  EXPECT_EQ(110 - bar->GetFixedHeight(), client.bottom);
  EXPECT_EQ(client.bottom, bar->GetPos().top);
  EXPECT_EQ(210, bar->GetPos().right);
  EXPECT_EQ(nullptr, edit->GetVerticalScrollBar());

  edit->SetScrollPos({300, 0});
  EXPECT_EQ(300, bar->GetScrollPos());
  ASSERT_EQ(1u, engine_->Sent(WM_HSCROLL).size());
  EXPECT_EQ(static_cast<WPARAM>(SB_THUMBPOSITION | (300 << 16)),
            engine_->Sent(WM_HSCROLL)[0].wparam);
  EXPECT_TRUE(engine_->Sent(WM_VSCROLL).empty());
  edit->EndRight();
  // For a horizontal bar this is the right end: SB_RIGHT has the same value as SB_BOTTOM.
  EXPECT_EQ(static_cast<WPARAM>(SB_BOTTOM), engine_->Sent(WM_HSCROLL).back().wparam);
}

TEST_F(RichEditTest, TextSetBeforeTheWindowIsTheInitialTextAndLaterReplacesAll) {
  auto* edit = new ui::RichEdit;
  edit->SetUTF8Text("h\xC3\xA9llo");
  Place(edit, {10, 10, 210, 110});
  engine_ = FakeTextServices::last;
  ASSERT_NE(nullptr, engine_);
  EXPECT_EQ(L"h\u00E9llo", engine_->initial_text);
  // The text was set while there was no engine, so it is handed over as the initial text and not
  // sent as a replacement.
  EXPECT_TRUE(engine_->Sent(EM_REPLACESEL).empty());
  EXPECT_EQ("h\xC3\xA9llo", edit->GetUTF8Text());

  events_.clear();
  Record(edit, {ui::kEventTextChange});
  edit->SetText(L"xy");
  ASSERT_EQ(1u, engine_->Sent(EM_REPLACESEL).size());
  EXPECT_EQ(L"xy", engine_->text);
  EXPECT_EQ(1u, CountOf(ui::kEventTextChange));
  engine_->selection = {0, 1};
  EXPECT_EQ(L"x", edit->GetSelText());
}

TEST_F(RichEditTest, TextColoursFollowTheEnabledStateIntoTheCharacterFormat) {
  ui::GlobalManager::AddTextColor(L"grey", 0xFF102030);
  ui::GlobalManager::AddTextColor(L"ink", 0xFF0A0B0C);
  ui::RichEdit* edit = AddEdit(L"normaltextcolor=\" ink\" disabledtextcolor=\"grey\"");
  // COLORREF holds blue above green above red and has no alpha, so the ARGB value 0xFF0A0B0C
  // becomes 0x000C0B0A.
  EXPECT_EQ(0x000C0B0Au, edit->GetHost()->GetCharFormat().crTextColor);
  edit->SetEnabled(false);
  EXPECT_EQ(0x00302010u, edit->GetHost()->GetCharFormat().crTextColor);
  EXPECT_EQ(TXTBIT_CHARFORMATCHANGE, engine_->property_changes.back().first);
  // A disabled edit takes no input.
  Type(L"a");
  EXPECT_EQ(L"", CharsSent());
  edit->SetEnabled(true);
  // A colour name that is not registered gives black.
  edit->SetTextColor(L"missing");
  EXPECT_EQ(0u, edit->GetHost()->GetCharFormat().crTextColor);
}

TEST_F(RichEditTest, TheFocusShowsABlinkingCaretAndEngineTimersSendTicks) {
  InstallTestClock(1000000);
  ui::TimerManager::GetInstance().Poll();
  ui::RichEdit* edit = AddEdit();
  EXPECT_TRUE(edit->IsCaretVisiblePhase());
  // Time moves only when the test advances it, and Poll then runs the timers that are due. The
  // caret flips every 500 ms, so two ticks bring it back.
  auto tick = [](DWORD milliseconds) {
    AdvanceTestClock(milliseconds);
    ui::TimerManager::GetInstance().Poll();
  };
  tick(500);
  EXPECT_FALSE(edit->IsCaretVisiblePhase());
  tick(500);
  EXPECT_TRUE(edit->IsCaretVisiblePhase());

  edit->GetHost()->TxSetTimer(7, 100);
  EXPECT_TRUE(edit->GetHost()->HasHostFlag(ui::CTxtWinHost::kFlagTimer));
  tick(100);
  tick(100);
  ASSERT_EQ(2u, engine_->Sent(WM_TIMER).size());
  EXPECT_EQ(7u, engine_->Sent(WM_TIMER)[0].wparam);
  edit->GetHost()->TxKillTimer(7);
  tick(300);
  EXPECT_EQ(2u, engine_->Sent(WM_TIMER).size());

  window_->SetFocus(nullptr);
  EXPECT_FALSE(edit->IsCaretVisiblePhase());
  tick(500);
  EXPECT_FALSE(edit->IsCaretVisiblePhase());
  AdvanceTestClock(2000000);
  ui::TimerManager::GetInstance().Poll();
  RemoveTestClock();
}

TEST_F(RichEditTest, TheCaretAndPromptAreDrawnInTheirColours) {
  ui::GlobalManager::AddTextColor(L"red", 0xFFFF0000);
  ui::GlobalManager::AddTextColor(L"blue", 0xFF0000FF);
  ui::RichEdit* edit = AddEdit(
      L"caretcolor=\"red\" prompttext=\"WWWW\" promptcolor=\"blue\" "
      L"font=\"test\"");
  edit->GetHost()->TxCreateCaret(nullptr, 2, 20);
  edit->GetHost()->TxSetCaretPos(150, 60);
  // The caret is 2 wide and 20 high from (150, 60), so this pixel is halfway down its left column.
  EXPECT_TRUE(Near(PixelAt({150, 70}), 0xFFFF0000));
  // The input method draws its own caret while composing.
  DeliverComposition(window_->GetHWND(), true);
  PumpMessages();
  EXPECT_TRUE(edit->IsComposing());
  EXPECT_FALSE(Near(PixelAt({150, 70}), 0xFFFF0000));
  DeliverComposition(window_->GetHWND(), false);
  PumpMessages();
  EXPECT_FALSE(edit->IsComposing());
  // Glyphs leave gaps, so the area is searched until one pixel in the prompt colour turns up.
  bool prompt_drawn = false;
  for (int x = 10; x < 60 && !prompt_drawn; ++x) {
    for (int y = 10; y < 30 && !prompt_drawn; ++y)
      prompt_drawn = Near(PixelAt({x, y}), 0xFF0000FF);
  }
  EXPECT_TRUE(prompt_drawn);
}

}  // namespace

namespace {

// Keeps what the window's WM_NOTIFY pointed to.
class NotifyCatcher : public ui::IUIMessageFilter {
 public:
  // WM_NOTIFY hands over a pointer to the sender's data, so the code and the link text are copied
  // during the call. Other messages are left unhandled and go on their way.
  LRESULT FilterMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override {
    if (message != WM_NOTIFY)
      return 0;
    handled = true;
    wparams.push_back(wparam);
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    codes.push_back(header->code);
    if (wparam == EN_LINK)
      link_text = reinterpret_cast<const ui::RichEditLinkNotify*>(lparam)->text;
    return 0;
  }

  std::vector<WPARAM> wparams;
  std::vector<UINT> codes;
  std::wstring link_text;
};

TEST_F(RichEditTest, NotificationsReachTheWindowBehindAFilledHeader) {
  ui::RichEdit* edit = AddEdit(L"text=\"abc\"");
  NotifyCatcher catcher;
  window_->AddMessageFilter(&catcher);
  ENLINK link{};
  link.msg = WM_LBUTTONUP;
  // Characters 1 to 3 of abc, end excluded, give bc. Of the four calls below two arrive: the link
  // notice for a mere mouse move and the one without data are held back.
  link.chrg = {1, 3};
  edit->GetHost()->TxNotify(EN_LINK, &link);
  link.msg = WM_MOUSEMOVE;
  edit->GetHost()->TxNotify(EN_LINK, &link);
  NMHDR header{};
  edit->GetHost()->TxNotify(EN_SELCHANGE, &header);
  edit->GetHost()->TxNotify(EN_SELCHANGE, nullptr);
  // The catcher is a local, so the window must let go of it before the test ends.
  window_->RemoveMessageFilter(&catcher);
  EXPECT_EQ((std::vector<UINT>{EN_LINK, EN_SELCHANGE}), catcher.codes);
  EXPECT_EQ(L"bc", catcher.link_text);
  EXPECT_EQ(static_cast<WPARAM>(EN_LINK), catcher.wparams[0]);
  EXPECT_EQ(window_->GetHWND(), header.hwndFrom);
}

}  // namespace

namespace {

struct MeasureCase {
  int width;
  int height;
  SIZE expected;
};

// Left and right padding, 3 + 5, make the automatic width 88; top and bottom, 4 + 6, make the
// automatic height 30. A fixed side is taken as it is, with no padding added.
TEST_F(RichEditTest, AnAutomaticSideIsMeasuredFromTheTextPlusThePadding) {
  FakeTextServices::natural_size = {80, 20};
  const MeasureCase cases[] = {
      {ui::kDimensionAuto, 30, {80 + 3 + 5, 30}},
      {120, ui::kDimensionAuto, {120, 20 + 4 + 6}},
      {120, 30, {120, 30}},
  };
  ui::RichEdit* edit = AddEdit(L"padding=\"3,4,5,6\"");
  for (const MeasureCase& c : cases) {
    edit->SetFixedWidth(c.width, false, false);
    edit->SetFixedHeight(c.height, false);
    SIZE measured = edit->MeasureSize({300, 200});
    EXPECT_EQ(c.expected.cx, measured.cx);
    EXPECT_EQ(c.expected.cy, measured.cy);
  }
  // Without an engine the fixed size stands.
  FakeTextServices::next_failure = FakeTextServices::Failure::kNoObject;
  auto* bare = new ui::RichEdit;
  bare->SetFixedWidth(ui::kDimensionAuto, false, false);
  Place(bare, {0, 0, 50, 50});
  bare->SetFixedWidth(ui::kDimensionAuto, false, false);
  EXPECT_EQ(ui::kDimensionAuto, bare->MeasureSize({300, 200}).cx);
}

}  // namespace

namespace {

// The engine_answer field is the position the fake reports instead of the one asked for; expected
// is where the bar ends up.
struct ScrollCase {
  const wchar_t* attributes;
  LONG from;
  LONG to;
  int engine_answer;
  int64_t expected;
};

// Asked for 200, the engine stops at 150. A plain text keeps the bar at 200, while a rich one
// follows to 150. Going up from 250 to 100, an answer of 50 moves the bar to 50 even for plain
// text.
TEST_F(RichEditTest, APlainTextScrolledDownKeepsItsBarWhereTheEngineLeftItShort) {
  const ScrollCase cases[] = {
      {L"vscrollbar=\"true\"", 0, 200, 150, 200},
      {L"vscrollbar=\"true\" rich=\"true\"", 0, 200, 150, 150},
      // Upwards the engine has the last word.
      {L"vscrollbar=\"true\"", 250, 100, 50, 50},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    ui::RichEdit* edit = AddEdit(c.attributes);
    edit->GetHost()->TxSetScrollRange(SB_VERT, 0, 400, TRUE);
    ui::ScrollBar* bar = edit->GetVerticalScrollBar();
    ASSERT_EQ(300, bar->GetScrollRange());
    edit->SetScrollPos({0, c.from});
    // Set only now, so the move to the starting position is not answered by it. It is static,
    // hence the reset to -1 before the next case.
    FakeTextServices::vertical_scroll_answer = c.engine_answer;
    edit->SetScrollPos({0, c.to});
    FakeTextServices::vertical_scroll_answer = -1;
    EXPECT_EQ(c.expected, bar->GetScrollPos());
    EXPECT_EQ(static_cast<WPARAM>(SB_THUMBPOSITION | (c.to << 16)),
              engine_->Sent(WM_VSCROLL).back().wparam);
    root_->Remove(edit);
  }
}

}  // namespace
