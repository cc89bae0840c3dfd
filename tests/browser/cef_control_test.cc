// The off-screen web view in a headless window over the scripted engine: the engine's frames
// painted into the control, the view's size and visibility passed on, and the host window's
// mouse, wheel, keys and focus reaching the page with the runtime's mapping.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "browser/cef_control.h"
#include "browser/cef_event_flags.h"
#include "platform/win32/cursor_api.h"
#include "platform/win32/input_state.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/browser/host_window_fixture.h"
#include "tests/browser/screencast_frame.h"
#include "ui/framework/box.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The control's place in the window's client area, 100 wide and 60 high. The right and bottom
// edges lie just outside it.
constexpr RECT kControl = {10, 20, 110, 80};

// Puts one web view at kControl in a host window. The window and its controls are touched on the
// UI thread, while the test thread plays the engine's side and waits for requests.
class CefControlTest : public HostWindowFixture {
 protected:
  void SetUp() override {
    HostWindowFixture::SetUp();
    ui_.RunSync([this] {
      OpenHostWindow(RECT{300, 200, 500, 350});
      control_ = new tov_comp::CefControl;
      control_->SetFixedWidth(kControl.right - kControl.left, false, false);
      control_->SetFixedHeight(kControl.bottom - kControl.top, false);
      control_->SetMargin({kControl.left, kControl.top, 0, 0}, false);
      root_->Add(control_);
      PaintNow();
    });
    // Uses up the request that belongs to the set-up, so that a later wait for a started
    // screencast sees a new one.
    peer_.WaitFor("Page.startScreencast", FakeDevToolsPeer::SessionOf(1));
    Settle();
  }
  // A frame of straight ARGB pixels from the engine, painted once it has arrived.
  void SendFrame(int width, int height, const std::vector<uint32_t>& argb) {
    std::string png = test::ScreencastFrame(width, height, argb);
    // A fresh number for each frame lets its acknowledgement be told from earlier ones.
    PageEvent(1, "Page.screencastFrame", Object({{"data", png}, {"sessionId", ++frame_}}));
    // The order matters: the acknowledgement shows that the engine side has taken the frame,
    // settling lets the posted pixels reach the control, and only then can a paint bring them into
    // the window.
    peer_.WaitFor("Page.screencastFrameAck");
    Settle();
    ui_.RunSync([this] { PaintNow(); });
  }

  // Reads what the window last presented, in the window's coordinates and not the control's: (10,
  // 20) is the control's top left pixel. Rows follow one another, so the index is y * width + x,
  // and one past the end throws.
  uint32_t PixelAt(int x, int y) {
    PresentedFrame frame;
    ui_.RunSync([&] { EXPECT_TRUE(GetPresentedFrame(window_->GetHWND(), &frame)); });
    return frame.pixels.at(static_cast<size_t>(y) * frame.width + x);
  }

  // Every input event the page was sent since the last call, in order.
  std::vector<Json::Value> InputSent() {
    Settle();
    // Input passes from the UI thread to the engine, so both are drained before the list is read;
    // otherwise the latest events could be missed.
    cef_engine::Engine::Get().FlushForTesting();
    std::vector<Json::Value> sent;
    std::vector<PeerRequest> requests = peer_.Requests();
    for (size_t i = seen_; i < requests.size(); ++i) {
      // A search from position 0 can match only at the start, so this tests for a prefix. Focus
      // travels as an emulation command and has to be picked by its full name.
      if (requests[i].method.rfind("Input.", 0) == 0 ||
          requests[i].method == "Emulation.setFocusEmulationEnabled")
        sent.push_back(requests[i].params);
    }
    // The mark moves past requests that were skipped as well. A test can call this once and ignore
    // the result to leave earlier traffic out.
    seen_ = requests.size();
    return sent;
  }

  // The flag starts as true, so a false result means that the control cleared it, whereas true can
  // also mean that it was left as it was.
  bool Filter(UINT message, WPARAM wparam, LPARAM lparam) {
    bool handled = true;
    ui_.RunSync([&] { control_->FilterMessage(message, wparam, lparam, handled); });
    return handled;
  }

