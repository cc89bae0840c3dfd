// The windowed web view in a headless window over the scripted engine: the page's own child
// window laid over the control, moved, shrunk when hidden and closed with the control; the page's
// size following that window; the focus passed on; the developer tools in a top-level window of
// their own; the page's frames painted in its window and its clicks reaching the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "browser/cef_native_control.h"
#include "platform/win32/child_window_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/browser/host_window_fixture.h"
#include "tests/browser/screencast_frame.h"

namespace {

constexpr RECT kHost = {300, 200, 500, 350};
constexpr RECT kControl = {10, 20, 110, 80};

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Turns a rectangle inside the host into screen coordinates, which is what GetWindowRect reports:
// kControl {10, 20, 110, 80} becomes {310, 220, 410, 280}. This relies on the host's client area
// starting at its window corner.
RECT OnHost(const RECT& rect) {
  return RECT{kHost.left + rect.left, kHost.top + rect.top, kHost.left + rect.right,
              kHost.top + rect.bottom};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class CefNativeControlTest : public HostWindowFixture {
 protected:
  void SetUp() override {
    HostWindowFixture::SetUp();
    ui_.RunSync([this] {
      OpenHostWindow(kHost);
      // Read before the control is added, because adding it changes the host's style and a test
      // compares the two.
      host_style_before_ = static_cast<DWORD>(GetWindowLongW(window_->GetHWND(), GWL_STYLE));
      control_ = MakeControl(kControl);
      root_->Add(control_);
      PaintNow();
    });
    // Without this wait a test could act before page 1 is attached and miss its requests.
    peer_.WaitFor("Runtime.runIfWaitingForDebugger", FakeDevToolsPeer::SessionOf(1));
    Settle();
  }
  // A control placed at `rect` by its margin and size, and already there when it starts its
  // browser.
  static tov_comp::CefNativeControl* MakeControl(const RECT& rect) {
    auto* control = new tov_comp::CefNativeControl;
    control->SetFixedWidth(rect.right - rect.left, false, false);
    control->SetFixedHeight(rect.bottom - rect.top, false);
    // Margin and fixed size make a later layout arrive at the same rectangle that SetPos gives at
    // once.
    control->SetMargin({rect.left, rect.top, 0, 0}, false);
    control->SetPos(rect);
    return control;
  }

  // What the UI thread's window queue holds is handled, as its message loop would.
  static void PumpOnUi() {
    MSG message;
    // The limit of 1000 ends the loop even if handling a message keeps producing another.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
      DispatchMessageW(&message);
  }
  void PumpUi() {
    ui_.RunSync([] { PumpOnUi(); });
  }

  HWND BrowserWindow() {
    HWND window = nullptr;
    ui_.RunSync([&] { window = control_->GetBrowserWindowHandle(); });
    return window;
  }

  SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
  }

  // Counts over the whole run, for any session, and does not move the mark that Sent keeps.
  int Count(const std::string& method) {
    std::vector<PeerRequest> requests = peer_.Requests();
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(),
                      [&](const PeerRequest& r) { return r.method == method; }));
  }

  // The requests of a method to one page since the last call for it.
  std::vector<Json::Value> Sent(const std::string& method, const std::string& session) {
    // Both waits come before the requests are copied, so work still under way is not missed or
    // counted in the next call.
    Settle();
    cef_engine::Engine::Get().FlushForTesting();
    std::vector<Json::Value> sent;
    std::vector<PeerRequest> requests = peer_.Requests();
    for (size_t i = seen_; i < requests.size(); ++i) {
      if (requests[i].method == method && requests[i].session_id == session)
        sent.push_back(requests[i].params);
    }
    // The mark moves past requests of every method and session, not just those returned. Calling
    // Sent for one method therefore also drops earlier requests of the others, and a test can call
    // it just to discard what came before.
    seen_ = requests.size();
    return sent;
  }

  tov_comp::CefNativeControl* control_ = nullptr;
  DWORD host_style_before_ = 0;
  size_t seen_ = 0;
};

