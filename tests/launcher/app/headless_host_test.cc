// The headless host as the main window: boxes answered from the script, the game check started
// once the launcher check is done, and the exit that ends the UI loop.

#include <cstdlib>
#include <future>

#include <gtest/gtest.h>

#include "base/thread_registry.h"
#include "launcher/app/headless_host.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "launcher/update/state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"

namespace {

class HeadlessHostTest : public testing::Test {
 protected:
  HeadlessHostTest() {
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    unsetenv("DISPLAY");
  }
  ~HeadlessHostTest() override {
    ui_.RunSync([this] { host_.reset(); });
    unsetenv("LAUNCHER_MSGBOX_SCRIPT");
    unsetenv("XDG_RUNTIME_DIR");
  }

  void StartHost() {
    ASSERT_TRUE(ui_.Start());
    ui_.RunSync([this] {
      host_ = std::make_unique<HeadlessHost>([this](int code) { quit_codes_.push_back(code); });
      ASSERT_TRUE(host_->Create());
    });
  }

  // Asks for a box from the worker's side and waits for its answer.
  int AskBox() {
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> future = answer->get_future();
    LauncherData::GetInstance().ShowMsgBox(
        nullptr, L"STRING_TITLE", L"STRING_CONTENT", L"STRING_NO", L"STRING_YES",
        [answer](int value) { answer->set_value(value); }, false);
    return future.get();
  }

  TempDir dir_;
  TestThread ui_{"ui", kThreadUI};
  std::unique_ptr<HeadlessHost> host_;
  std::vector<int> quit_codes_;  // UI thread
};

TEST_F(HeadlessHostTest, BoxesAreAnsweredFromTheScriptThenWithNo) {
  dir_.WriteFile("answers.txt", "yes\n0\n1\n");
  setenv("LAUNCHER_MSGBOX_SCRIPT", dir_.Join("answers.txt").c_str(), 1);
  StartHost();
  EXPECT_EQ(LauncherData::GetInstance().main_window, host_->window());
  for (int expected : {1, 0, 1, 0, 0}) {
    EXPECT_EQ(AskBox(), expected);
    EXPECT_FALSE(LauncherData::GetInstance().msgbox_open);
  }
}

TEST_F(HeadlessHostTest, TheGameCheckStartsOnceTheLauncherCheckHasEnded) {
  StartHost();
  LauncherData& data = LauncherData::GetInstance();
  data.gate_urls = {"http://127.0.0.1:9/"};  // refused at once
  data.dlc_urls = {"http://127.0.0.1:9/"};
  TestThread worker("worker", kThreadMisc);
  ASSERT_TRUE(worker.Start());
  struct Case {
    int state_id;
    int mode;
    bool auto_update;
    bool starts;
  };
  // In order: only the last case finds the launcher check ended (the idle state, which always
  // runs in game mode) with auto-update on.
  const Case cases[] = {{kStatePrepare, kUpdateModeLauncher, true, false},
                        {kStateEnterGame, kUpdateModeGame, false, false},
                        {kStateEnterGame, kUpdateModeGame, true, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.state_id * 10 + test.mode);
    worker.RunSync([&] { data.current_state.reset(); });
    data.current_state_id = test.state_id;
    data.current_state_mode = test.mode;
    {
      std::lock_guard<std::recursive_mutex> guard(data.lock);
      data.settings.autoUpdate = test.auto_update;
    }
    ui_.RunSync([&] { SendMessageW(host_->window(), kMsgRefreshUi, 0, 0); });
    worker.Flush();
    // A started game check is the worker's PrepareState in game mode.
    bool started = false;
    worker.RunSync(
        [&] { started = data.current_state && data.current_state->mode == kUpdateModeGame; });
    EXPECT_EQ(started, test.starts);
  }
  // Only once.
  worker.RunSync([&] { data.current_state.reset(); });
  data.current_state_id = kStateEnterGame;
  data.current_state_mode = kUpdateModeGame;
  ui_.RunSync([&] { SendMessageW(host_->window(), kMsgRefreshUi, 0, 0); });
  bool started_again = true;
  worker.RunSync([&] { started_again = data.current_state != nullptr; });
  EXPECT_FALSE(started_again);
  worker.RunSync([&] { data.current_state.reset(); });
}

TEST_F(HeadlessHostTest, ClosingRemovesTheMarkAndEndsTheLoop) {
  StartHost();
  HWND window = host_->window();
  ui_.RunSync([&] { SendMessageW(window, WM_CLOSE, 0, 0); });
  ui_.RunSync([&] {
    EXPECT_EQ(LauncherData::GetInstance().main_window, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(quit_codes_, std::vector<int>{0});
  });
}

}  // namespace
