// Input for headless windows: the mouse in Windows' order, capture, double clicks, mouse
// tracking, keys and their state, text, focus and the window manager's requests.

#include <gtest/gtest.h>

#include "platform/win32/clock.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_input.h"
#include "tests/platform/headless_window_fixture.h"

namespace {

// Cuts each half to 16 bits first, so a negative low half cannot spill into the high one. Pack(30,
// 50) is 0x0032001E.
LPARAM Pack(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

// Points are in screen coordinates. Wheel distance and modifiers keep their defaults; the wheel
// test sets them itself.
MouseInput Mouse(MouseInput::Kind kind, POINT point, MouseButton button = MouseButton::kNone) {
  MouseInput input;
  input.kind = kind;
  input.point = point;
  input.button = button;
  return input;
}

MouseInput Move(POINT point) {
  return Mouse(MouseInput::Kind::kMove, point);
}

MouseInput Press(POINT point, MouseButton button = MouseButton::kLeft) {
  return Mouse(MouseInput::Kind::kButtonDown, point, button);
}

MouseInput Release(POINT point, MouseButton button = MouseButton::kLeft) {
  return Mouse(MouseInput::Kind::kButtonUp, point, button);
}

// Runs on a test clock, so double-click and hover times pass only when a test advances it.
class WindowInputTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    InstallTestClock(5000);
  }
  void TearDown() override {
    HeadlessWindowTest::TearDown();
    // The clock is removed only after the base class has torn down, so its work still runs on test
    // time.
    RemoveTestClock();
  }
};

TEST_F(WindowInputTest, TheMouseIsHitTestedThenSetsTheCursorThenPostsItsMessage) {
  HWND window = Make(WS_POPUP | WS_VISIBLE);
  Pump();
  // The high word of lparam is the screen y. The window's top is at 100, so a y of 105 falls on
  // the caption strip and 150 in the client area. An empty optional leaves the message without an
  // answer from the test.
  Answers() = [](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    // A caption strip along the top.
    if (message == WM_NCHITTEST)
      return (lparam >> 16 & 0xFFFF) < 110 ? HTCAPTION : HTCLIENT;
    return std::nullopt;
  };
  Seen().clear();
  DeliverMouseInput(window, Move({150, 105}));
  std::vector<UINT> sent{WM_NCHITTEST, WM_SETCURSOR};
  // Nothing has been pumped yet, so these two were sent straight to the window; the mouse message
  // itself is posted and comes only with Pump().
  EXPECT_EQ(Ids(), sent);
  EXPECT_EQ(Seen()[0].lparam, Pack(150, 105));
  EXPECT_EQ(Seen()[1].wparam, reinterpret_cast<WPARAM>(window));
  // WM_SETCURSOR carries the hit code in the low word and the mouse message that caused it in the
  // high word.
  EXPECT_EQ(Seen()[1].lparam, Pack(HTCAPTION, WM_MOUSEMOVE));
  Pump();
  ASSERT_EQ(Seen().size(), 3u);
  EXPECT_EQ(Seen()[2].message, WM_NCMOUSEMOVE);
  EXPECT_EQ(Seen()[2].wparam, static_cast<WPARAM>(HTCAPTION));
  // Messages for the non-client area keep screen coordinates, while the client move further down
  // has the window's origin taken off: 130 - 100 and 150 - 100 give 30 and 50.
  EXPECT_EQ(Seen()[2].lparam, Pack(150, 105));

  // A press on the caption asks the window manager for a drag.
  DeliverMouseInput(window, Press({150, 105}));
  Pump();
  EXPECT_EQ(Last(WM_NCLBUTTONDOWN)->wparam, static_cast<WPARAM>(HTCAPTION));
  WindowManagerRequests requests;
  ASSERT_TRUE(GetWindowManagerRequests(window, &requests));
  // The request keeps the hit code and the screen point of the press.
  EXPECT_EQ(requests.move_resize_hit, HTCAPTION);
  EXPECT_EQ(requests.move_resize_point.x, 150);
  // The button is let go before the client part, so that the next move is a plain one.
  DeliverMouseInput(window, Release({150, 105}));
  Pump();

  Seen().clear();
  DeliverMouseInput(window, Move({130, 150}));
  Pump();
  std::vector<UINT> client{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE};
  EXPECT_EQ(Ids(), client);
  EXPECT_EQ(Last(WM_MOUSEMOVE)->lparam, Pack(30, 50));
  POINT cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, 130);
  EXPECT_EQ(cursor.y, 150);
}

