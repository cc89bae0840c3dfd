#pragma once

// The main window as start-up makes it, with the shipped skin, headless, on a UI thread of the
// test's own (registered as kThreadUI, so that posts to the UI reach it) beside a worker thread
// (kThreadMisc) that takes the checks the window starts. The test's working folder is a temporary
// one, where the window's settings are saved. Every test runs in a process of its own, so the
// launcher's data starts fresh.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "base/framework_thread.h"
#include "base/thread_registry.h"
#include "browser/cef_control_base.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "launcher/data/regional_config.h"
#include "launcher/update/state.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/window_style_api.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"
#include "ui/controls/control_factory.h"
#include "ui/core/global_manager.h"
#include "windows/main_form.h"

namespace test {

// The UI thread: a UI loop, which dispatches window messages, and a note of its end.
class UiThread : public tbase::FrameworkThread {
 public:
  UiThread() : tbase::FrameworkThread("MainThread") {}
  ~UiThread() override { Stop(); }

  bool Start() { return StartWithLoop(kUILoop); }
  // Runs the closure on the thread and returns once it has run; false when the loop is gone.
  bool RunSync(const std::function<void()>& closure) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    if (!ThreadRegistry::PostTask(kThreadUI, [closure, done] {
          closure();
          done->set_value();
        }))
      return false;
    ran.wait();
    return true;
  }
  // True once the loop has ended (within the time given).
  bool WaitForEnd(int seconds) {
    return ended_future_.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
  }

 protected:
  void Init() override { ThreadRegistry::RegisterThread(kThreadUI); }
  void Cleanup() override {
    ThreadRegistry::UnregisterThread();
    ended_.set_value();
  }

 private:
  std::promise<void> ended_;
  std::future<void> ended_future_ = ended_.get_future();
};

// A web view that notes what the window asks of it.
class FakeWebView : public tov_comp::CefControlBase {
 public:
  bool AttachDevTools(ui::Control* view) override {
    dev_tools_view = view;
    SetDevToolsAttached(true);
    return true;
  }
  void LoadURL(const CefString& url) override { loaded.push_back(url.ToString()); }
  void CreateBrowser() override {}
  // A page asking for a new window, as the browser handler reports it.
  bool RequestPopup(const std::wstring& target_url) {
    CefWindowInfo window_info;
    CefRefPtr<CefClient> client;
    CefBrowserSettings settings;
    return OnBeforePopup(nullptr, nullptr, target_url, CefString(), WOD_NEW_FOREGROUND_TAB, true,
                         CefPopupFeatures(), window_info, client, settings, nullptr);
  }

  ui::Control* dev_tools_view = nullptr;
  std::vector<std::string> loaded;
};

// The main window, with web views in place of the engine-less stand-ins when asked.
class TestMainForm : public MainForm {
 public:
  explicit TestMainForm(bool with_web_views) : with_web_views_(with_web_views) {}
  ui::Control* CreateControl(const std::wstring& class_name) override {
    if (with_web_views_ && class_name == L"CefControl")
      return new FakeWebView;
    return MainForm::CreateControl(class_name);
  }

 private:
  bool with_web_views_;
};

// Answers each box in order from a list, noting what was asked; 0 once the list is used up.
class ScriptedBoxes : public MessageBoxPresenter {
 public:
  bool PresentMessageBox(const MsgBoxDetailRequest& request) override {
    asked.push_back(request.content_id);
    Answer(request.callback);
    return true;
  }
  bool PresentOptionsBox(const OptionsBoxRequest& request) override {
    asked.push_back(request.content_id);
    Answer(request.callback);
    return true;
  }

  std::vector<int> answers;
  std::vector<std::wstring> asked;

 private:
  void Answer(const std::function<void(int)>& callback) {
    int answer = answers.empty() ? 0 : answers.front();
    if (!answers.empty())
      answers.erase(answers.begin());
    ThreadRegistry::PostTask(kThreadUI, [callback, answer] {
      LauncherData::GetInstance().msgbox_open = false;
      if (callback)
        callback(answer);
    });
  }
};

class MainFormTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // The game's instance lock and the launcher's own are named objects of the user's runtime
    // folder: a private one, so that tests running beside this one (a fake game, a test holding
    // the game's lock) do not look like a running game here.
    std::filesystem::create_directories(dir_.Join("run"));
    setenv("XDG_RUNTIME_DIR", dir_.Join("run").c_str(), 1);
    LauncherData& data = LauncherData::GetInstance();
    // Checks the window starts are refused at once.
    data.gate_urls = {"http://127.0.0.1:9/"};
    data.dlc_urls = {"http://127.0.0.1:9/"};
    data.settings.autoUpdate = false;
    data.settings.gamePath = tbase::UTF8ToUTF16(dir_.Join("game"));
    ASSERT_TRUE(worker_.Start());
    ASSERT_TRUE(ui_.Start());
  }

  void TearDown() override {
    ui_.RunSync([this] {
      if (window_ && IsWindow(window_))
        DestroyWindow(window_);
      SetMessageBoxPresenter(nullptr);
      ui::GlobalManager::Shutdown();
    });
    ui_.Stop();
    worker_.RunSync([] { LauncherData::GetInstance().current_state.reset(); });
    worker_.Stop();
  }

  // The window as start-up makes it: created, centred, shown with focus.
  void Open(bool with_web_views = false) {
    ui_.RunSync([this, with_web_views] {
      UseHeadlessWindows(true);
      ASSERT_TRUE(test_fonts::UseTestFonts());
      OpenResourceZip();
      ui::RegisterStandardControls();
      ui::GlobalManager::Startup(L"resources\\", {}, L"themes\\default", L"en");
      SetMessageBoxPresenter(&boxes_);
      form_ = new TestMainForm(with_web_views);
      window_ = form_->Create(nullptr, L"Launcher", 0xCE0000, 0, true, RECT{0, 0, 0, 0});
      ASSERT_NE(window_, nullptr);
      form_->CenterWindow();
      form_->ShowWindow(true, true);
    });
    ASSERT_NE(window_, nullptr);
  }

  // Sends the message on the UI thread, then lets the worker and the UI run what it posted.
  void Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    ui_.RunSync([&] { SendMessageW(window_, message, wparam, lparam); });
    Settle();
  }
  void Settle() {
    for (int round = 0; round < 3; ++round) {
      worker_.Flush();
      ui_.RunSync([] {});
    }
  }

  template <typename T>
  T* Find(const wchar_t* name) {
    T* found = nullptr;
    ui_.RunSync([&] { found = dynamic_cast<T*>(form_->FindControlByName(name)); });
    return found;
  }

  // The state the worker's flow would publish; no state object stands behind it.
  void SetCurrentState(int id, int mode) {
    LauncherData& data = LauncherData::GetInstance();
    worker_.RunSync([&data] { data.current_state.reset(); });
    data.current_state_id = id;
    data.current_state_mode = mode;
  }
  // The mode of the check the worker installed, or -1 for none.
  int StartedCheckMode() {
    int mode = -1;
    worker_.RunSync([&mode] {
      LauncherData& data = LauncherData::GetInstance();
      if (data.current_state)
        mode = data.current_state->mode;
    });
    return mode;
  }

  TempDir dir_;
  TestThread worker_{"MiscThread", kThreadMisc};
  UiThread ui_;
  ScriptedBoxes boxes_;  // UI thread
  TestMainForm* form_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace test
