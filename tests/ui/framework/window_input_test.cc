/*
 * Delivers synthetic mouse, key and focus input to a headless window and checks the messages it
 * receives together with the control events and state that follow. The fixture puts two controls
 * side by side, subscribes to enter, leave and button-up on both and logs what fires in events_.
 * Its helpers send one input and then pump the queue, so an assertion sees the finished effect.
 * Tests compare that log with the window's noted messages and with the system's capture and focus.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_update_api.h"
#include "tests/ui/framework/headless_window_fixture.h"
#include "ui/framework/control.h"
#include "ui/framework/hbox.h"

namespace {

using test::NotingWindow;

class FlaggedControl : public ui::Control {
 public:
  // The flag is inherited from ui::Control; with it set, losing the system focus is expected to
  // end a press this control holds.
  void ReleaseOnFocusLoss() { release_on_focus_loss_ = true; }
};

// A window at (100,100) on the screen, 200 x 100, whose root holds "a" on the left half and "b"
// on the right half.
class WindowInputTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    test::HeadlessWindowTest::SetUp();
    window_ = NewWindow({100, 100, 300, 200});
    a_->SetName(L"a");
    b_->SetName(L"b");
    root_->Add(a_);
    root_->Add(b_);
    window_->AttachRoot(root_);
    // The first paint also does the first layout, so it has to run before any input for hit tests
    // to find "a" and "b" in their places.
    InvalidateRect(window_->GetHWND(), nullptr, FALSE);
    UpdateWindow(window_->GetHWND());
    PumpMessages();
    for (ui::Control* control : {static_cast<ui::Control*>(a_), static_cast<ui::Control*>(b_)}) {
      for (ui::EventType type : {ui::kEventMouseEnter, ui::kEventMouseLeave, ui::kEventButtonUp}) {
        // The control and type are captured by value because both loop variables are gone by the
        // time an event fires.
        control->AttachEvent(type, [this, control, type](ui::EventArgs*) {
          events_.emplace_back(control->GetName(), type);
          return true;
        });
      }
    }
    // Drops what creation and the first paint left behind, so tests search and count only messages
    // caused by their own input.
    window_->messages.clear();
  }

  void Mouse(MouseInput::Kind kind, MouseButton button, POINT client) {
    MouseInput input;
    input.kind = kind;
    input.button = button;
    // Tests give client points while the input wants screen points: {20, 20} becomes (120, 120)
    // for a window at (100, 100).
    input.point = {client.x + 100, client.y + 100};
    DeliverMouseInput(window_->GetHWND(), input);
    PumpMessages();
  }

  void Key(int virtual_key, bool down) {
    KeyInput input;
    input.virtual_key = virtual_key;
    input.down = down;
    DeliverKeyInput(window_->GetHWND(), input);
    PumpMessages();
  }

  NotingWindow* window_ = nullptr;
  ui::HBox* root_ = new ui::HBox;
  FlaggedControl* a_ = new FlaggedControl;
  ui::Control* b_ = new ui::Control;
  std::vector<std::pair<std::wstring, ui::EventType>> events_;
};

using Events = std::vector<std::pair<std::wstring, ui::EventType>>;

TEST_F(WindowInputTest, AMoveArrivesAsHitTestSetCursorMoveAndALeaveEndsTheHover) {
  Mouse(MouseInput::Kind::kMove, MouseButton::kNone, {20, 20});
  std::vector<UINT> expected = {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE};
  // The search needs the three messages next to each other and in this order, but allows others
  // before and after them.
  EXPECT_TRUE(std::search(window_->messages.begin(), window_->messages.end(), expected.begin(),
                          expected.end()) != window_->messages.end());
  EXPECT_EQ(a_, window_->GetHoverControl());

  Mouse(MouseInput::Kind::kLeave, MouseButton::kNone, {-50, -50});
  EXPECT_EQ(1u, window_->Count(WM_MOUSELEAVE));
  EXPECT_EQ((Events{{L"a", ui::kEventMouseEnter}, {L"a", ui::kEventMouseLeave}}), events_);
  EXPECT_EQ(nullptr, window_->GetHoverControl());
}

TEST_F(WindowInputTest, ARightClickIsFollowedByTheContextMenuThatEndsThePress) {
  Mouse(MouseInput::Kind::kButtonDown, MouseButton::kRight, {150, 20});
  EXPECT_EQ(window_->GetHWND(), GetCapture());
  Mouse(MouseInput::Kind::kButtonUp, MouseButton::kRight, {150, 20});
  // The second search starts at the button-up, so a context menu message that came before it would
  // not satisfy the test.
  auto up = std::find(window_->messages.begin(), window_->messages.end(), WM_RBUTTONUP);
  ASSERT_NE(window_->messages.end(), up);
  EXPECT_NE(window_->messages.end(), std::find(up, window_->messages.end(), WM_CONTEXTMENU));
  EXPECT_EQ(nullptr, window_->GetPressedControl());
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(WindowInputTest, FocusAndTabTakeTheSystemFocus) {
  // "b" was added last, so one Tab from it has to wrap round to "a", and Shift+Tab from "a" wraps
  // back.
  window_->SetFocus(b_);
  EXPECT_EQ(window_->GetHWND(), GetFocus());
  Key(VK_TAB, true);
  Key(VK_TAB, false);
  EXPECT_EQ(a_, window_->GetFocus()) << "wrapped forward";
  Key(VK_SHIFT, true);
  Key(VK_TAB, true);
  Key(VK_TAB, false);
  Key(VK_SHIFT, false);
  EXPECT_EQ(b_, window_->GetFocus()) << "wrapped backward";
}

TEST_F(WindowInputTest, LosingTheFocusReleasesTheCaptureOfAControlThatAsksForIt) {
  a_->ReleaseOnFocusLoss();
  Mouse(MouseInput::Kind::kButtonDown, MouseButton::kLeft, {20, 20});
  ASSERT_EQ(a_, window_->GetPressedControl());
  ASSERT_EQ(window_->GetHWND(), GetCapture());

  DeliverFocusChange(window_->GetHWND(), false);
  PumpMessages();
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ(nullptr, window_->GetPressedControl());
  // No button-up was ever delivered here, so the single one logged has to come from the focus loss
  // itself.
  EXPECT_EQ(1, std::count(events_.begin(), events_.end(),
                          std::make_pair(std::wstring(L"a"), ui::kEventButtonUp)));
}

}  // namespace

namespace {

TEST_F(WindowInputTest, AHoverShowsTheControlsToolTipAndLeavingHidesIt) {
  InitCommonControls();
  a_->SetToolTipText(L"Install the game");
  Mouse(MouseInput::Kind::kMove, MouseButton::kNone, {20, 20});
  // Sending the hover message directly avoids waiting for the hover time. The position is packed
  // with y in the high word and x in the low word, both 20.
  SendMessageW(window_->GetHWND(), WM_MOUSEHOVER, 0, (20 << 16) | 20);
  PumpMessages();

  HWND tip = window_->ToolTip();
  ASSERT_NE(nullptr, tip);
  EXPECT_TRUE(IsWindowVisible(tip));
  PresentedFrame frame;
  ASSERT_TRUE(GetPresentedFrame(tip, &frame));
  EXPECT_GT(frame.count, 0u);
  EXPECT_GT(frame.width, 0);

  Mouse(MouseInput::Kind::kLeave, MouseButton::kNone, {-50, -50});
  EXPECT_FALSE(IsWindowVisible(tip));
}

}  // namespace