TEST_F(WindowInputTest, TheCaptureWindowGetsEveryMouseMessageInItsClientCoordinates) {
  HWND first = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND second = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  Pump();
  // SetCapture returns the window that had the capture before, here none.
  EXPECT_EQ(SetCapture(first), nullptr);
  EXPECT_EQ(GetCapture(), first);
  Seen().clear();
  DeliverMouseInput(second, Move({250, 40}));
  DeliverMouseInput(second, Press({250, 40}));
  Pump();
  // With a capture there is neither a hit test nor a cursor message; the input goes straight to
  // the holder.
  std::vector<UINT> expected{WM_MOUSEMOVE, WM_LBUTTONDOWN};
  EXPECT_EQ(Ids(), expected);
  EXPECT_EQ(Seen()[0].window, first);
  // The input was delivered to the second window but arrives at the first. That one has its origin
  // at 0,0, so 250,40 stays as it is, though it lies outside the window.
  EXPECT_EQ(Seen()[1].lparam, Pack(250, 40));
  // The button state in wparam already includes the button being pressed.
  EXPECT_EQ(Seen()[1].wparam, MK_LBUTTON);
  DeliverMouseInput(second, Release({250, 40}));

  Seen().clear();
  EXPECT_EQ(SetCapture(second), first);
  // No pump is needed: the window that loses the capture is told at once, with the new holder in
  // lparam.
  ASSERT_TRUE(Last(WM_CAPTURECHANGED));
  EXPECT_EQ(Last(WM_CAPTURECHANGED)->window, first);
  EXPECT_EQ(Last(WM_CAPTURECHANGED)->lparam, reinterpret_cast<LPARAM>(second));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(Last(WM_CAPTURECHANGED)->window, second);
  EXPECT_EQ(GetCapture(), nullptr);

  // Destroying the holder must clear the capture, or later mouse input would go to a window that
  // is gone.
  SetCapture(first);
  DestroyWindow(first);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowInputTest, DoubleClicksOnlyForClassesThatAskAndWithinTimeAndBox) {
  struct Case {
    const wchar_t* class_name;
    DWORD wait;
    int shift;
    UINT second;
  };
  // Both limits are inclusive on the near side: 500 ms still makes a double click and 501 does
  // not, 2 pixels are within the box and 3 are not. The last class does not ask for double clicks
  // and gets two plain presses.
  const Case cases[] = {
      {L"HeadlessDoubleClickTest", 500, 2, WM_LBUTTONDBLCLK},
      {L"HeadlessDoubleClickTest", 501, 0, WM_LBUTTONDOWN},
      {L"HeadlessDoubleClickTest", 100, 3, WM_LBUTTONDOWN},
      {L"HeadlessTest", 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    HWND window = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, nullptr, c.class_name);
    Pump();
    DeliverMouseInput(window, Press({10, 10}));
    DeliverMouseInput(window, Release({10, 10}));
    AdvanceTestClock(c.wait);
    // Cleared after the first click, so that its WM_LBUTTONDOWN is not taken for the second press.
    Seen().clear();
    DeliverMouseInput(window, Press({10 + c.shift, 10}));
    Pump();
    EXPECT_TRUE(Last(c.second)) << c.wait << " " << c.shift;
    DeliverMouseInput(window, Release({10, 10}));
    // A third press is a single click again.
    if (c.second == WM_LBUTTONDBLCLK) {
      // No time passes before the third press, so it would pair with the second if the double
      // click had not used that one up.
      Seen().clear();
      DeliverMouseInput(window, Press({10, 10}));
      Pump();
      EXPECT_FALSE(Last(WM_LBUTTONDBLCLK));
      DeliverMouseInput(window, Release({10, 10}));
    }
    DestroyWindow(window);
    // Longer than the double-click time, so the last press here cannot pair with the first of the
    // next case.
    AdvanceTestClock(1000);
  }
}