  // Packs a point as mouse messages carry it, x in the low and y in the high 16 bits: (15, 30)
  // gives 0x001E000F. The masks keep a negative x from spilling into y.
  static LPARAM At(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF));
  }
  // The turn goes in the high half and the key state in the low half; -120 is stored there as
  // 0xFF88.
  static WPARAM Wheel(WPARAM keys, int delta) {
    return (static_cast<WPARAM>(delta & 0xFFFF) << 16) | keys;
  }

  tov_comp::CefControl* control_ = nullptr;
  int frame_ = 0;
  // Index of the first request that InputSent has not looked at yet.
  size_t seen_ = 0;
};

// Writes an event as one line in a fixed member order. A member the event lacks is left out, so an
// expected line also tells a missing value from a zero.
std::string Summary(const Json::Value& event) {
  std::string text = event["type"].asString();
  for (const char* member : {"x", "y", "button", "clickCount", "deltaX", "deltaY", "modifiers"}) {
    if (event.isMember(member))
      text += std::string(" ") + member + "=" + event[member].asString();
  }
  return text;
}

TEST_F(CefControlTest, TheViewTakesTheControlsSizeAndItsFramesArePaintedAtItsPlace) {
  // The size comes from the layout: 110 - 10 = 100 wide and 80 - 20 = 60 high.
  PeerRequest metrics = peer_.WaitFor("Emulation.setDeviceMetricsOverride");
  EXPECT_EQ(metrics.params["width"].asInt(), 100);
  EXPECT_EQ(metrics.params["height"].asInt(), 60);

  // Half-transparent red arrives premultiplied, as the bitmap holds it.
  SendFrame(3, 2, {0xFF0A141E, 0x80FF0000, 0xFF0A141E, 0xFF0A141E, 0xFF0A141E, 0xFF0A141E});
  EXPECT_EQ(PixelAt(10, 20), 0xFF0A141Eu);
  // The alpha of 0x80 scales the red value: 255 * 128 / 255 = 128, or 0x80, and the alpha itself
  // stays.
  EXPECT_EQ(PixelAt(11, 20), 0x80800000u);
  // Two to the right and one down from the corner is index 1 * 3 + 2 = 5, the frame's last pixel.
  EXPECT_EQ(PixelAt(12, 21), 0xFF0A141Eu);
  // A frame of another size makes a bitmap of its size.
  SendFrame(1, 1, {0xFF00FF00});
  EXPECT_EQ(PixelAt(10, 20), 0xFF00FF00u);
  ui_.RunSync([this] {
    EXPECT_EQ(control_->view_bitmap().GetWidth(), 1);
    EXPECT_EQ(control_->view_bitmap().GetHeight(), 1);
  });

  ui_.RunSync([this] {
    // Only the width changes, and the page must follow the control without being created again.
    control_->SetFixedWidth(150, true, false);
    PaintNow();
  });
  // The size may also be asked for again once the page is set up: the next new one is the wider.
  int width = 100;
  // Skips repeated requests for the old width, but reads no more than three.
  for (int seen = 0; seen < 3 && width == 100; ++seen)
    width = peer_.WaitFor("Emulation.setDeviceMetricsOverride").params["width"].asInt();
  EXPECT_EQ(width, 150);
}

// The main window blends its web views at an alpha of 254, through the control's cache.
TEST_F(CefControlTest, ABlendedControlStillShowsEachNewFrame) {
  ui_.RunSync([this] { control_->SetAlpha(254); });
  // The colours differ, so a picture kept from the first frame would show up in the second round.
  for (uint32_t colour : {0xFF0A141Eu, 0xFF00FF00u}) {
    SendFrame(2, 2, std::vector<uint32_t>(4, colour));
    // Blended over what the window showed before, so only nearly the frame's colour.
    uint32_t pixel = PixelAt(11, 21);
    // Compares blue, green and red and leaves alpha out. For a value of 20 the frame contributes
    // 20 * 254 / 255 = 19, and the tolerance of 1 allows for what shines through from before.
    for (int shift : {0, 8, 16}) {
      int expected = static_cast<int>((colour >> shift) & 0xFF) * 254 / 255;
      EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), expected, 1) << std::hex << pixel;
    }
  }
}

