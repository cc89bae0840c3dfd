/*
 * Passes raw messages straight to a window's handler, with no window handle or message loop, and
 * checks the control events, hover, press and focus they lead to. The test controls append each
 * dispatched event to a vector in the fixture; Handle() runs one message and Trail() returns the
 * logged pairs in order. The touch fixture also replaces the system's touch and pointer functions
 * with ones that read static records, which must be filled before the message is sent. Where setup
 * steps log events of their own, tests clear the log before the part they compare.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/support/test_window.h"
#include "ui/framework/control_kinds.h"
#include "ui/framework/hbox.h"
#include "ui/framework/touch_functions.h"

namespace {

using ui::Control;
using ui::EventType;

struct Seen {
  std::wstring control;
  EventType type;
  POINT point;
  WPARAM wparam;
  LPARAM lparam;
  float pressure;
};

// Notes every event it is given, the window's internal ones included.
class NotingControl : public Control {
 public:
  NotingControl(const std::wstring& name, std::vector<Seen>* seen) : seen_(seen) { SetName(name); }

  // The entry is written before the base class runs, so events raised while handling this one are
  // logged after it, and the fields are kept as they arrived.
  void DispatchEvent(ui::EventArgs& args) override {
    seen_->push_back(
        {GetName(), args.Type, args.MousePoint, args.WParam, args.LParam, args.Pressure});
    Control::DispatchEvent(args);
  }

  void ReleaseOnFocusLoss() { release_on_focus_loss_ = true; }

 private:
  std::vector<Seen>* seen_;
};

class TabWantingControl : public NotingControl, public ui::TabWantingKind {
 public:
  using NotingControl::NotingControl;
  bool WantsTab() const override { return wants_tab; }
  bool wants_tab = true;
};

// Builds a mouse LPARAM with y in the high word and x in the low word. Going through uint16_t
// keeps a negative x out of the upper half: Pack(-1, 2) gives 0x0002FFFF, where a plain widening
// of -1 would have set the bits of y too.
LPARAM Pack(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                             static_cast<uint16_t>(x));
}

// A window without a handle whose root holds two controls side by side: "a" at (0,0)-(100,100)
// and "b" at (100,0)-(200,100).
class WindowMessagesTest : public testing::Test {
 protected:
  WindowMessagesTest() {
    root_->Add(a_);
    root_->Add(b_);
    window_.AttachRoot(root_);
    root_->SetPos({0, 0, 200, 100});
    window_.SetArrange(false);
    // Attaching and placing the controls can already log events; each test should start from an
    // empty log.
    seen_.clear();
  }

  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam, bool* handled_out = nullptr) {
    // Goes in as true, so the handler has to clear it for a message that is left to the default
    // procedure.
    bool handled = true;
    LRESULT result = window_.HandleMessageInternal(message, wparam, lparam, handled);
    if (handled_out)
      *handled_out = handled;
    return result;
  }

  // The (control, type) pairs seen, leaving out the focus traffic.
  std::vector<std::pair<std::wstring, EventType>> Trail() const {
    std::vector<std::pair<std::wstring, EventType>> trail;
    for (const Seen& seen : seen_) {
      // A press moves the focus as a side effect, so these events would turn up between the ones a
      // test lists. Tests check the focus through GetFocus() instead.
      if (seen.type == ui::kEventInternalSetFocus || seen.type == ui::kEventSetFocus ||
          seen.type == ui::kEventInternalKillFocus || seen.type == ui::kEventKillFocus) {
        continue;
      }
      trail.emplace_back(seen.control, seen.type);
    }
    return trail;
  }

  // The last event of a type.
  const Seen& Last(EventType type) const {
    auto found = std::find_if(seen_.rbegin(), seen_.rend(),
                              [type](const Seen& seen) { return seen.type == type; });
    EXPECT_NE(found, seen_.rend());
    // EXPECT does not leave the function, so a reference is still needed when nothing matched. The
    // first entry serves for that, which requires a log that is not empty.
    return found == seen_.rend() ? seen_.front() : *found;
  }

  // Declared before window_ and so destroyed after it: controls that still dispatch events while
  // the window is torn down have a live vector to write to.
  std::vector<Seen> seen_;
  test::TestWindow window_;
  ui::HBox* root_ = new ui::HBox;
  NotingControl* a_ = new NotingControl(L"a", &seen_);
  NotingControl* b_ = new NotingControl(L"b", &seen_);
};

using Events = std::vector<std::pair<std::wstring, EventType>>;

TEST_F(WindowMessagesTest, MovesTrackTheHoverAndTheMoveToMinusOneLeavesIt) {
  Handle(WM_MOUSEMOVE, 0, Pack(10, 10));
  Handle(WM_MOUSEMOVE, 0, Pack(150, 10));
  // What WM_MOUSELEAVE sends the window while tracking is on.
  Handle(WM_MOUSEMOVE, 0, -1);

  EXPECT_EQ((Events{{L"a", ui::kEventMouseEnter},
                    {L"a", ui::kEventMouseMove},
                    {L"a", ui::kEventMouseLeave},
                    {L"b", ui::kEventMouseEnter},
                    {L"b", ui::kEventMouseMove},
                    {L"b", ui::kEventMouseLeave}}),
            Trail());
  EXPECT_EQ(nullptr, window_.GetHoverControl());
  // All bits of an LPARAM of -1 are set, so each 16-bit half reads back as a signed -1, a point
  // outside both controls.
  EXPECT_EQ(-1, window_.GetLastMousePos().x);
}

class TakingFilter : public ui::IUIMessageFilter {
 public:
  LRESULT FilterMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
    asked.push_back(message);
    handled = true;
    // A value that is easy to recognise, which shows that the filter's own result is what the
    // window returns.
    return 7;
  }
  std::vector<UINT> asked;
};

TEST_F(WindowMessagesTest, AFilterEndsTheHandlingExceptForMoves) {
  TakingFilter first;
  TakingFilter second;
  window_.AddMessageFilter(&first);
  window_.AddMessageFilter(&second);
  window_.SetFocus(a_);
  seen_.clear();

  bool handled = false;
  EXPECT_EQ(7, Handle(WM_KEYDOWN, 'A', 0, &handled));
  EXPECT_TRUE(handled);
  EXPECT_TRUE(Trail().empty());
  EXPECT_TRUE(second.asked.empty()) << "the first filter took it";

  // For a move the filters' answer is set aside: both are asked although the first claims it,
  // handled comes back false and "a" still gets its events.
  Handle(WM_MOUSEMOVE, 0, Pack(10, 10), &handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_MOUSEMOVE}), first.asked);
  EXPECT_EQ(std::vector<UINT>{WM_MOUSEMOVE}, second.asked);
  EXPECT_EQ((Events{{L"a", ui::kEventMouseEnter}, {L"a", ui::kEventMouseMove}}), Trail());

  // The window holds the addresses of these locals and outlives them, so they have to be taken out
  // before the test ends. The key after that shows they are no longer asked.
  window_.RemoveMessageFilter(&first);
  window_.RemoveMessageFilter(&second);
  Handle(WM_KEYDOWN, 'A', 0, &handled);
  EXPECT_EQ(2u, first.asked.size());
  EXPECT_EQ(
      (Events{
          {L"a", ui::kEventMouseEnter}, {L"a", ui::kEventMouseMove}, {L"a", ui::kEventKeyDown}}),
      Trail());
}

TEST_F(WindowMessagesTest, RightPressMovesGoToThePressedControlUntilTheContextMenu) {
  Handle(WM_RBUTTONDOWN, MK_RBUTTON, Pack(10, 10));
  EXPECT_EQ(a_, window_.GetFocus());
  // The hover and the press part ways here: "b" is entered because the point is over it, but the
  // move itself goes to "a", which holds the press.
  Handle(WM_MOUSEMOVE, MK_RBUTTON, Pack(150, 10));
  Handle(WM_RBUTTONUP, 0, Pack(150, 10));
  EXPECT_EQ(a_, window_.GetPressedControl()) << "kept for the context menu";
  Handle(WM_CONTEXTMENU, 0, Pack(150, 10));

  EXPECT_EQ((Events{{L"a", ui::kEventRButtonDown},
                    {L"b", ui::kEventMouseEnter},
                    {L"a", ui::kEventMouseMove},
                    {L"a", ui::kEventRButtonUp},
                    {L"a", ui::kEventInternalMenu}}),
            Trail());
  // The menu event carries the pressed control's address in its LPARAM, even though the point at x
  // = 150 lies over "b".
  EXPECT_EQ(reinterpret_cast<LPARAM>(a_), Last(ui::kEventInternalMenu).lparam);
  EXPECT_EQ(nullptr, window_.GetPressedControl());
}

TEST_F(WindowMessagesTest, ALeftPressAndReleaseAndADoubleClick) {
  Handle(WM_LBUTTONDOWN, MK_LBUTTON, Pack(150, 20));
  EXPECT_EQ(b_, window_.GetPressedControl());
  // Released over "a", yet the event belongs to "b", where the press began; only the point tells
  // where the button came up.
  Handle(WM_LBUTTONUP, 0, Pack(10, 20));
  EXPECT_EQ(nullptr, window_.GetPressedControl());
  // The press gave "b" the focus. Clearing it lets the last check tell whether the double click
  // set a new one.
  window_.SetFocus(nullptr);
  Handle(WM_LBUTTONDBLCLK, MK_LBUTTON, Pack(10, 20));

  EXPECT_EQ((Events{{L"b", ui::kEventButtonDown},
                    {L"b", ui::kEventButtonUp},
                    {L"a", ui::kEventInternalDoubleClick}}),
            Trail());
  EXPECT_EQ(10, Last(ui::kEventButtonUp).point.x) << "the release's own point";
  EXPECT_EQ(nullptr, window_.GetFocus()) << "a double click does not take the focus";
}

TEST_F(WindowMessagesTest, FocusLossReleasesOnlyAControlThatAsksForIt) {
  // The pass without the flag has to come first, since ReleaseOnFocusLoss() can set the flag but
  // nothing clears it again.
  for (bool releases : {false, true}) {
    SCOPED_TRACE(releases);
    seen_.clear();
    if (releases)
      a_->ReleaseOnFocusLoss();
    Handle(WM_LBUTTONDOWN, MK_LBUTTON, Pack(10, 10));
    Handle(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(releases ? nullptr : a_, window_.GetPressedControl());
    EXPECT_EQ(releases ? 1 : 0, std::count_if(seen_.begin(), seen_.end(), [](const Seen& seen) {
                return seen.type == ui::kEventButtonUp;
              }));
    // Ends the press that survives in the first pass, so the second does not start with "a" still
    // pressed.
    Handle(WM_LBUTTONUP, 0, Pack(10, 10));
  }
}

TEST_F(WindowMessagesTest, SetCursorRules) {
  POINT cursor{};
  GetCursorPos(&cursor);
  // WM_SETCURSOR carries no position, so the window has to ask for the real cursor position. The
  // root is placed around it: the cursor is 5 pixels in from the left and top of a 200 x 100 box,
  // which is inside "a".
  root_->SetPos({cursor.x - 5, cursor.y - 5, cursor.x + 195, cursor.y + 95});
  seen_.clear();
  // The low word of this message's LPARAM is the hit-test code.
  const LPARAM client = HTCLIENT;
  const LPARAM caption = HTCAPTION;

  bool handled = true;
  Handle(WM_SETCURSOR, 0, caption, &handled);
  EXPECT_FALSE(handled) << "off the client area the default procedure decides";
  EXPECT_TRUE(Trail().empty());

  Handle(WM_SETCURSOR, 0, client, &handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ((Events{{L"a", ui::kEventSetCursor}}), Trail());

  window_.SetPressed(b_);
  Handle(WM_SETCURSOR, 0, client, &handled);
  EXPECT_TRUE(handled) << "a press keeps its cursor";
  // Still the one event from before the press: neither "a" under the cursor nor the pressed "b"
  // was asked again.
  EXPECT_EQ(1u, Trail().size());
  window_.SetPressed(nullptr);

  // Starts 10 pixels to the right of and below the cursor, so the cursor is now outside the root.
  root_->SetPos({cursor.x + 10, cursor.y + 10, cursor.x + 210, cursor.y + 110});
  Handle(WM_SETCURSOR, 0, client, &handled);
  EXPECT_FALSE(handled) << "no control under the cursor";
}

TEST_F(WindowMessagesTest, TabMovesTheFocusUnlessTheFocusedControlWantsIt) {
  auto* edit = new TabWantingControl(L"edit", &seen_);
  // Added last, so a Tab that moves on from it wraps to "a", the first control.
  root_->Add(edit);
  window_.SetArrange(false);
  for (bool wants_tab : {true, false}) {
    SCOPED_TRACE(wants_tab);
    edit->wants_tab = wants_tab;
    window_.SetFocus(edit);
    Handle(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(wants_tab ? static_cast<Control*>(edit) : a_, window_.GetFocus());
  }
}

TEST_F(WindowMessagesTest, AKeyUpGoesToTheControlThatHadTheKeyDown) {
  window_.SetFocus(a_);
  Handle(WM_KEYDOWN, 'Q', 0);
  window_.SetFocus(b_);
  Handle(WM_KEYUP, 'Q', 0);
  // The first key-up used up the remembered key-down, so this one reaches neither "a" nor the
  // focused "b". The character that follows has no such memory and goes to the focus.
  Handle(WM_KEYUP, 'Q', 0);
  Handle(WM_CHAR, L'q', 0);

  EXPECT_EQ((Events{{L"a", ui::kEventKeyDown}, {L"a", ui::kEventKeyUp}, {L"b", ui::kEventChar}}),
            Trail());
  EXPECT_EQ(L'q', static_cast<wchar_t>(Last(ui::kEventChar).wparam));
}

TEST_F(WindowMessagesTest, TheWheelDeltaArrivesSignExtendedAtTheOrigin) {
  // The delta travels in the high word: -120 is 0xFF88 in 16 bits, which makes the WPARAM
  // 0xFF880000. Reading that word as unsigned would give 65416, a scroll the other way.
  Handle(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-WHEEL_DELTA)) << 16,
         Pack(150, 50));
  ASSERT_EQ((Events{{L"b", ui::kEventScrollWheel}}), Trail());
  EXPECT_EQ(-WHEEL_DELTA, static_cast<LONG_PTR>(Last(ui::kEventScrollWheel).wparam));
  // The event's point is zero, while the real position is still kept as the window's last mouse
  // position.
  EXPECT_EQ(0, Last(ui::kEventScrollWheel).point.x);
  EXPECT_EQ(150, window_.GetLastMousePos().x);
}

TEST_F(WindowMessagesTest, CloseEndsTheHoverAndThePressAndDropsTheFocus) {
  // The hover is put on "b" and the press on "a", so the expected events show which of the two
  // states each one ended.
  Handle(WM_MOUSEMOVE, 0, Pack(150, 10));
  Handle(WM_LBUTTONDOWN, MK_LBUTTON, Pack(10, 10));
  seen_.clear();
  bool handled = true;
  Handle(WM_CLOSE, 0, 0, &handled);

  EXPECT_FALSE(handled) << "the default procedure destroys the window";
  EXPECT_EQ((Events{{L"b", ui::kEventMouseLeave}, {L"a", ui::kEventButtonUp}}), Trail());
  EXPECT_EQ(nullptr, window_.GetFocus());
}

TEST_F(WindowMessagesTest, FixedAnswers) {
  struct Case {
    UINT message;
    WPARAM wparam;
    bool handled;
    LRESULT result;
  } cases[] = {
      {WM_ERASEBKGND, 0, true, 1},
      {WM_NOTIFY, 0, true, 0},
      {WM_COMMAND, 0, false, 0},
      {WM_SIZE, SIZE_RESTORED, true, 0},
  };
  window_.SetFocus(a_);
  seen_.clear();
  for (const Case& one : cases) {
    SCOPED_TRACE(one.message);
    // Starts as the opposite of the expected answer, so the check cannot pass on a value that was
    // never written.
    bool handled = !one.handled;
    EXPECT_EQ(one.result, Handle(one.message, one.wparam, 0, &handled));
    EXPECT_EQ(one.handled, handled);
  }
  // Of the four messages only the size change reaches a control, and it goes to "a", which has the
  // focus.
  EXPECT_EQ((Events{{L"a", ui::kEventWindowSize}}), Trail());
}

// Touch and pointer records a test hands to the window in place of the system's.
struct FakeInput {
  // The replacements are plain function pointers and cannot carry an object with them, so their
  // data is static. It outlives a test, which is why values have to be set again for each one.
  static inline TOUCHINPUT touch{};
  static inline int closed = 0;
  static inline POINTER_INPUT_TYPE pointer_type = PT_TOUCH;
  static inline POINT pointer_point{};
  static inline UINT pressure = 0;

  static BOOL GetTouchInputInfo(HTOUCHINPUT, UINT count, TOUCHINPUT* inputs, int size) {
    // Fails as the system call would when there is no room for a record or the caller's structure
    // size differs. Otherwise one record is filled, however many were asked for.
    if (count < 1 || size != static_cast<int>(sizeof(TOUCHINPUT)))
      return FALSE;
    inputs[0] = touch;
    return TRUE;
  }
  static BOOL CloseTouchInputHandle(HTOUCHINPUT) {
    ++closed;
    return TRUE;
  }
  static BOOL GetPointerType(UINT, POINTER_INPUT_TYPE* type) {
    *type = pointer_type;
    return TRUE;
  }
  static BOOL GetPointerTouchInfo(UINT, POINTER_TOUCH_INFO* info) {
    // Only the raw pixel location and the pressure are filled in; the other fields stay as the
    // caller left them.
    info->pointerInfo.ptPixelLocationRaw = pointer_point;
    info->pressure = pressure;
    return TRUE;
  }
};

class WindowTouchTest : public WindowMessagesTest {
 protected:
  WindowTouchTest() {
    functions_.get_touch_input_info = FakeInput::GetTouchInputInfo;
    functions_.close_touch_input_handle = FakeInput::CloseTouchInputHandle;
    functions_.get_pointer_type = FakeInput::GetPointerType;
    functions_.get_pointer_touch_info = FakeInput::GetPointerTouchInfo;
    // The window code reaches the functions through this global pointer, which refers to a member
    // of the fixture.
    ui::SetTouchFunctionsForTesting(&functions_);
    FakeInput::closed = 0;
    FakeInput::pointer_type = PT_TOUCH;
  }
  // Runs before functions_ is destroyed, so the global pointer is not left referring to a dead
  // fixture.
  ~WindowTouchTest() override { ui::SetTouchFunctionsForTesting(nullptr); }

  static constexpr LPARAM kHandle = 0x5150;

  void Touch(DWORD flags, LONG x, LONG y) {
    FakeInput::touch = {};
    // Touch coordinates are in hundredths of a pixel. The extra 99 tells truncating from rounding:
    // x = 10 becomes 1099, which must come out as 10 and not 11.
    FakeInput::touch.x = x * 100 + 99;
    FakeInput::touch.y = y * 100;
    // The id must not be zero, because an input without one takes a different path that raises no
    // events.
    FakeInput::touch.dwID = 1;
    FakeInput::touch.dwFlags = flags;
    Handle(WM_TOUCH, 1, kHandle);
  }

  bool Pointer(UINT message, bool primary, POINT point, UINT pressure) {
    FakeInput::pointer_point = point;
    FakeInput::pressure = pressure;
    WPARAM flags = primary ? POINTER_MESSAGE_FLAG_PRIMARY : 0;
    bool handled = false;
    // The high word of the WPARAM holds the pointer flags and the low word the pointer id, here 7.
    // The 0x77 is a marker that should turn up again as the LPARAM of the event.
    Handle(message, (flags << 16) | 7, 0x77, &handled);
    return handled;
  }

  ui::TouchFunctions functions_;
};

TEST_F(WindowTouchTest, ATouchPressesMovesAndReleasesAndAMoveInPlaceSendsNothing) {
  Touch(TOUCHEVENTF_DOWN, 10, 20);
  EXPECT_EQ(a_, window_.GetFocus());
  Handle(WM_LBUTTONDOWN, MK_LBUTTON, Pack(150, 20));
  EXPECT_EQ(nullptr, window_.GetPressedControl()) << "the mouse waits while a touch is down";
  Touch(TOUCHEVENTF_MOVE, 10, 20);
  EXPECT_EQ(1, FakeInput::closed) << "a move that does nothing leaves its handle open";
  Touch(TOUCHEVENTF_MOVE, 30, 20);
  // Lifted over "b", but "a" gets the event because the touch began there.
  Touch(TOUCHEVENTF_UP, 150, 20);

  EXPECT_EQ((Events{{L"a", ui::kEventTouchDown},
                    {L"a", ui::kEventMouseEnter},
                    {L"a", ui::kEventTouchMove},
                    {L"a", ui::kEventTouchUp}}),
            Trail());
  EXPECT_EQ(kHandle, Last(ui::kEventTouchUp).lparam);
  EXPECT_EQ(30, Last(ui::kEventTouchMove).point.x) << "hundredths of a pixel, truncated";
  // One each for the down, the move to 30 and the up; the move in place added none.
  EXPECT_EQ(3, FakeInput::closed);

  // Reuses the record of the last touch with only its id cleared.
  FakeInput::touch.dwID = 0;
  Handle(WM_TOUCH, 1, kHandle);
  EXPECT_EQ(4, FakeInput::closed) << "an input without an id is only closed";
}

TEST_F(WindowTouchTest, OnlyThePrimaryPointerDrivesTheControls) {
  a_->SetAttribute(L"receivepointer", L"true");
  // The second pointer counts as handled, which keeps it from the default procedure, although no
  // control hears of it.
  EXPECT_TRUE(Pointer(WM_POINTERDOWN, false, {10, 10}, 512)) << "swallowed";
  EXPECT_TRUE(Trail().empty());

  EXPECT_TRUE(Pointer(WM_POINTERDOWN, true, {10, 10}, 512));
  EXPECT_TRUE(Pointer(WM_POINTERUPDATE, true, {20, 10}, 256)) << "the control takes pointers";
  EXPECT_FALSE(Pointer(WM_POINTERUP, true, {20, 10}, 0)) << "no pointer control after the up";

  EXPECT_EQ((Events{{L"a", ui::kEventPointerDown},
                    {L"a", ui::kEventMouseEnter},
                    {L"a", ui::kEventPointerMove},
                    {L"a", ui::kEventPointerUp}}),
            Trail());
  // Pressure is scaled by 1024, so 512 arrives as 0.5 and the 256 of the move as 0.25.
  EXPECT_FLOAT_EQ(0.5f, Last(ui::kEventPointerDown).pressure);
  EXPECT_EQ(0x77, Last(ui::kEventPointerDown).lparam);
  EXPECT_FLOAT_EQ(0.25f, Last(ui::kEventPointerMove).pressure);

  FakeInput::pointer_type = PT_MOUSE;
  EXPECT_FALSE(Pointer(WM_POINTERDOWN, true, {10, 10}, 512)) << "a mouse pointer is left alone";
  EXPECT_EQ(4u, Trail().size());
}

}  // namespace