TEST_F(WindowInputTest, HoverComesAfterRestAndLeaveWhenTheMouseGoes) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // The mouse has to be over the window before tracking begins; otherwise the leave message would
  // come at once, as the end of this test shows.
  DeliverMouseInput(window, Move({40, 30}));
  Pump();
  // HOVER_DEFAULT takes the default time, 400 ms here: 300 + 99 is too early and one more brings
  // the message.
  TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, window, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&track));
  AdvanceTestClock(300);
  // Within the hover rectangle the rest goes on.
  DeliverMouseInput(window, Move({41, 31}));
  AdvanceTestClock(99);
  Pump();
  EXPECT_FALSE(Last(WM_MOUSEHOVER));
  AdvanceTestClock(1);
  Pump();
  ASSERT_TRUE(Last(WM_MOUSEHOVER));
  // The small move did not restart the time, but the message carries the latest point and not the
  // one where the rest began.
  EXPECT_EQ(Last(WM_MOUSEHOVER)->lparam, Pack(41, 31));
  Seen().clear();
  // A request gives one hover message; without a new request no more come, however long the mouse
  // rests.
  AdvanceTestClock(1000);
  Pump();
  EXPECT_FALSE(Last(WM_MOUSEHOVER));

  // Moving off the hover rectangle starts the time again.
  ASSERT_TRUE(TrackMouseEvent(&track));
  AdvanceTestClock(300);
  DeliverMouseInput(window, Move({60, 30}));
  // 600 ms have passed since the request but only 300 since the move to 60,30. The next 100
  // complete the 400.
  AdvanceTestClock(300);
  Pump();
  EXPECT_FALSE(Last(WM_MOUSEHOVER));
  AdvanceTestClock(100);
  Pump();
  EXPECT_TRUE(Last(WM_MOUSEHOVER));

  // The leave part of the request is still waiting after the hover. 150 is outside the window's
  // 100 pixels, so it is answered now, and the second move outside gives nothing more.
  DeliverMouseInput(window, Move({150, 30}));
  Pump();
  EXPECT_TRUE(Last(WM_MOUSELEAVE));
  Seen().clear();
  DeliverMouseInput(window, Move({160, 30}));
  Pump();
  EXPECT_FALSE(Last(WM_MOUSELEAVE));

  DeliverMouseInput(window, Move({50, 50}));
  ASSERT_TRUE(TrackMouseEvent(&track));
  // The point is still inside the window: the kind of input alone makes it a leave.
  DeliverMouseInput(window, Mouse(MouseInput::Kind::kLeave, {50, 50}));
  Pump();
  EXPECT_TRUE(Last(WM_MOUSELEAVE));
  // Leaving ends the hover tracking as well.
  Seen().clear();
  AdvanceTestClock(1000);
  Pump();
  EXPECT_FALSE(Last(WM_MOUSEHOVER));
  // A mouse that is not over the window has left it already.
  DeliverMouseInput(window, Move({500, 500}));
  Pump();
  Seen().clear();
  track.dwFlags = TME_LEAVE;
  // The mouse is at 500,500, so the request is answered straight away with a leave message,
  // without another move.
  ASSERT_TRUE(TrackMouseEvent(&track));
  Pump();
  EXPECT_TRUE(Last(WM_MOUSELEAVE));
  // A size that does not match the structure is refused.
  track.cbSize = 3;
  EXPECT_FALSE(TrackMouseEvent(&track));
}