TEST_F(CefControlTest, AFrameWithoutABufferOrOfAPopupNotShownIsNotCopied) {
  // 16 bytes are exactly 2 x 2 pixels of 4 bytes, so the same buffer fits the first size below and
  // is too short for the second.
  std::string buffer(4 * 4, '\x7f');
  ui_.RunSync([&] {
    // Without pixels not even the bitmap is made.
    control_->OnPaint(nullptr, PET_VIEW, {}, nullptr, 2, 2);
    EXPECT_FALSE(control_->view_bitmap().IsValid());
    control_->OnPaint(nullptr, PET_VIEW, {}, &buffer, 2, 2);
    EXPECT_TRUE(control_->view_bitmap().IsValid());
    // A claimed size larger than the buffer makes the bitmap but copies nothing.
    control_->OnPaint(nullptr, PET_VIEW, {}, &buffer, 4, 4);
    // 4 x 4 pixels would need 64 bytes and the buffer has 16. Its bytes are 0x7f, so the zero
    // shows that none of them was copied.
    EXPECT_EQ(control_->view_bitmap().GetPixels()[0], 0);
    // A rectangle with no width is ignored. One with a negative origin is kept as it is, and
    // hiding the popup empties it again.
    control_->OnPopupSize(nullptr, CefRect(-2, -3, 0, 5));
    EXPECT_EQ(control_->popup_rect(), CefRect());
    control_->OnPopupSize(nullptr, CefRect(-2, -3, 4, 5));
    EXPECT_EQ(control_->popup_rect(), CefRect(-2, -3, 4, 5));
    control_->OnPopupShow(nullptr, false);
    EXPECT_EQ(control_->popup_rect(), CefRect());
  });
}

TEST_F(CefControlTest, AHiddenViewStopsItsFramesAndAShownOneStartsThem) {
  ui_.RunSync([this] { control_->SetFadeVisible(false); });
  peer_.WaitFor("Page.stopScreencast", FakeDevToolsPeer::SessionOf(1));
  ui_.RunSync([this] { control_->SetFadeVisible(true); });
  peer_.WaitFor("Page.startScreencast", FakeDevToolsPeer::SessionOf(1));
  // Internal visibility is a switch of its own and has to stop the frames just as fading does.
  ui_.RunSync([this] { control_->SetInternalVisible(false); });
  peer_.WaitFor("Page.stopScreencast", FakeDevToolsPeer::SessionOf(1));
}

TEST_F(CefControlTest, DeveloperToolsShowInTheirViewOnceBothPagesExistAndCloseAgain) {
  tov_comp::CefControl* tools = nullptr;
  std::vector<bool> changes;
  ui::Control plain;
  ui_.RunSync([&] {
    control_->AttachDevToolVisibleChange([&](bool visible) { changes.push_back(visible); });
    // A control that is not a web view cannot show the tools. The call still returns true, but
    // nothing is attached and no change is recorded.
    EXPECT_TRUE(control_->AttachDevTools(&plain));
    tools = new tov_comp::CefControl;
    tools->SetFixedWidth(50, false, false);
    tools->SetFixedHeight(40, false);
    static_cast<ui::Box*>(window_->GetRoot())->Add(tools);
    PaintNow();
    // Asked before the view's own page exists: served once it does.
    EXPECT_TRUE(control_->AttachDevTools(tools));
    // The true above means only that the request was taken; the view does not count as attached
    // until the tools are really shown.
    EXPECT_FALSE(control_->IsAttachedDevTools());
  });
  EXPECT_EQ(peer_.WaitFor("Target.openDevTools").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(1));
  // The front end is the view's current page: it gets the view's size and paints in it.
  std::string front_end = FakeDevToolsPeer::SessionOf(3);
  // Session 1 is the inspected page, 2 the page the tools view made for itself and 3 the front
  // end. The width of 50 is that of the tools view.
  EXPECT_EQ(peer_.WaitFor("Emulation.setDeviceMetricsOverride", front_end).params["width"], 50);
  peer_.WaitFor("Page.startScreencast", front_end);
  // The view's own page is no longer the one shown, so its frames are stopped.
  peer_.WaitFor("Page.stopScreencast", FakeDevToolsPeer::SessionOf(2));
  Settle();
  ui_.RunSync([&] {
    EXPECT_TRUE(control_->IsAttachedDevTools());
    // Asking again while attached succeeds without opening a second front end, which the count at
    // the end confirms.
    EXPECT_TRUE(control_->AttachDevTools(tools));
    control_->DetachDevTools();
    EXPECT_FALSE(control_->IsAttachedDevTools());
  });
  // Detaching closes the front end's page, number 3.
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(3));
  EXPECT_THAT(changes, ElementsAre(true, false));
  size_t opened = 0;
  for (const PeerRequest& request : peer_.Requests())
    opened += request.method == "Target.openDevTools";
  EXPECT_EQ(opened, 1u);
}

