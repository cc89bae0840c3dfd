// The off-screen web view over the real engine: a local page is painted into the control of a
// headless window, read back from what the window presented.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "base/thread_registry.h"
#include "browser/cef_control.h"
#include "browser/cef_manager.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/browser/engine/engine_host_window.h"
#include "tests/browser/engine/local_pages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"
#include "ui/framework/box.h"

namespace {

// A link over the whole page that changes colour under the pointer.
constexpr const char kPage[] = R"HTML(<!doctype html><html><head><style>
a { display: block; height: 100vh; background: rgb(10, 120, 200); }
a:hover { background: rgb(200, 40, 10); }
</style></head><body style="margin:0"><a href="/next"></a></body></html>)HTML";
constexpr uint32_t kPageColour = 0xFF0A78C8;
constexpr uint32_t kHoverColour = 0xFFC8280A;
constexpr RECT kControl = {10, 20, 110, 80};

// Paints its window at every frame and keeps what was presented in the middle of the control.
class WatchedWebView : public tov_comp::CefControl {
 public:
  void OnPaint(Browser browser,
               cef_paint_element_type_t type,
               const RectList& dirty_rects,
               const std::string* buffer,
               int width,
               int height) override {
    tov_comp::CefControl::OnPaint(browser, type, dirty_rects, buffer, width, height);
    HWND window = GetWindow()->GetHWND();
    UpdateWindow(window);
    PresentedFrame frame;
    if (!GetPresentedFrame(window, &frame) || frame.pixels.empty())
      return;
    int x = (kControl.left + kControl.right) / 2;
    int y = (kControl.top + kControl.bottom) / 2;
    std::lock_guard<std::mutex> guard(lock_);
    centre_ = frame.pixels.at(static_cast<size_t>(y) * frame.width + x);
    painted_.notify_all();
  }

  // Waits (up to a minute, for a slow engine) until the centre shows the colour.
  bool WaitForCentre(uint32_t colour) {
    std::unique_lock<std::mutex> guard(lock_);
    return painted_.wait_for(guard, std::chrono::minutes(1), [&] { return centre_ == colour; });
  }
  HCURSOR PageCursor() { return browser_handler_->GetPageCursor(); }
  uint32_t centre() {
    std::lock_guard<std::mutex> guard(lock_);
    return centre_;
  }

 private:
  std::mutex lock_;
  std::condition_variable painted_;
  uint32_t centre_ = 0;
};

TEST(CefControlEngineTest, ALocalPageIsPaintedIntoTheControl) {
  test::LocalPages pages{{{"/", kPage}}};
  TempDir dir;
  ScopedWorkingDir working{dir.path()};
  TestThread ui{"ui", kThreadUI};
  ASSERT_TRUE(ui.Start());
  ASSERT_TRUE(test::StartRealRuntime(dir));

  std::unique_ptr<test::EngineHostWindow> window;
  WatchedWebView* view = nullptr;
  ui.RunSync([&] {
    view = new WatchedWebView;
    window = test::EngineHostWindow::Open(view, kControl, pages.Url("/"));
    // A second view of the same window, as the main window has: each must get its frames.
    auto* second = new tov_comp::CefControl;
    second->SetFixedWidth(40, false, false);
    second->SetFixedHeight(40, false);
    second->SetMargin({150, 100, 0, 0}, false);
    static_cast<ui::Box*>(window->GetRoot())->Add(second);
  });
  ASSERT_TRUE(view->WaitForCentre(kPageColour)) << std::hex << view->centre();

  // The pointer over the link: the page repaints it, having asked for the hand first.
  ui.RunSync([&] {
    bool handled = false;
    LPARAM centre =
        (((kControl.top + kControl.bottom) / 2) << 16) | ((kControl.left + kControl.right) / 2);
    view->FilterMessage(WM_MOUSEMOVE, 0, centre, handled);
  });
  ASSERT_TRUE(view->WaitForCentre(kHoverColour)) << std::hex << view->centre();
  EXPECT_EQ(view->PageCursor(), LoadCursorW(nullptr, IDC_HAND));

  ui.RunSync([&] { test::EngineHostWindow::Close(window); });
  tov_comp::CefManager::GetInstance()->Shutdown();
}

}  // namespace