TEST_F(WindowInputTest, KeysPackTheirParameterAndKeepTheKeyState) {
  HWND window = Make(WS_POPUP | WS_VISIBLE);
  SetFocus(window);
  Pump();
  Seen().clear();
  // After the key come whether it is down, whether it is a repeat, and its scan code.
  DeliverKeyInput(window, {VK_RETURN, true, false, 0x1C, false});
  // The asynchronous state changes at once; the thread's when its message is taken.
  EXPECT_LT(GetAsyncKeyState(VK_RETURN), 0);
  // GetKeyState follows the messages the thread has taken, and this one is still in the queue.
  EXPECT_EQ(GetKeyState(VK_RETURN), 0);
  Pump();
  EXPECT_LT(GetKeyState(VK_RETURN), 0);
  DeliverKeyInput(window, {VK_RETURN, true, true, 0x1C, false});
  DeliverKeyInput(window, {VK_RETURN, false, false, 0x1C, false});
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
  Pump();
  EXPECT_EQ(GetKeyState(VK_RETURN), 0);
  ASSERT_EQ(Seen().size(), 3u);
  EXPECT_EQ(Seen()[0].message, WM_KEYDOWN);
  EXPECT_EQ(Seen()[0].wparam, static_cast<WPARAM>(VK_RETURN));
  // The low word is the repeat count 1, and the scan code 0x1C sits in bits 16 to 23.
  EXPECT_EQ(Seen()[0].lparam, 0x001C0001);
  // Bit 30 says the key was already down, which marks this as a repeat.
  EXPECT_EQ(Seen()[1].lparam, 0x401C0001);
  EXPECT_EQ(Seen()[2].message, WM_KEYUP);
  // A release sets bits 30 and 31. The literal is unsigned, so widening it to LPARAM does not fill
  // the upper half with ones.
  EXPECT_EQ(Seen()[2].lparam, static_cast<LPARAM>(0xC01C0001u));

  Seen().clear();
  DeliverKeyInput(window, {VK_LMENU, true, false, 0x38, false});
  // The left Alt key also sets the state of the plain VK_MENU.
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  DeliverKeyInput(window, {VK_F1 + 3, true, false, 0x3E, false});
  DeliverKeyInput(window, {VK_F1 + 3, false, false, 0x3E, false});
  DeliverKeyInput(window, {VK_LMENU, false, false, 0x38, false});
  Pump();
  // While Alt is held, the other key comes as a system key too, and so does the release of Alt
  // itself.
  std::vector<UINT> alt{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP};
  EXPECT_EQ(Ids(), alt);
  // Bit 29 is set because Alt is down; the scan code 0x3E and the count 1 are packed as before.
  EXPECT_EQ(Seen()[1].lparam, 0x203E0001);
  EXPECT_GE(GetKeyState(VK_MENU), 0);

  DeliverKeyInput(window, {VK_CAPITAL, true, false, 0x3A, false});
  DeliverKeyInput(window, {VK_CAPITAL, false, false, 0x3A, false});
  Pump();
  // The low bit is the toggle: Caps Lock is up again but switched on.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  EXPECT_EQ(GetAsyncKeyState(VK_CAPITAL), 1);
  DeliverKeyInput(window, {VK_CAPITAL, true, false, 0x3A, false});
  Pump();
  // The second press turns the toggle off while the key is down, so only the top bit is set.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), static_cast<short>(0x8000));
  // Leaves the key up and the toggle off again.
  DeliverKeyInput(window, {VK_CAPITAL, false, false, 0x3A, false});
  Pump();

  DeliverMouseInput(window, Press({150, 150}, MouseButton::kRight));
  // Unlike the keys above, the button shows in both states without a pump.
  EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
  EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0);
  DeliverMouseInput(window, Release({150, 150}, MouseButton::kRight));
  EXPECT_GE(GetKeyState(VK_RBUTTON), 0);
  // Codes that name no key give 0.
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(4096), 0);
}

// Keys read from the display in one go: the handler of the letter still sees Control held.
TEST_F(WindowInputTest, AKeyHandlerSeesTheKeyStateOfItsOwnMessage) {
  HWND window = Make(WS_POPUP | WS_VISIBLE);
  SetFocus(window);
  Pump();
  std::vector<short> control_at_letter;
  // The lambda holds a reference to the local vector, so Answers() is cleared before the test goes
  // on.
  Answers() = [&](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_KEYDOWN && wparam == 'V')
      control_at_letter.push_back(GetKeyState(VK_CONTROL));
    return std::nullopt;
  };
  DeliverKeyInput(window, {VK_LCONTROL, true, false, 0x1D, false});
  DeliverKeyInput(window, {'V', true, false, 0x2F, false});
  DeliverKeyInput(window, {'V', false, false, 0x2F, false});
  // All five inputs are queued before the pump. Control is already up in the asynchronous state
  // when the first letter is handled, so a handler that saw that state would miss it.
  DeliverKeyInput(window, {VK_LCONTROL, false, false, 0x1D, false});
  DeliverKeyInput(window, {'V', true, false, 0x2F, false});
  Pump();
  Answers() = nullptr;
  ASSERT_EQ(control_at_letter.size(), 2u);
  EXPECT_LT(control_at_letter[0], 0);
  EXPECT_GE(control_at_letter[1], 0);
  // Lets the letter go, so it does not stay down in the key state.
  DeliverKeyInput(window, {'V', false, false, 0x2F, false});
  Pump();
}