TEST_F(CefControlTest, DeveloperToolsAskedForAreNotShownOnceTheControlIsGone) {
  ui_.RunSync([&] {
    auto* root = static_cast<ui::Box*>(window_->GetRoot());
    // Gone at once, not once the window's queue comes round to it.
    root->SetDelayedDestroy(false);
    auto* tools = new tov_comp::CefControl;
    root->Add(tools);
    auto* inspected = new tov_comp::CefControl;
    root->Add(inspected);
    // The request has to wait because neither view has a page yet. Removing the inspected control
    // at once destroys it while the request is still pending.
    inspected->AttachDevTools(tools);
    root->Remove(inspected);
  });
  // Page 2 belongs to the tools view. Once it is running and everything has settled, a request
  // that was still pending would have been sent.
  peer_.WaitFor("Page.startScreencast", FakeDevToolsPeer::SessionOf(2));
  Settle();
  for (const PeerRequest& request : peer_.Requests())
    EXPECT_NE(request.method, "Target.openDevTools");
}

// The point is in the window's client area. The expected lines are in the order sent, with "focus"
// standing for the focus command.
struct MouseCase {
  UINT message;
  WPARAM wparam;
  POINT point;
  bool handled;
  std::vector<std::string> sent;
};

TEST_F(CefControlTest, MouseMessagesReachThePageRelativeToTheControl) {
  // The page's point is the window's point less the control's corner (10, 20): (15, 30) becomes
  // (5, 10), and (109, 79) becomes (99, 59), the last pixel inside. At x = 110 the control has
  // ended, so that press sends nothing.
  const std::vector<MouseCase> cases = {
      {WM_MOUSEMOVE,
       MK_LBUTTON | MK_SHIFT,
       {15, 30},
       false,
       {"mouseMoved x=5 y=10 button=left modifiers=8"}},
      {WM_MOUSEMOVE, 0, {5, 30}, false, {}},
      {WM_LBUTTONDOWN,
       MK_LBUTTON,
       {15, 30},
       false,
       {"focus", "mousePressed x=5 y=10 button=left clickCount=1 modifiers=0"}},
      {WM_MBUTTONDOWN,
       MK_CONTROL,
       {15, 30},
       false,
       {"mousePressed x=5 y=10 button=middle clickCount=1 modifiers=2"}},
      {WM_RBUTTONDOWN, 0, {110, 30}, false, {}},
      {WM_LBUTTONUP,
       0,
       {109, 79},
       false,
       {"mouseReleased x=99 y=59 button=left clickCount=1 modifiers=0"}},
      {WM_MBUTTONUP,
       0,
       {15, 30},
       false,
       {"mouseReleased x=5 y=10 button=middle clickCount=1 modifiers=0"}},
      // The right button's release carries the host window's point, not the control's.
      {WM_RBUTTONUP,
       0,
       {15, 30},
       false,
       {"mouseReleased x=15 y=30 button=right clickCount=1 modifiers=0"}},
      {WM_RBUTTONUP, 0, {200, 30}, false, {}},
      {WM_RBUTTONDBLCLK,
       0,
       {15, 30},
       true,
       {"mousePressed x=5 y=10 button=left clickCount=2 modifiers=0"}},
      {WM_MBUTTONDBLCLK, 0, {0, 0}, false, {}},
      {WM_MOUSELEAVE, 0, {15, 30}, true, {"mouseMoved x=-1 y=-1 button=none modifiers=0"}},
      {WM_MOUSELEAVE, 0, {0, 0}, false, {}},
      {WM_CAPTURECHANGED, 0, {0, 0}, true, {}},
      {WM_NCHITTEST, 0, {15, 30}, false, {}},
  };
  // Leaves out what was sent during set-up, so the first row sees only its own events.
  InputSent();
  for (const MouseCase& item : cases) {
    EXPECT_EQ(Filter(item.message, item.wparam, At(item.point.x, item.point.y)), item.handled)
        << item.message;
    std::vector<std::string> sent;
    // The focus command has no type member and is recognised by its enabled member.
    for (const Json::Value& event : InputSent())
      sent.push_back(event.isMember("enabled") ? "focus" : Summary(event));
    EXPECT_EQ(sent, item.sent) << std::hex << item.message;
  }
}

