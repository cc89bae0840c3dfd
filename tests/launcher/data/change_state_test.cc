#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/state_base.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_style_api.h"
#include "tests/support/test_thread.h"

namespace {

// A state that writes what happens to it into a shared journal.
class JournalState : public State {
 public:
  JournalState(int id, int mode, const char* name, std::vector<std::string>* journal)
      : State(mode), id_(id), name_(name), journal_(journal) {}
  ~JournalState() override { journal_->push_back(name_ + " deleted"); }

  int GetId() const override { return id_; }
  void Enter(State*) override {
    journal_->push_back(name_ + " entered");
    if (on_enter)
      on_enter();
  }
  void Leave(State*) override { journal_->push_back(name_ + " left"); }
  void Tick() override {
    if (on_tick)
      on_tick();
    journal_->push_back(name_ + " ticked");
  }

  std::function<void()> on_tick;
  std::function<void()> on_enter;

 private:
  int id_;
  std::string name_;
  std::vector<std::string>* journal_;
};

TEST(ChangeState, SameIdAndModeIsRefusedUnentered) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeGame, "first", &journal));
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeGame, "second", &journal));
  EXPECT_EQ(journal, (std::vector<std::string>{"first entered", "second deleted"}));
  EXPECT_EQ(data.current_state_id, kStatePrepare);
  EXPECT_EQ(data.current_state_mode, kUpdateModeGame);
}

TEST(ChangeState, SameIdOtherModeReplacesAndTheOldOneOutlivesTheCall) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeLauncher, "launcher", &journal));
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeGame, "game", &journal));
  EXPECT_EQ(journal,
            (std::vector<std::string>{"launcher entered", "launcher left", "game entered"}));
  data.DeleteRetiredStates();
  EXPECT_EQ(journal.back(), "launcher deleted");
  EXPECT_EQ(data.current_state_mode, kUpdateModeGame);
}

// The pre-download state ends itself from its own Tick: it must outlive that Tick.
TEST(ChangeState, APreDownloadStateRetiringItselfOutlivesItsTick) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  auto state = std::make_unique<JournalState>(kStatePreDownload, kUpdateModeGame, "pre", &journal);
  state->on_tick = [&data] { data.RetirePreDownloadState(); };
  data.predownload_state = std::move(state);
  data.predownload_phase = PreDownloadPhase::kDownloading;
  data.predownload_state->Tick();
  EXPECT_EQ(journal, (std::vector<std::string>{"pre left", "pre ticked"}));
  EXPECT_FALSE(data.predownload_state);
  EXPECT_EQ(data.predownload_phase, PreDownloadPhase::kIdle);
  data.DeleteRetiredStates();
  EXPECT_EQ(journal.back(), "pre deleted");
  data.RetirePreDownloadState();  // an empty slot: nothing
  EXPECT_EQ(journal.size(), 3u);
}

TEST(ChangeState, NullClearsThePublishedWords) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  data.ChangeState(nullptr);  // nothing to nothing
  EXPECT_EQ(data.current_state_id, -1);
  data.ChangeState(new JournalState(kStateEnterGame, kUpdateModeGame, "idle", &journal));
  EXPECT_EQ(data.current_state_id, kStateEnterGame);
  data.ChangeState(nullptr);
  EXPECT_EQ(data.current_state_id, -1);
  EXPECT_EQ(data.current_state_mode, 0);
  EXPECT_EQ(journal.back(), "idle left");
}

TEST(ChangeState, ConstructingAStateClearsTheBlock) {
  LauncherData& data = LauncherData::GetInstance();
  data.update_blocked = true;
  std::vector<std::string> journal;
  JournalState state(kStateException, kUpdateModeGame, "x", &journal);
  EXPECT_FALSE(data.update_blocked);
}

// The state ids the main window saw with each refresh, in order. UI thread.
std::vector<int>& SeenIds() {
  static std::vector<int> seen;
  return seen;
}

LRESULT NotingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kMsgRefreshUi)
    SeenIds().push_back(LauncherData::GetInstance().current_state_id);
  return DefWindowProcW(window, message, wparam, lparam);
}

// A state that tells the window to refresh while it enters, even when the UI handles the message
// at once, is seen by the window as the state now current.
TEST(ChangeState, WhatAStatePostsWhileEnteringReachesTheWindowAfterItIsPublished) {
  UseHeadlessWindows(true);
  TestThread ui("ui", kThreadUI), worker("worker", kThreadMisc);
  ASSERT_TRUE(ui.Start());
  ASSERT_TRUE(worker.Start());
  LauncherData& data = LauncherData::GetInstance();
  HWND window = nullptr;
  ui.RunSync([&] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = NotingProcedure;
    window_class.lpszClassName = L"ChangeStateTest";
    RegisterClassExW(&window_class);
    window = CreateWindowExW(0, L"ChangeStateTest", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    data.main_window = window;
  });
  std::vector<std::string> journal;
  worker.RunSync([&] {
    auto* check = new JournalState(kStatePrepare, kUpdateModeGame, "check", &journal);
    // The UI runs everything posted so far before the state has finished entering.
    check->on_enter = [&] {
      data.PostToMainWindow(kMsgRefreshUi, 0, 0);
      auto* idle = new JournalState(kStateEnterGame, kUpdateModeGame, "idle", &journal);
      idle->on_enter = [&] {
        data.PostToMainWindow(kMsgRefreshUi, 1, 0);
        ui.Flush();
      };
      data.ChangeState(idle);
      ui.Flush();
    };
    data.ChangeState(check);
  });
  ui.Flush();
  EXPECT_EQ(SeenIds(), (std::vector<int>{kStateEnterGame, kStateEnterGame}));
  worker.RunSync([&] {
    data.ChangeState(nullptr);
    data.DeleteRetiredStates();
  });
  ui.RunSync([&] {
    data.main_window = nullptr;
    DestroyWindow(window);
  });
}

}  // namespace
