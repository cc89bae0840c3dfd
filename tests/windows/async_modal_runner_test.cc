#include "windows/async_modal_runner_manager.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/thread_registry.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_api.h"
#include "tests/support/test_thread.h"
#include "windows/folder_dialog.h"
#include "windows/folder_picker.h"

namespace {

using tov_comp::AsyncModalRunnerManager;

struct Result {
  // Neither of the results the tests expect, 0 and 1, so a value that was never filled in cannot
  // pass.
  int result = -1;
  std::wstring path;
  bool on_ui_thread = false;
};

class AsyncModalRunnerTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ui_.Start()); }
  void TearDown() override {
    manager_.reset();
    launcher_windows::SetFolderPickerForTesting(nullptr);
    ui_.Stop();
  }

  // Opens a folder dialog from the UI thread; the future gets its one answer.
  std::future<Result> OpenFolderDialog(bool* started = nullptr) {
    // A promise cannot be copied, so the lambdas share it by pointer; it lives until the last of
    // them is gone, after this method has returned.
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> future = promise->get_future();
    ui_.RunSync([&, promise] {
      auto* dialog = new FolderDialog(nullptr);
      dialog->SetTitle(L"Select Directory");
      dialog->SetResultCallback([promise](int result, const std::wstring& path) {
        promise->set_value({result, path, ThreadRegistry::CurrentThreadId() == kThreadUI});
      });
      bool did_start = manager_->DoModal(dialog);
      if (started)
        *started = did_start;
    });
    return future;
  }

  void WaitUntilForgotten() {
    // The answer can arrive while the manager still counts its runner, so the count is polled
    // while the UI thread works off its tasks. There is no time limit.
    while (manager_->RunnerCountForTesting() != 0)
      ui_.Flush();
  }

  TestThread ui_{"MainThread", kThreadUI};
  std::unique_ptr<AsyncModalRunnerManager> manager_ = std::make_unique<AsyncModalRunnerManager>();
};

TEST_F(AsyncModalRunnerTest, ANullWindowStartsNothing) {
  EXPECT_FALSE(manager_->DoModal(nullptr));
  EXPECT_EQ(manager_->RunnerCountForTesting(), 0u);
}

TEST_F(AsyncModalRunnerTest, ThePickerRunsOffTheUiThreadAndItsAnswerArrivesOnIt) {
  struct Case {
    bool chosen;
    std::wstring folder;
    int result;
    std::wstring path;
  } cases[] = {
      {true, L"/srv/games", 1, L"/srv/games"},
      {false, L"/ignored", 0, L""},
      {true, L"", 0, L""},  // a picker that chose nothing has not chosen
  };
  for (const Case& c : cases) {
    std::promise<bool> picker_on_ui;
    launcher_windows::SetFolderPickerForTesting(
        [&](HWND, const std::wstring& title, std::wstring& folder) {
          // Folds two checks into one flag: true means the picker ran on the UI thread or got the
          // wrong title, so the test expects false.
          picker_on_ui.set_value(ThreadRegistry::CurrentThreadId() == kThreadUI ||
                                 title != L"Select Directory");
          folder = c.folder;
          return c.chosen;
        });
    bool started = false;
    std::future<Result> answer = OpenFolderDialog(&started);
    EXPECT_TRUE(started);
    EXPECT_FALSE(picker_on_ui.get_future().get());
    Result result = answer.get();
    EXPECT_EQ(result.result, c.result);
    EXPECT_EQ(result.path, c.path);
    EXPECT_TRUE(result.on_ui_thread);
    // The next case installs another picker and this one's promise goes out of scope, so its
    // runner must be gone first.
    WaitUntilForgotten();
  }
}

// Stands for the shell's dialog: its modal loop runs until WM_QUIT.
bool WaitForQuit(std::promise<void>* shown) {
  shown->set_value();
  MSG message{};
  // GetMessageW returns 0 for WM_QUIT and -1 for an error, and either ends the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
  }
  return false;
}

TEST_F(AsyncModalRunnerTest, ThePickersOfEachRunnerEndAndAreForgotten) {
  std::promise<void> first_shown, second_shown;
  std::vector<std::promise<void>*> shown = {&first_shown, &second_shown};
  // Two runners may enter the picker at once; the atomic counter gives one of them index 0 and the
  // other 1, so each sets its own promise.
  std::atomic<int> calls{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  launcher_windows::SetFolderPickerForTesting([&](HWND, const std::wstring&, std::wstring&) {
    shown[static_cast<size_t>(calls++)]->set_value();
    released.wait();
    return false;
  });
  std::future<Result> first = OpenFolderDialog();
  std::future<Result> second = OpenFolderDialog();
  first_shown.get_future().wait();
  second_shown.get_future().wait();
  // Both pickers are held at released.wait(), so neither runner can have finished yet.
  EXPECT_EQ(manager_->RunnerCountForTesting(), 2u);
  release.set_value();
  EXPECT_EQ(first.get().result, 0);
  EXPECT_EQ(second.get().result, 0);
  WaitUntilForgotten();
}

TEST_F(AsyncModalRunnerTest, TheManagerEndsOpenPickersAtExitWithoutAnyAnswer) {
  std::promise<void> shown;
  launcher_windows::SetFolderPickerForTesting(
      [&](HWND, const std::wstring&, std::wstring&) { return WaitForQuit(&shown); });
  bool answered = false;
  ui_.RunSync([&] {
    auto* dialog = new FolderDialog(nullptr);
    dialog->SetResultCallback([&](int, const std::wstring&) { answered = true; });
    manager_->DoModal(dialog);
  });
  shown.get_future().wait();
  // At exit the UI loop is gone before the manager.
  ui_.Stop();
  manager_.reset();
  EXPECT_FALSE(answered);
}

TEST_F(AsyncModalRunnerTest, ARunnerExitAfterTheManagerIsGoneDoesNothing) {
  std::promise<void> shown;
  launcher_windows::SetFolderPickerForTesting(
      [&](HWND, const std::wstring&, std::wstring&) { return WaitForQuit(&shown); });
  std::future<Result> answer = OpenFolderDialog();
  shown.get_future().wait();
  // The quit ends the picker; its answer and its exit task reach a UI loop that outlives the
  // manager, whose exit task must then do nothing.
  manager_.reset();
  EXPECT_EQ(answer.get().result, 0);
  // The first flush runs what is queued, the second what those tasks may have posted in turn.
  ui_.Flush();
  ui_.Flush();
}

}  // namespace
