// The off-screen web view over the real engine: a click that the host window delivers to the
// control reaches a page button, whose call the control's script bridge answers back into the
// page.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "browser/cef_control.h"
#include "browser/cef_js_bridge.h"
#include "browser/cef_manager.h"
#include "platform/win32/window_api.h"
#include "tests/browser/engine/engine_host_window.h"
#include "tests/browser/engine/local_pages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"

namespace {

// A button over the whole page; its callback tells the launcher what it was answered.
constexpr const char kPage[] = R"HTML(<!doctype html><html><body style="margin:0">
<button style="width:100vw;height:100vh" onclick="TovCefWebInstance.call('buttonClicked',
    {from: 'button'}, (error, result) => TovCefWebInstance.call('answered', {error, result},
    () => {}))">button</button>
<script>TovCefWebInstance.call('ready', () => {});</script>
</body></html>)HTML";
constexpr RECT kControl = {10, 20, 110, 80};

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
  test::LocalPages pages{{{"/", kPage}}};
  TempDir dir;
  ScopedWorkingDir working{dir.path()};
  TestThread ui{"ui", kThreadUI};
  ASSERT_TRUE(ui.Start());
  ASSERT_TRUE(test::StartRealRuntime(dir));

  std::unique_ptr<test::EngineHostWindow> window;
  BridgedWebView* view = nullptr;
  ui.RunSync([&] {
    view = new BridgedWebView;
    window = test::EngineHostWindow::Open(view, kControl, pages.Url("/"));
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

  ui.RunSync([&] { test::EngineHostWindow::Close(window); });
  tov_comp::CefManager::GetInstance()->Shutdown();
}

}  // namespace
