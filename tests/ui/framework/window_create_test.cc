/*
 * Follows a framework window from creation to its final message, on headless system windows.
 * NotingWindow logs the messages it gets and the codes it is closed with, and the tests read their
 * order and number from those logs. A close without a root is posted and needs the message queue
 * pumped, while a close with a root first fades on the framework's timers. The fade tests
 * therefore move a test clock in steps and handle the posted polls after each step.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/file_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/ui/framework/headless_window_fixture.h"
#include "tests/ui/framework/timer_test_clock.h"
#include "ui/framework/control.h"

namespace {

using test::kFinalMessage;
using test::NotingWindow;

SIZE SizeOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

POINT TopLeftOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.left, rect.top};
}

// The messages from `first` on, as far as the log goes.
std::vector<UINT> From(const std::vector<UINT>& log, UINT first) {
  // When the message is not in the log, both iterators are the end and the result is empty, which
  // callers check before they use back().
  auto found = std::find(log.begin(), log.end(), first);
  return {found, log.end()};
}

class WindowCreateTest : public test::HeadlessWindowTest {};

// The object is bound to its handle by the time WM_NCCREATE arrives, so that is the first message
// in its log. The close code travels as the WPARAM of WM_CLOSE, and after it come WM_DESTROY and,
// last of all, the final message.
TEST_F(WindowCreateTest, CreationBindsTheObjectAndACloseCodeEndsInTheFinalMessage) {
  NotingWindow* window = NewWindow({100, 100, 300, 200});
  HWND handle = window->GetHWND();
  ASSERT_NE(nullptr, handle);
  ASSERT_FALSE(window->messages.empty());
  EXPECT_EQ(WM_NCCREATE, window->messages.front());
  EXPECT_EQ(1u, window->Count(ui::kMsgTopWindow));
  EXPECT_NE(nullptr, window->GetPaintDC());
  EXPECT_NE(nullptr, window->GetRenderContext());

  window->Close(5);
  EXPECT_TRUE(IsWindow(handle)) << "without a root the close is posted";
  PumpMessages();
  EXPECT_FALSE(IsWindow(handle));
  std::vector<UINT> closing = From(window->messages, WM_CLOSE);
  ASSERT_FALSE(closing.empty());
  EXPECT_NE(closing.end(), std::find(closing.begin(), closing.end(), WM_DESTROY));
  EXPECT_EQ(kFinalMessage, closing.back());
  EXPECT_EQ(std::vector<WPARAM>{5}, window->close_codes);
}

// WS_OVERLAPPEDWINDOW contains both the caption and the sizing frame; only the caption bits are
// taken off.
TEST_F(WindowCreateTest, TheCaptionStyleIsTakenOff) {
  NotingWindow window;
  HWND handle = window.Create(nullptr, L"caption", WS_OVERLAPPEDWINDOW, 0, false, {0, 0, 50, 50});
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(0u, static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE)) & WS_CAPTION);
  EXPECT_NE(0u, static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE)) & WS_THICKFRAME);
  // The window object is on the stack, so the system window is destroyed before the object goes.
  DestroyWindow(handle);
}

// A registered class whose procedure notes what the framework leaves to it.
std::vector<UINT>& BaseClassMessages() {
  // A window procedure is a plain function with no object to write to, so the log is a static that
  // outlives each test.
  static std::vector<UINT> messages;
  return messages;
}

// Passing everything on matters from the start, because a WM_NCCREATE answered with 0 would make
// the creation fail.
LRESULT BaseClassProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  BaseClassMessages().push_back(message);
  return DefWindowProcW(window, message, wparam, lparam);
}

// The super class name makes the framework build its class on the registered one. The final
// message is intercepted to record what is still bound at that moment, before the base version
// runs.
class SuperclassingWindow : public NotingWindow {
 public:
  std::wstring GetWindowClassName() const override { return L"SuperclassingWindow"; }
  std::wstring GetSuperClassName() const override { return L"SuperclassBase"; }
  void OnFinalMessage(HWND window) override {
    handle_at_end = GetHWND();
    property_at_end = GetPropW(window, L"WndX");
    NotingWindow::OnFinalMessage(window);
  }
  // Both members start at a non-null value, so finding null afterwards proves that the final
  // message came and that the binding was already undone.
  HWND handle_at_end = reinterpret_cast<HWND>(1);
  HANDLE property_at_end = reinterpret_cast<HANDLE>(1);
};

TEST_F(WindowCreateTest, ASuperclassedWindowLeavesUnhandledMessagesToTheBaseClass) {
  WNDCLASSEXW base{};
  base.cbSize = sizeof(WNDCLASSEXW);
  base.lpfnWndProc = BaseClassProcedure;
  base.hInstance = GetModuleHandleW(nullptr);
  base.lpszClassName = L"SuperclassBase";
  // The base class must be registered before Create, which looks it up by name.
  RegisterClassExW(&base);
  BaseClassMessages().clear();

  SuperclassingWindow window;
  HWND handle = window.Create(nullptr, L"super", WS_POPUP, 0, false, {0, 0, 40, 40});
  ASSERT_NE(nullptr, handle);
  // The property links the handle to the object.
  EXPECT_EQ(&window, GetPropW(handle, L"WndX"));
  EXPECT_EQ(WM_NCCREATE, window.messages.front());
  // The framework has no use for this private message, so it has to reach the base procedure.
  // WM_ERASEBKGND below is answered by the framework and must not appear in that log.
  SendMessageW(handle, WM_USER + 5, 0, 0);
  EXPECT_NE(BaseClassMessages().end(),
            std::find(BaseClassMessages().begin(), BaseClassMessages().end(), WM_USER + 5));
  SendMessageW(handle, WM_ERASEBKGND, 0, 0);
  EXPECT_EQ(BaseClassMessages().end(),
            std::find(BaseClassMessages().begin(), BaseClassMessages().end(), WM_ERASEBKGND))
      << "handled by the framework";

  DestroyWindow(handle);
  EXPECT_EQ(nullptr, window.handle_at_end);
  EXPECT_EQ(nullptr, window.property_at_end);
  EXPECT_EQ(nullptr, window.GetHWND());
}

// The third window is told once when it is created and again when the second leaves, which makes
// 2. The first keeps its single notice, so the message goes only to the last window in the list.
TEST_F(WindowCreateTest, TheLastLiveWindowHearsWhenAnotherLeaves) {
  NotingWindow* first = NewWindow({0, 0, 50, 50});
  auto second = std::make_unique<NotingWindow>();
  ASSERT_NE(nullptr, second->Make({0, 0, 50, 50}));
  NotingWindow* third = NewWindow({0, 0, 50, 50});
  // A reference, not a copy, so it shows the list as it is after the window has left.
  const std::vector<ui::Window*>& live = ui::GlobalManager::GetWindows();
  ASSERT_GE(live.size(), 3u);
  EXPECT_EQ(third, live.back());

  // Kept only to be searched for in the list once the object is gone; it is never dereferenced.
  ui::Window* leaving = second.get();
  DestroyWindow(second->GetHWND());
  second.reset();
  EXPECT_EQ(2u, third->Count(ui::kMsgTopWindow)) << "told again though not the one leaving";
  EXPECT_EQ(1u, first->Count(ui::kMsgTopWindow));
  EXPECT_EQ(live.end(), std::find(live.begin(), live.end(), leaving));
}

// The shadow is added to the size asked for: 200 + 4 + 4 = 208 and 100 + 3 + 3 = 106. Once a root
// is attached, 300 is still recorded as 308, with 208 as the previous size, but the system window
// stays at 208.
TEST_F(WindowCreateTest, TheInitialSizeResizesOnlyAWindowWithoutARoot) {
  NotingWindow* window = NewWindow({10, 10, 60, 60});
  window->SetShadowPadding(true, {4, 3, 4, 3});
  window->SetInitSize(200, 100, false);
  EXPECT_EQ(200 + 8, SizeOf(window->GetHWND()).cx);
  EXPECT_EQ(100 + 6, SizeOf(window->GetHWND()).cy);
  EXPECT_EQ(10, TopLeftOf(window->GetHWND()).x) << "the position stays";

  window->AttachRoot(new ui::Control);
  window->SetInitSize(300, 150, false);
  EXPECT_EQ(208, SizeOf(window->GetHWND()).cx);
  EXPECT_EQ(308, window->GetInitSize().cx);
  EXPECT_EQ(208, window->GetPreviousInitSize().cx);
}

// On the 1920 x 1040 work area a 400 x 300 window lands at (760, 370). One 1070 high would start
// at (1040 - 1070) / 2 = -15 and is moved to 0. The owner's centre is (-100, 250), so a 200 x 100
// window goes to (-200, 200). With a minimized owner the -15 is left as it is.
TEST_F(WindowCreateTest, CentringOnTheOwnerOrTheWorkArea) {
  SetHeadlessMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  NotingWindow* owner = NewWindow({-300, 100, 100, 400});
  struct Case {
    const char* name;
    HWND owner;
    bool minimize_owner;
    RECT window;
    POINT expected;
  } cases[] = {
      {"the work area", nullptr, false, {5, 5, 405, 305}, {760, 370}},
      {"kept inside the work area", nullptr, false, {5, 5, 405, 1075}, {760, 0}},
      {"the owner, even off the screen", owner->GetHWND(), false, {5, 5, 205, 105}, {-200, 200}},
      {"a minimized owner: the work area, unclamped",
       owner->GetHWND(),
       true,
       {5, 5, 405, 1075},
       {760, -15}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    // The owner stays minimized from here on, so this case has to be the last that uses it.
    if (one.minimize_owner)
      ::ShowWindow(owner->GetHWND(), SW_MINIMIZE);
    NotingWindow* window = NewWindow(one.window, false, one.owner);
    window->CenterWindow();
    EXPECT_EQ(one.expected.x, TopLeftOf(window->GetHWND()).x);
    EXPECT_EQ(one.expected.y, TopLeftOf(window->GetHWND()).y);
  }
}

// The close fade runs on the framework's timers, driven here by the test clock.
class WindowFadeTest : public test::TimerTestClock {
 protected:
  void SetUp() override {
    test::TimerTestClock::SetUp();
    UseHeadlessWindows(true);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
  }
  // The base tear-down runs the remaining timers and messages first, while headless windows and
  // the render factory are still in place.
  void TearDown() override {
    test::TimerTestClock::TearDown();
    ui::GlobalManager::SetRenderFactory(nullptr);
    UseHeadlessWindows(false);
  }
};

// At 290 ms the fade is still running and no WM_CLOSE may have come. The next step reaches 306 ms,
// past the poll that ends it, and the code given to Close arrives unchanged.
TEST_F(WindowFadeTest, WithARootTheCloseComesAfterTheFade) {
  NotingWindow window;
  HWND handle = window.Make({0, 0, 100, 100});
  ASSERT_NE(nullptr, handle);
  auto* root = new ui::Control;
  window.AttachRoot(root);
  window.Close(3);
  PumpMessages();
  EXPECT_EQ(0u, window.Count(WM_CLOSE));
  Settle(290);
  EXPECT_EQ(0u, window.Count(WM_CLOSE));
  // The timers are polled every 16 ms.
  Settle(16);
  EXPECT_EQ(std::vector<WPARAM>{3}, window.close_codes);
  EXPECT_FALSE(IsWindow(handle));
}

// The constant alpha of the presented frame is 0 on the first paint and has to climb to 255 before
// the close brings it down again.
TEST_F(WindowFadeTest, ALayeredWindowFadesInOnItsFirstPaintAndOutBeforeItCloses) {
  NotingWindow window;
  HWND handle = window.Make({0, 0, 60, 40}, true);
  ASSERT_NE(nullptr, handle);
  window.AttachRoot(new ui::Control);
  // Marking the window dirty and updating it paints at once, so the first frame is there before
  // any timer has run.
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
  PresentedFrame frame;
  ASSERT_TRUE(GetPresentedFrame(handle, &frame));
  EXPECT_EQ(0, frame.constant_alpha);

  // Twenty steps of 16 ms make 320 ms, after which the fade-in must be complete.
  for (int step = 0; step < 20; ++step)
    Settle(16);
  ASSERT_TRUE(GetPresentedFrame(handle, &frame));
  EXPECT_EQ(255, frame.constant_alpha);
  EXPECT_EQ(255, window.GetLayeredAlpha());

  window.Close(0);
  // 48 ms into the fade-out the alpha must lie strictly between the two ends, which shows a
  // gradual change and not a jump.
  Settle(16);
  Settle(16);
  Settle(16);
  ASSERT_TRUE(GetPresentedFrame(handle, &frame));
  EXPECT_GT(frame.constant_alpha, 0);
  EXPECT_LT(frame.constant_alpha, 255);
  // Stops as soon as the window is gone, and after 320 ms at the latest, so a fade that never ends
  // fails the check below instead of hanging.
  for (int step = 0; step < 20 && IsWindow(handle); ++step)
    Settle(16);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(0, window.GetLayeredAlpha());
}

// Both windows have a close pending when their handles are destroyed. One object outlives its
// handle and can be asked for a late WM_CLOSE; the other is deleted, so the timers that fall due
// afterwards must not touch it.
TEST_F(WindowFadeTest, AWindowGoneBeforeTheFadeEndsGetsNoLateClose) {
  NotingWindow kept;
  HWND kept_handle = kept.Make({0, 0, 100, 100});
  kept.AttachRoot(new ui::Control);
  auto deleted = std::make_unique<NotingWindow>();
  HWND deleted_handle = deleted->Make({0, 0, 100, 100});
  deleted->AttachRoot(new ui::Control);

  kept.Close(1);
  deleted->Close(2);
  DestroyWindow(kept_handle);
  DestroyWindow(deleted_handle);
  deleted.reset();
  Settle(300);
  EXPECT_EQ(0u, kept.Count(WM_CLOSE));
}

}  // namespace
