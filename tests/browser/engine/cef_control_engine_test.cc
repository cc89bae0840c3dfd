// The off-screen web view over the real engine: a local page is painted into the control of a
// headless window, read back from what the window presented.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "browser/cef_control.h"
#include "browser/cef_manager.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"
#include "ui/core/global_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/layout.h"
#include "ui/render/render_factory_gdiplus.h"

namespace {

// A link over the whole page that changes colour under the pointer.
constexpr const char kPage[] = R"HTML(<!doctype html><html><head><style>
a { display: block; height: 100vh; background: rgb(10, 120, 200); }
a:hover { background: rgb(200, 40, 10); }
</style></head><body style="margin:0"><a href="/next"></a></body></html>)HTML";
constexpr uint32_t kPageColour = 0xFF0A78C8;
constexpr uint32_t kHoverColour = 0xFFC8280A;
constexpr RECT kControl = {10, 20, 110, 80};

class HostWindow : public ui::Window {
 public:
  HostWindow() { shadow_.SetAttached(false); }
  std::wstring GetWindowClassName() const override { return L"CefControlEngineHost"; }
};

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
  httplib::Server server;
  server.Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kPage, "text/html");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });

  TempDir dir;
  ScopedWorkingDir working{dir.path()};
  dir.WriteFile("cef/chromium", std::string(LAUNCHER_ENGINE_BINARY) + "\n");
  TestThread ui{"ui", kThreadUI};
  ASSERT_TRUE(ui.Start());
  CefSettings settings;
  tov_comp::CefManager* manager = tov_comp::CefManager::GetInstance();
  ASSERT_TRUE(manager->Initialize(tbase::UTF8ToUTF16(dir.path()) + L"/cef_temp\\", settings));

  std::unique_ptr<HostWindow> window;
  WatchedWebView* view = nullptr;
  ui.RunSync([&] {
    UseHeadlessWindows(true);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    window = std::make_unique<HostWindow>();
    window->AttachWindow(
        window->Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, false, RECT{0, 0, 200, 150}));
    auto* root = new ui::Box(new ui::Layout);
    window->AttachRoot(root);
    view = new WatchedWebView;
    view->SetFixedWidth(kControl.right - kControl.left, false, false);
    view->SetFixedHeight(kControl.bottom - kControl.top, false);
    view->SetMargin({kControl.left, kControl.top, 0, 0}, false);
    root->Add(view);
    // A second view of the same window, as the main window has: each must get its frames.
    auto* second = new tov_comp::CefControl;
    second->SetFixedWidth(40, false, false);
    second->SetFixedHeight(40, false);
    second->SetMargin({150, 100, 0, 0}, false);
    root->Add(second);
    view->LoadURL("http://127.0.0.1:" + std::to_string(port) + "/");
    UpdateWindow(window->GetHWND());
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

  ui.RunSync([&] {
    DestroyWindow(window->GetHWND());
    window.reset();
    ui::GlobalManager::SetRenderFactory(nullptr);
    UseHeadlessWindows(false);
  });
  manager->Shutdown();
  server.stop();
  serving.join();
}

}  // namespace