TEST_F(WindowInputTest, TextBecomesOneCharacterPerUtf16Unit) {
  HWND window = Make(WS_POPUP | WS_VISIBLE);
  SetFocus(window);
  Pump();
  Seen().clear();
  // 0x1F600 is above 0xFFFF and becomes the pair 0xD83D, 0xDE00. The lone surrogate 0xD800 and
  // 0x110000, past the last code point 0x10FFFF, are dropped, so five characters give four
  // messages.
  DeliverText(window, std::wstring(L"a\u00e9") + static_cast<wchar_t>(0x1F600) +
                          static_cast<wchar_t>(0xD800) + static_cast<wchar_t>(0x110000));
  Pump();
  std::vector<WPARAM> units;
  for (const test::SeenMessage& seen : Seen()) {
    EXPECT_EQ(seen.message, WM_CHAR);
    units.push_back(seen.wparam);
  }
  std::vector<WPARAM> expected{'a', 0xE9, 0xD83D, 0xDE00};
  EXPECT_EQ(units, expected);
  Seen().clear();
  // True begins a composition and false ends it; neither carries text.
  DeliverComposition(window, true);
  DeliverComposition(window, false);
  Pump();
  std::vector<UINT> composition{WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION};
  EXPECT_EQ(Ids(), composition);
}

TEST_F(WindowInputTest, FocusMovesWithKillThenSetAndActivation) {
  HWND first = Make(WS_POPUP | WS_VISIBLE);
  HWND second = Make(WS_POPUP);
  // A visible window is activated and focused as it is made. The second is hidden, so it changes
  // nothing.
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  EXPECT_EQ(GetForegroundWindow(), first);
  Seen().clear();
  EXPECT_EQ(SetFocus(second), first);
  // The old window is told first that it is inactive, then the new one that it is active, and only
  // then does the focus move, kill before set.
  std::vector<UINT> expected{WM_NCACTIVATE, WM_ACTIVATE,  WM_NCACTIVATE,
                             WM_ACTIVATE,   WM_KILLFOCUS, WM_SETFOCUS};
  EXPECT_EQ(Ids({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}), expected);
  EXPECT_EQ(Last(WM_KILLFOCUS)->window, first);
  // Each of the two focus messages names the other window: the one that gains the focus here, the
  // one that lost it below.
  EXPECT_EQ(Last(WM_KILLFOCUS)->wparam, reinterpret_cast<WPARAM>(second));
  EXPECT_EQ(Last(WM_SETFOCUS)->window, second);
  EXPECT_EQ(Last(WM_SETFOCUS)->wparam, reinterpret_cast<WPARAM>(first));
  EXPECT_EQ(Seen()[0].window, first);
  EXPECT_EQ(Seen()[0].wparam, static_cast<WPARAM>(FALSE));

  Seen().clear();
  // When the window manager takes the focus away, no window of the thread is active or focused any
  // more.
  DeliverFocusChange(second, false);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_TRUE(Last(WM_KILLFOCUS));
  DeliverFocusChange(first, true);
  EXPECT_EQ(GetFocus(), first);
  EXPECT_TRUE(SetForegroundWindow(second));
  EXPECT_EQ(GetActiveWindow(), second);
  DestroyWindow(second);
  // The second window has no owner, so nothing inherits its focus; the owned pop-up below is the
  // other case.
  EXPECT_EQ(GetFocus(), nullptr);

  // An owned pop-up that goes hands activation back to its owner.
  HWND popup = Make(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, first);
  EXPECT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);

  EnableWindow(first, FALSE);
  // Disabling the focused window takes its focus away, and it cannot get it back while disabled.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(first), nullptr);
  EXPECT_FALSE(IsWindowEnabled(first));
}

