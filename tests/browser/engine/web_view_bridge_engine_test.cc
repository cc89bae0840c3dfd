// The off-screen web view over the real engine: a click that the host window delivers to the
// control reaches a page button, whose call the control's script bridge answers back into the
// page.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "browser/cef_control.h"
#include "browser/cef_js_bridge.h"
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

// A button over the whole page; its callback tells the launcher what it was answered.
constexpr const char kPage[] = R"HTML(<!doctype html><html><body style="margin:0">
<button style="width:100vw;height:100vh" onclick="TovCefWebInstance.call('buttonClicked',
    {from: 'button'}, (error, result) => TovCefWebInstance.call('answered', {error, result},
    () => {}))">button</button>
<script>TovCefWebInstance.call('ready', () => {});</script>
</body></html>)HTML";
constexpr RECT kControl = {10, 20, 110, 80};

class HostWindow : public ui::Window {
 public:
  HostWindow() { shadow_.SetAttached(false); }
  std::wstring GetWindowClassName() const override { return L"WebViewBridgeEngineHost"; }
};

// Notes each page call that reaches the control, and answers "buttonClicked" through its bridge.
class BridgedWebView : public tov_comp::CefControl {
 public:
  BridgedWebView() {
    // The control keeps a bridge it was given before it initialises.
    js_bridge_ = std::make_shared<tov_comp::CefJSBridge>();
    js_bridge_->RegisterCppFunc(
        "buttonClicked", [this](const std::string& params, tov_comp::ReportResultFunction reply) {
          Note("bridge ran buttonClicked " + params);
          reply(false, "{\"thanks\":1}");
        });
  }

  bool OnExecuteCppFunc(const CefString& function_name,
                        const CefString& params,
                        int js_callback_id,
                        Browser browser) override {
    Note("call " + function_name.ToString() + " " + params.ToString());
    return CefControl::OnExecuteCppFunc(function_name, params, js_callback_id, browser);
  }

  // Waits (up to a minute, for a slow engine) until the line was noted.
  bool WaitForLine(const std::string& line) {
    std::unique_lock<std::mutex> guard(lock_);
    return noted_.wait_for(guard, std::chrono::minutes(1), [&] {
      return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    });
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }

 private:
  void Note(const std::string& line) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.push_back(line);
    }
    noted_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable noted_;
  std::vector<std::string> lines_;
};

TEST(WebViewBridgeEngineTest, AClickOnAPageButtonIsAnsweredThroughTheControlsBridge) {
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
  BridgedWebView* view = nullptr;
  ui.RunSync([&] {
    UseHeadlessWindows(true);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    window = std::make_unique<HostWindow>();
    window->AttachWindow(
        window->Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, false, RECT{0, 0, 200, 150}));
    auto* root = new ui::Box(new ui::Layout);
    window->AttachRoot(root);
    view = new BridgedWebView;
    view->SetFixedWidth(kControl.right - kControl.left, false, false);
    view->SetFixedHeight(kControl.bottom - kControl.top, false);
    view->SetMargin({kControl.left, kControl.top, 0, 0}, false);
    root->Add(view);
    view->LoadURL("http://127.0.0.1:" + std::to_string(port) + "/");
    UpdateWindow(window->GetHWND());
  });
  ASSERT_TRUE(view->WaitForLine("call ready {}")) << ::testing::PrintToString(view->Lines());

  // The left button pressed and released in the middle of the control, as the window gets it.
  ui.RunSync([&] {
    HWND host = window->GetHWND();
    LPARAM centre =
        (((kControl.top + kControl.bottom) / 2) << 16) | ((kControl.left + kControl.right) / 2);
    SendMessageW(host, WM_MOUSEMOVE, 0, centre);
    SendMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageW(host, WM_LBUTTONUP, 0, centre);
  });
  EXPECT_TRUE(view->WaitForLine("call buttonClicked {\"from\":\"button\"}"))
      << ::testing::PrintToString(view->Lines());
  EXPECT_TRUE(view->WaitForLine("bridge ran buttonClicked {\"from\":\"button\"}"));
  EXPECT_TRUE(view->WaitForLine("call answered {\"error\":false,\"result\":{\"thanks\":1}}"))
      << ::testing::PrintToString(view->Lines());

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