TEST_F(CefNativeControlTest, ThePageGetsAChildWindowOverTheControlAndItsSize) {
  HWND host = window_->GetHWND();
  EXPECT_FALSE(host_style_before_ & WS_CLIPCHILDREN);
  DWORD host_style = static_cast<DWORD>(GetWindowLongW(host, GWL_STYLE));
  EXPECT_EQ(host_style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CLIPSIBLINGS | WS_CLIPCHILDREN);

  HWND browser_window = BrowserWindow();
  ASSERT_NE(browser_window, nullptr);
  EXPECT_EQ(GetParent(browser_window), host);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(browser_window, GWL_STYLE)), 0x56010000u);
  EXPECT_TRUE(SameRect(WindowRect(browser_window), OnHost(kControl)));
  PeerRequest metrics =
      peer_.WaitFor("Emulation.setDeviceMetricsOverride", FakeDevToolsPeer::SessionOf(1));
  // The width is 110 - 10 = 100 and the height 80 - 20 = 60.
  EXPECT_EQ(metrics.params["width"].asInt(), 100);
  EXPECT_EQ(metrics.params["height"].asInt(), 60);

  // The page follows its window's size; the handler's report puts the window back over the
  // control.
  Sent("Emulation.setDeviceMetricsOverride", FakeDevToolsPeer::SessionOf(1));
  // The child is moved directly, behind the control's back. The position is relative to the host,
  // and only the size, 150 by 40, should reach the page.
  ui_.RunSync([&] { SetWindowPos(browser_window, nullptr, 1, 2, 150, 40, SWP_NOZORDER); });
  std::vector<Json::Value> resized =
      Sent("Emulation.setDeviceMetricsOverride", FakeDevToolsPeer::SessionOf(1));
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0]["width"].asInt(), 150);
  EXPECT_EQ(resized[0]["height"].asInt(), 40);
  // Restoring the window is a second size change, so the page is told once more, with the
  // control's width of 100.
  ui_.RunSync([this] { control_->UpdateWindowPos(); });
  EXPECT_TRUE(SameRect(WindowRect(browser_window), OnHost(kControl)));
  resized = Sent("Emulation.setDeviceMetricsOverride", FakeDevToolsPeer::SessionOf(1));
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0]["width"].asInt(), 100);
}

TEST_F(CefNativeControlTest, SetPosMovesTheWindowAndHidingShrinksItInPlace) {
  HWND browser_window = BrowserWindow();
  ASSERT_NE(browser_window, nullptr);
  ui_.RunSync([this] { control_->SetPos(RECT{30, 40, 90, 70}); });
  EXPECT_TRUE(SameRect(WindowRect(browser_window), OnHost({30, 40, 90, 70})));

  // Runs the same steps for both ways of hiding, first SetFadeVisible, then SetInternalVisible.
  // Each pass ends with the window back at full size, ready for the next.
  for (bool internal : {false, true}) {
    ui_.RunSync(
        [&] { internal ? control_->SetInternalVisible(false) : control_->SetFadeVisible(false); });
    // Hidden means zero size at the same corner, with the window itself still visible to Windows.
    EXPECT_TRUE(SameRect(WindowRect(browser_window), OnHost({30, 40, 30, 40})));
    EXPECT_TRUE(IsWindowVisible(browser_window));
    ui_.RunSync(
        [&] { internal ? control_->SetInternalVisible(true) : control_->SetFadeVisible(true); });
    // Showing the control again does not bring the size back; the next SetPos does.
    SIZE size = ClientSize(browser_window);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    ui_.RunSync([this] { control_->SetPos(RECT{30, 40, 90, 70}); });
    EXPECT_TRUE(SameRect(WindowRect(browser_window), OnHost({30, 40, 90, 70})));
  }
}

TEST_F(CefNativeControlTest, FocusChangesReachThePage) {
  Sent("Emulation.setFocusEmulationEnabled", FakeDevToolsPeer::SessionOf(1));
  ui_.RunSync([this] {
    // The events go straight to the control, so the result does not depend on which window really
    // has the focus. Gaining it must send true and losing it false, in that order.
    for (ui::EventType type : {ui::kEventInternalSetFocus, ui::kEventInternalKillFocus}) {
      ui::EventArgs args;
      args.Type = type;
      args.Sender = control_;
      control_->HandleEvent(args);
    }
  });
  std::vector<Json::Value> sent =
      Sent("Emulation.setFocusEmulationEnabled", FakeDevToolsPeer::SessionOf(1));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0]["enabled"].asBool());
  EXPECT_FALSE(sent[1]["enabled"].asBool());
}

