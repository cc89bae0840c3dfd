// The runtime over the real engine and a loopback web server: a page loads, a page's call of a
// launcher function gets its answer back into the page, a popup is closed before it loads, and
// shutting the runtime down leaves no engine process behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

#include "base/code_page_conversion.h"
#include "browser/browser_handler.h"
#include "browser/cef_manager.h"
#include "tests/browser/engine/engine_processes.h"
#include "tests/browser/engine/local_pages.h"
#include "tests/browser/recording_delegate.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"

namespace {

constexpr const char kPage[] = R"HTML(<!doctype html>
<html><head><title>start</title></head>
<body style="margin:0">
<a id="ad" href="/ad" target="_blank" style="display:block;width:100vw;height:100vh">ad</a>
<script>
alert('dialogs are dropped');
TovCefWebInstance.call('getUser', {a: 1}, (error, result) => {
  TovCefWebInstance.call('answered ' + error + ' ' + result.message, () => {});
});
</script>
</body></html>)HTML";

class RealEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui_.Start());
    ASSERT_TRUE(test::StartRealRuntime(dir_));
    ASSERT_TRUE(tov_comp::CefManager::GetInstance()->IsInitialized());
    handler_ = new tov_comp::BrowserHandler;
    ui_.RunSync([this] { handler_->SetHandlerDelegate(&delegate_); });
  }
  void TearDown() override {
    ui_.RunSync([this] { handler_->SetHandlerDelegate(nullptr); });
    tov_comp::CefManager::GetInstance()->Shutdown();
    handler_ = nullptr;
  }

  TempDir dir_;
  ScopedWorkingDir working_{dir_.path()};
  test::LocalPages server_{{{"/", kPage}, {"/ad", "<p>ad</p>"}}};
  RecordingDelegate delegate_;
  TestThread ui_{"ui", kThreadUI};
  CefRefPtr<tov_comp::BrowserHandler> handler_;
};

TEST_F(RealEngineTest, APageLoadsAndItsCallIsAnsweredWhileItsPopupNeverLoads) {
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), handler_, server_.Url("/"),
                                            CefBrowserSettings(), nullptr));
  ASSERT_TRUE(delegate_.WaitForLine("load end 200"));
  ASSERT_TRUE(delegate_.WaitForLine("title start"));
  ASSERT_TRUE(delegate_.WaitForLine("cpp func getUser {\"a\":1} "))
      << ::testing::PrintToString(delegate_.Lines());
  // The page's callback saw the answer, and says so with a second call.
  ASSERT_TRUE(delegate_.WaitForLine("cpp func answered true Function does not exist. {} "))
      << ::testing::PrintToString(delegate_.Lines());

  // A click on the page's link, as a user's would be.
  CefRefPtr<CefBrowser> browser = handler_->GetBrowser();
  ASSERT_TRUE(browser);
  CefMouseEvent point{20, 20, 0};
  browser->GetHost()->SendMouseClickEvent(point, MBT_LEFT, false, 1);
  browser->GetHost()->SendMouseClickEvent(point, MBT_LEFT, true, 1);
  ASSERT_TRUE(delegate_.WaitForLine("before popup " + server_.Url("/ad")));
  // The page still answers afterwards, and the popup's address was never fetched.
  ASSERT_TRUE(handler_->GetBrowser()->IsSame(browser));
  EXPECT_EQ(server_.Paths(), std::set<std::string>{"/"});
}

TEST_F(RealEngineTest, ShutdownLeavesNoEngineProcessBehind) {
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), handler_, server_.Url("/"),
                                            CefBrowserSettings(), nullptr));
  ASSERT_TRUE(delegate_.WaitForLine("load end 200"));
  std::set<pid_t> engine = Descendants(getpid());
  ASSERT_FALSE(engine.empty());
  ui_.RunSync([this] { handler_->SetHandlerDelegate(nullptr); });
  tov_comp::CefManager::GetInstance()->Shutdown();
  EXPECT_FALSE(tov_comp::CefManager::GetInstance()->IsInitialized());
  for (pid_t pid : engine)
    EXPECT_TRUE(WaitForProcessEnd(pid)) << pid;
  EXPECT_TRUE(Descendants(getpid()).empty());
}

}  // namespace
