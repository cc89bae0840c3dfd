#pragma once

// A UI thread with a UI loop for the folder dialogs and the install path dialog: the shipped skins
// and English texts, a headless main window that notes its messages, the free space a test
// chooses, recorded message boxes and a scripted folder picker.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "platform/win32/file_api.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"
#include "ui/controls/control_factory.h"
#include "ui/core/global_manager.h"
#include "ui/framework/window.h"
#include "windows/async_modal_runner_manager.h"
#include "windows/folder_picker.h"

namespace setup_test {

inline std::wstring SourceRoot() {
  std::string file = __FILE__;
  return std::wstring(file.begin(), file.begin() + file.rfind("/tests/windows/"));
}

// The free bytes every drive reports; -1 for a drive that cannot be queried.
inline std::atomic<long long> g_free_bytes{0};

inline bool ProbeFreeSpace(const char*, ULONGLONG* free, ULONGLONG* total) {
  long long bytes = g_free_bytes;
  if (bytes < 0)
    return false;
  *free = static_cast<ULONGLONG>(bytes);
  *total = *free * 2;
  return true;
}

class RecordingBoxes : public MessageBoxPresenter {
 public:
  bool PresentMessageBox(const MsgBoxDetailRequest& request) override {
    requests.push_back(request);
    return true;
  }
  bool PresentOptionsBox(const OptionsBoxRequest&) override { return false; }
  std::vector<MsgBoxDetailRequest> requests;
};

// Stands for the launcher's main window: the dialogs' owner and the target of its messages.
class NotingMainWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"NotingMainWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message >= WM_USER && message != ui::kMsgTopWindow)
      messages.push_back(message);
    return ui::Window::HandleMessage(message, wparam, lparam);
  }
  std::vector<UINT> messages;
};

// A picker that holds the runner's thread until the test answers it.
class HeldPicker {
 public:
  launcher_windows::FolderPicker Picker() {
    return [this](HWND, const std::wstring& title, std::wstring& folder) {
      std::unique_lock<std::mutex> hold(lock_);
      titles_.push_back(title);
      asked_ = true;
      changed_.notify_all();
      changed_.wait(hold, [this] { return answered_; });
      answered_ = false;
      asked_ = false;
      folder = folder_;
      return chosen_;
    };
  }
  void WaitUntilAsked() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return asked_; });
  }
  void Answer(bool chosen, const std::wstring& folder) {
    std::lock_guard<std::mutex> hold(lock_);
    chosen_ = chosen;
    folder_ = folder;
    answered_ = true;
    changed_.notify_all();
  }
  std::vector<std::wstring> titles() {
    std::lock_guard<std::mutex> hold(lock_);
    return titles_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool asked_ = false;
  bool answered_ = false;
  bool chosen_ = false;
  std::wstring folder_;
  std::vector<std::wstring> titles_;
};

class SetupWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_fonts::UseTestFonts());
    UseHeadlessWindows(true);
    dir_.WriteFile("save/.keep", "");
    g_free_bytes = 5LL << 30;
    SetDiskSpaceProbeForTesting(ProbeFreeSpace);
    ASSERT_TRUE(ui_.StartWithLoop(tbase::FrameworkThread::kUILoop));
    ui_.RunSync([this] {
      ui::RegisterStandardControls();
      ui::GlobalManager::Startup(SourceRoot() + L"/resources/", {}, L"themes/default", L"en");
      SetMessageBoxPresenter(&boxes_);
      main_window_ = new NotingMainWindow;
      HWND window =
          main_window_->Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, false, {0, 0, 800, 600});
      main_window_->AttachWindow(window);
      data_.main_window = window;
    });
  }

  void TearDown() override {
    launcher_windows::SetFolderPickerForTesting(nullptr);
    WaitForRunners();
    ui_.RunSync([this] {
      std::vector<HWND> open;
      for (ui::Window* window : ui::GlobalManager::GetWindows())
        open.push_back(window->GetHWND());
      for (HWND window : open) {
        if (IsWindow(window))
          DestroyWindow(window);
      }
      delete main_window_;
      data_.main_window = nullptr;
      SetMessageBoxPresenter(nullptr);
      ui::GlobalManager::Shutdown();
    });
    ui_.Stop();
    SetDiskSpaceProbeForTesting(nullptr);
    UseHeadlessWindows(false);
  }

  // Returns once every runner of the process's manager has been forgotten, which happens on the
  // UI thread after its result was delivered there.
  void WaitForRunners() {
    auto& manager = tov_comp::AsyncModalRunnerManager::GetInstance();
    while (manager.RunnerCountForTesting() != 0)
      ui_.Flush();
    ui_.Flush();
  }

  TempDir dir_;
  ScopedWorkingDir working_{dir_.path()};
  TestThread ui_{"MainThread", kThreadUI};
  RecordingBoxes boxes_;
  NotingMainWindow* main_window_ = nullptr;
  LauncherData& data_ = LauncherData::GetInstance();
};

}  // namespace setup_test