TEST_F(CefNativeControlTest, DeveloperToolsOpenOnceInATopLevelWindowOfTheirOwn) {
  HWND tools_window = nullptr;
  std::vector<bool> changes;
  ui_.RunSync([&] {
    control_->AttachDevToolVisibleChange([&](bool visible) { changes.push_back(visible); });
    EXPECT_TRUE(control_->AttachDevTools(nullptr));
    // GetActiveWindow answers for the calling thread, so it has to be asked on the UI thread.
    tools_window = GetActiveWindow();
    // A second request succeeds but leaves the same window active, and the checks below find one
    // openDevTools request and one visibility report.
    EXPECT_TRUE(control_->AttachDevTools(nullptr));
    EXPECT_EQ(GetActiveWindow(), tools_window);
  });
  ASSERT_NE(tools_window, window_->GetHWND());
  ASSERT_NE(tools_window, nullptr);
  EXPECT_EQ(GetParent(tools_window), nullptr);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(tools_window, GWL_STYLE)), 0x16CF0000u);
  EXPECT_TRUE(SameRect(WindowRect(tools_window), {0, 0, 900, 700}));
  wchar_t title[32] = {};
  ui_.RunSync([&] { GetWindowTextW(tools_window, title, 32); });
  EXPECT_EQ(std::wstring(title), L"cef_devtools");

  // The tools are asked for on the control's page, number 1, and become page 2 themselves.
  EXPECT_EQ(peer_.WaitFor("Target.openDevTools").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(1));
  std::string tools = FakeDevToolsPeer::SessionOf(2);
  PeerRequest metrics = peer_.WaitFor("Emulation.setDeviceMetricsOverride", tools);
  EXPECT_EQ(metrics.params["width"].asInt(), 900);
  EXPECT_EQ(metrics.params["height"].asInt(), 700);
  Settle();
  EXPECT_EQ(Count("Target.openDevTools"), 1);
  EXPECT_EQ(changes, std::vector<bool>{true});

  // Closing them closes their page, and their window goes with it.
  ui_.RunSync([this] { control_->DetachDevTools(); });
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(2));
  // The window outlives the close request: it goes once the page is reported detached and the UI
  // thread has handled its messages.
  PageEvent(2, "Target.detachedFromTarget", Object({{"sessionId", tools}}));
  Settle();
  PumpUi();
  EXPECT_FALSE(IsWindow(tools_window));
}

TEST_F(CefNativeControlTest, DeveloperToolsAskedEarlyOpenOnceThePageExistsUnlessTheControlIsGone) {
  ui_.RunSync([this] {
    auto* waiting = MakeControl({0, 0, 20, 20});
    root_->Add(waiting);
    // Everything here runs in one UI task, before either page is ready. The request is accepted
    // and kept, though the tools do not count as attached yet.
    EXPECT_TRUE(waiting->AttachDevTools(nullptr));
    EXPECT_FALSE(waiting->IsAttachedDevTools());
    auto* gone = MakeControl({0, 0, 20, 20});
    root_->Add(gone);
    gone->AttachDevTools(nullptr);
    // Removed while its request is still waiting, so that request must be dropped.
    root_->Remove(gone);
    PumpOnUi();
  });
  // The fixture's control has page 1, so the waiting one has page 2 and its tools page 3.
  EXPECT_EQ(peer_.WaitFor("Target.openDevTools").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(2));
  peer_.WaitFor("Runtime.runIfWaitingForDebugger", FakeDevToolsPeer::SessionOf(3));
  Settle();
  ui_.Flush();
  Settle();
  // A single request after everything has settled shows that the removed control opened nothing.
  EXPECT_EQ(Count("Target.openDevTools"), 1);
  ui_.RunSync([this] {
    HWND tools_window = GetActiveWindow();
    ASSERT_NE(tools_window, window_->GetHWND());
    // DestroyWindow works only on the thread that created the window. The check above keeps the
    // host from being destroyed by mistake.
    DestroyWindow(tools_window);
  });
}