TEST_F(CefControlTest, NothingPassesWhileTheControlIsHiddenOrDisabled) {
  InputSent();
  ui_.RunSync([this] { control_->SetEnabled(false); });
  EXPECT_FALSE(Filter(WM_LBUTTONDBLCLK, 0, At(15, 30)));
  // Enabled again before it is hidden, so that the second attempt depends on visibility alone.
  ui_.RunSync([this] {
    control_->SetEnabled(true);
    control_->SetVisible(false);
  });
  EXPECT_FALSE(Filter(WM_LBUTTONDBLCLK, 0, At(15, 30)));
  EXPECT_THAT(InputSent(), IsEmpty());
}

TEST_F(CefControlTest, TheWheelScrollsOnlyOverTheControlAndSidewaysWithShift) {
  InputSent();
  // Screen points: the window's client area starts at (300, 200).
  EXPECT_TRUE(Filter(WM_MOUSEWHEEL, Wheel(0, 120), At(315, 230)));
  // Less the window's (300, 200), the point is (5, 30), left of the control's edge at 10. The next
  // point would hit the control if it were read as a client point, but as a screen point it lies
  // outside the window.
  EXPECT_FALSE(Filter(WM_MOUSEWHEEL, Wheel(0, 120), At(305, 230)));
  EXPECT_FALSE(Filter(WM_MOUSEWHEEL, Wheel(0, 120), At(15, 30)));
  // Shift is set in the recorded key state as well as in the message, as it would be for a key
  // really held. It is released afterwards so that later tests do not find it down.
  ui_.RunSync([] { RecordKey(VK_SHIFT, true); });
  EXPECT_TRUE(Filter(WM_MOUSEWHEEL, Wheel(MK_SHIFT, -120), At(315, 230)));
  ui_.RunSync([] { RecordKey(VK_SHIFT, false); });
  std::vector<std::string> sent;
  for (const Json::Value& event : InputSent())
    sent.push_back(Summary(event));
  // The page counts downward scrolling as positive, so a turn of 120 arrives as deltaY -120. With
  // Shift the turn moves to the other axis with the same change of sign: -120 gives deltaX 120 and
  // deltaY 0.
  EXPECT_THAT(sent, ElementsAre("mouseWheel x=5 y=10 deltaX=0 deltaY=-120 modifiers=0",
                                "mouseWheel x=5 y=10 deltaX=120 deltaY=0 modifiers=8"));
}