TEST_F(WindowInputTest, APressOnAnInactiveWindowAsksWhetherToActivate) {
  HWND active = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND other = Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  // The window made last has become the active one, so the first has to be activated again before
  // the press.
  SetFocus(active);
  Pump();
  Answers() = [other](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (window == other && message == WM_MOUSEACTIVATE)
      return MA_NOACTIVATEANDEAT;
    return std::nullopt;
  };
  Seen().clear();
  DeliverMouseInput(other, Press({250, 50}));
  Pump();
  // The question comes after the hit test and before the cursor. The answer eats the press, so no
  // WM_LBUTTONDOWN follows.
  std::vector<UINT> eaten{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR};
  EXPECT_EQ(Ids(), eaten);
  EXPECT_EQ(GetActiveWindow(), active);
  // Without this release the button would still count as held at the next press.
  DeliverMouseInput(other, Release({250, 50}));

  Answers() = nullptr;
  DeliverMouseInput(other, Press({250, 50}));
  // Checked before the pump: activation happens while the press is delivered, and the button
  // message follows from the queue.
  EXPECT_EQ(GetActiveWindow(), other);
  Pump();
  EXPECT_TRUE(Last(WM_LBUTTONDOWN));
  // The button state lives with the thread, past this test.
  DeliverMouseInput(other, Release({250, 50}));
  Pump();
}

TEST_F(WindowInputTest, TheWheelGoesToTheFocusWindowWithTheScreenPoint) {
  HWND focused = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND under =
      Make(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100}, nullptr, L"HeadlessTest", WS_EX_NOACTIVATE);
  // Makes sure the focus is not on the window that the wheel input is delivered to.
  SetFocus(focused);
  Pump();
  Seen().clear();
  MouseInput wheel = Mouse(MouseInput::Kind::kWheel, {250, 40});
  wheel.wheel_delta = -WHEEL_DELTA;
  wheel.modifiers = MK_CONTROL;
  DeliverMouseInput(under, wheel);
  Pump();
  ASSERT_TRUE(Last(WM_MOUSEWHEEL));
  EXPECT_EQ(Last(WM_MOUSEWHEEL)->window, focused);
  // A delta of -120 is 0xFF88 in 16 bits and goes in the high word, with the modifier keys in the
  // low one.
  EXPECT_EQ(Last(WM_MOUSEWHEEL)->wparam, (static_cast<WPARAM>(0xFF88) << 16) | MK_CONTROL);
  // The point stays in screen coordinates, unlike that of the other client mouse messages.
  EXPECT_EQ(Last(WM_MOUSEWHEEL)->lparam, Pack(250, 40));
}

TEST_F(WindowInputTest, TheWindowManagersRequestsBecomeMessages) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  Pump();
  Seen().clear();
  DeliverBoundsChange(window, {10, 10, 210, 110});
  std::vector<UINT> bounds{WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
  // These arrive without a pump, in this order: the general notice first, then the move and the
  // size.
  EXPECT_EQ(Ids({WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), bounds);
  // The new rectangle is 210 - 10 wide and 110 - 10 high, and a bare pop-up has no frame to take
  // off.
  EXPECT_EQ(Last(WM_SIZE)->lparam, Pack(200, 100));
  // The last flag is the maximized state; clearing it below gives a restored size message.
  DeliverShowStateChange(window, false, true);
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_EQ(Last(WM_SIZE)->wparam, SIZE_MAXIMIZED);
  DeliverShowStateChange(window, false, false);
  EXPECT_EQ(Last(WM_SIZE)->wparam, SIZE_RESTORED);
  PresentedFrame frame;
  GetPresentedFrame(window, &frame);
  DeliverExpose(window, {0, 0, 10, 10});
  PresentedFrame exposed;
  GetPresentedFrame(window, &exposed);
  // An expose does not count as a new frame: the count is the same as before.
  EXPECT_EQ(exposed.count, frame.count);
  DeliverCloseRequest(window);
  Pump();
  // The request comes as the system command for closing, and its default handling goes on to
  // destroy the window.
  EXPECT_EQ(Last(WM_SYSCOMMAND)->wparam, SC_CLOSE);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