TEST_F(CefNativeControlTest, TheControlClosesItsPageAndThePageItsWindow) {
  HWND browser_window = BrowserWindow();
  ASSERT_NE(browser_window, nullptr);
  ui_.RunSync([this] {
    // control_ is not used again after this.
    root_->Remove(control_);
    PumpOnUi();
  });
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(1));
  PageEvent(1, "Target.detachedFromTarget",
            Object({{"sessionId", FakeDevToolsPeer::SessionOf(1)}}));
  Settle();
  PumpUi();
  EXPECT_FALSE(IsWindow(browser_window));
}

TEST_F(CefNativeControlTest, FramesPaintTheWindowAndItsClicksReachThePage) {
  HWND browser_window = BrowserWindow();
  ASSERT_NE(browser_window, nullptr);
  // Three pixels share one colour and the last differs, so reading (0, 0) and (1, 1) also proves
  // the frame's position and row order.
  std::string png = test::ScreencastFrame(2, 2, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF});
  // This sessionId is the frame's own number, which the acknowledgement refers to, not the session
  // of the page.
  PageEvent(1, "Page.screencastFrame", Object({{"data", png}, {"sessionId", 1}}));
  peer_.WaitFor("Page.screencastFrameAck");
  Settle();
  PumpUi();
  PresentedFrame frame;
  ui_.RunSync([&] { ASSERT_TRUE(GetPresentedFrame(window_->GetHWND(), &frame)); });
  auto pixel = [&](int x, int y) {
    // Pixels are stored row by row. With at(), an empty or too small frame throws instead of
    // reading past the end.
    return frame.pixels.at(static_cast<size_t>(y) * frame.width + x);
  };
  EXPECT_EQ(pixel(kControl.left, kControl.top), 0xFF00FF00u);
  EXPECT_EQ(pixel(kControl.left + 1, kControl.top + 1), 0xFF0000FFu);

  Sent("Input.dispatchMouseEvent", FakeDevToolsPeer::SessionOf(1));
  ui_.RunSync([&] {
    MouseInput press;
    press.kind = MouseInput::Kind::kButtonDown;
    press.button = MouseButton::kLeft;
    // Input is given in screen coordinates: (315, 226) is 5 right of and 6 below the control's
    // corner, and the page must get (5, 6).
    press.point = {kHost.left + kControl.left + 5, kHost.top + kControl.top + 6};
    DeliverMouseInput(window_->GetHWND(), press);
  });
  PumpUi();
  std::vector<Json::Value> sent = Sent("Input.dispatchMouseEvent", FakeDevToolsPeer::SessionOf(1));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["type"].asString(), "mousePressed");
  EXPECT_EQ(sent[0]["x"].asInt(), 5);
  EXPECT_EQ(sent[0]["y"].asInt(), 6);
  EXPECT_EQ(sent[0]["button"].asString(), "left");

  // The click gave the page the keyboard.
  ui_.RunSync([&] {
    KeyInput key;
    key.virtual_key = 'A';
    DeliverKeyInput(window_->GetHWND(), key);
  });
  PumpUi();
  std::vector<Json::Value> keys = Sent("Input.dispatchKeyEvent", FakeDevToolsPeer::SessionOf(1));
  // Only the first key event is checked, so others may follow it.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[0]["type"].asString(), "rawKeyDown");
  EXPECT_EQ(keys[0]["windowsVirtualKeyCode"].asInt(), 'A');
}

TEST_F(CefNativeControlTest, ThePageHearsThePointerLeaveItsWindow) {
  ASSERT_NE(BrowserWindow(), nullptr);
  auto move_to = [&](POINT point) {
    // Each move is delivered and pumped on its own, so the first is handled before the pointer
    // leaves.
    ui_.RunSync([&] {
      MouseInput move;
      move.point = point;
      DeliverMouseInput(window_->GetHWND(), move);
    });
    PumpUi();
  };
  move_to({kHost.left + kControl.left + 5, kHost.top + kControl.top + 6});
  // The point (309, 219) is one pixel outside the corner both ways. The page is told with an
  // ordinary move to (-1, -1), not with an event of another type.
  move_to({kHost.left + kControl.left - 1, kHost.top + kControl.top - 1});
  std::vector<Json::Value> sent = Sent("Input.dispatchMouseEvent", FakeDevToolsPeer::SessionOf(1));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1]["type"].asString(), "mouseMoved");
  EXPECT_EQ(sent[1]["x"].asInt(), -1);
  EXPECT_EQ(sent[1]["y"].asInt(), -1);
}

}  // namespace