TEST_F(CefControlTest, KeysReachThePageOnlyWhileTheControlHasTheFocus) {
  EXPECT_FALSE(Filter(WM_KEYDOWN, 'A', 0x1E0001));
  EXPECT_THAT(InputSent(), IsEmpty());
  // A press inside gives the control the focus, which the page is told of.
  ui_.RunSync([this] {
    // Sent to the window and not to the filter, because the window's own handling of a press is
    // what moves the focus.
    SendMessageW(window_->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, At(15, 30));
    SendMessageW(window_->GetHWND(), WM_LBUTTONUP, 0, At(15, 30));
  });
  ASSERT_TRUE(control_->IsFocused());
  // Drops the press, the release and the focus command, so that only the keys remain to be
  // counted.
  InputSent();
  EXPECT_TRUE(Filter(WM_KEYDOWN, 'A', 0x1E0001));
  EXPECT_TRUE(Filter(WM_CHAR, 'a', 0x1E0001));
  // 0x1000000 is the bit for an extended key. On Enter it marks the one on the keypad, and the SYS
  // form of the message makes it a system key.
  EXPECT_TRUE(Filter(WM_SYSKEYUP, VK_RETURN, 0x1000000 | 0x1C0001));
  std::vector<Json::Value> sent = InputSent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["type"], "rawKeyDown");
  EXPECT_EQ(sent[0]["windowsVirtualKeyCode"], 'A');
  // The message's whole lparam is passed on here, not just the key code.
  EXPECT_EQ(sent[0]["nativeVirtualKeyCode"], 0x1E0001);
  EXPECT_FALSE(sent[0]["isSystemKey"].asBool());
  EXPECT_EQ(sent[1]["type"], "char");
  EXPECT_EQ(sent[1]["text"], "a");
  EXPECT_EQ(sent[2]["type"], "keyUp");
  EXPECT_TRUE(sent[2]["isSystemKey"].asBool());
  EXPECT_TRUE(sent[2]["isKeypad"].asBool());

  // Taking the focus away sends one command that turns the page's focus off.
  ui_.RunSync([this] { window_->SetFocus(nullptr); });
  sent = InputSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0]["enabled"].asBool());
}

// The pointer's place is in screen coordinates. A null cursor means that the one set beforehand
// must be left alone.
struct CursorCase {
  const char* css;
  POINT screen;
  bool handled;
  LPCWSTR shown;
};

TEST_F(CefControlTest, ThePagesCursorShowsWhileThePointerIsOverTheControl) {
  // There is no match for grab, so the arrow is shown. In the last row the pointer is at 305 - 300
  // = 5, left of the control, and the page's cursor is not used.
  const std::vector<CursorCase> cases = {
      {"pointer", {315, 230}, true, IDC_HAND},
      {"text", {315, 230}, true, IDC_IBEAM},
      {"grab", {315, 230}, true, IDC_ARROW},
      {"pointer", {305, 230}, false, nullptr},
  };
  for (const CursorCase& item : cases) {
    // The page reports its cursor by the CSS name, through the same binding as its other messages.
    std::string payload = std::string(R"({"name":"CursorChanged","args":[")") + item.css + "\"]}";
    PageEvent(1, "Runtime.bindingCalled", Object({{"name", "__tovCefSend"}, {"payload", payload}}));
    Settle();
    // Another control of the window set its own cursor meanwhile.
    ui_.RunSync([&] {
      // Starting from no cursor, whatever is found afterwards was set by the message below.
      SetCursor(nullptr);
      RecordCursor(item.screen);
    });
    EXPECT_EQ(Filter(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_->GetHWND()), HTCLIENT),
              item.handled)
        << item.css;
    ui_.RunSync([&] {
      EXPECT_EQ(GetCursor(), item.shown ? LoadCursorW(nullptr, item.shown) : nullptr) << item.css;
    });
  }
}

// The held keys are down only while the flags are read, and the flags must match as a whole, so an
// extra one fails too.
struct KeyCase {
  int key;
  LPARAM lparam;
  std::vector<int> held;
  uint32_t flags;
};

TEST(CefEventFlagsTest, KeyModifiersTellThePadAndTheSide) {
  // The bit for an extended key is read in opposite ways: Enter is on the keypad when it is set,
  // the arrows and Delete when it is not.
  constexpr LPARAM kExtended = 0x1000000;
  // A side is given only when the key itself is a modifier: A with the left Shift held gets the
  // Shift flag alone. For Shift, Control and Alt the side comes from the held key, for the Windows
  // keys from the key code.
  const std::vector<KeyCase> cases = {
      {VK_RETURN, kExtended, {}, EVENTFLAG_IS_KEY_PAD},
      {VK_RETURN, 0, {}, 0},
      {VK_LEFT, kExtended, {}, 0},
      {VK_LEFT, 0, {}, EVENTFLAG_IS_KEY_PAD},
      {VK_DELETE, 0, {}, EVENTFLAG_IS_KEY_PAD},
      {VK_NUMPAD0 + 5, kExtended, {}, EVENTFLAG_IS_KEY_PAD},
      {0x0C, 0, {}, EVENTFLAG_IS_KEY_PAD},
      {0x6C, 0, {}, 0},
      {VK_DIVIDE, 0, {}, EVENTFLAG_IS_KEY_PAD},
      {'A', 0, {VK_LSHIFT}, EVENTFLAG_SHIFT_DOWN},
      {VK_SHIFT, 0, {VK_RSHIFT}, EVENTFLAG_SHIFT_DOWN | EVENTFLAG_IS_RIGHT},
      {VK_CONTROL, 0, {VK_LCONTROL}, EVENTFLAG_CONTROL_DOWN | EVENTFLAG_IS_LEFT},
      {VK_MENU, 0, {VK_RMENU}, EVENTFLAG_ALT_DOWN | EVENTFLAG_IS_RIGHT},
      {VK_LWIN, 0, {}, EVENTFLAG_IS_LEFT},
      {VK_RWIN, 0, {}, EVENTFLAG_IS_RIGHT},
  };
  for (const KeyCase& item : cases) {
    for (int key : item.held)
      RecordKey(key, true);
    EXPECT_EQ(tov_comp::GetCefKeyboardModifiers(item.key, item.lparam), item.flags) << item.key;
    // Released again, so that the next row starts with no key held.
    for (int key : item.held)
      RecordKey(key, false);
  }
}

TEST(CefEventFlagsTest, MouseModifiersComeFromTheMessageAndTheLocks) {
  EXPECT_EQ(
      tov_comp::GetCefMouseModifiers(MK_LBUTTON | MK_MBUTTON | MK_RBUTTON),
      EVENTFLAG_LEFT_MOUSE_BUTTON | EVENTFLAG_MIDDLE_MOUSE_BUTTON | EVENTFLAG_RIGHT_MOUSE_BUTTON);
  // Shift and Control count as the message says, Alt as it is now.
  RecordKey(VK_LSHIFT, true);
  RecordKey(VK_LMENU, true);
  // The left Shift is down but missing from the message, so it gives no flag. Mouse messages carry
  // no Alt bit, so Alt has to come from the key state.
  EXPECT_EQ(tov_comp::GetCefMouseModifiers(MK_CONTROL),
            EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN);
  RecordKey(VK_LSHIFT, false);
  RecordKey(VK_LMENU, false);
  // A lock changes with each full press. After the release the key is up but its lock stays on.
  for (int lock : {VK_CAPITAL, VK_NUMLOCK}) {
    RecordKey(lock, true);
    RecordKey(lock, false);
  }
  EXPECT_EQ(tov_comp::GetCefMouseModifiers(MK_SHIFT),
            EVENTFLAG_CAPS_LOCK_ON | EVENTFLAG_NUM_LOCK_ON | EVENTFLAG_SHIFT_DOWN);
  EXPECT_EQ(tov_comp::GetCefKeyboardModifiers('A', 0),
            EVENTFLAG_CAPS_LOCK_ON | EVENTFLAG_NUM_LOCK_ON);
  // A second press of each turns the locks off again, which keeps them out of later tests.
  for (int lock : {VK_CAPITAL, VK_NUMLOCK}) {
    RecordKey(lock, true);
    RecordKey(lock, false);
  }
}

}  // namespace
