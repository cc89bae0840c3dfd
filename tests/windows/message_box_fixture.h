#pragma once

// The launcher's boxes as the launcher runs them: one UI thread for the whole test program (the
// framework's timers belong to the first thread that uses them) with the framework started on
// the real resource zip, headless windows, the test clock for the fades, and a framework window
// standing for the main window. The test's own thread plays the worker: it asks, and it runs
// window work on the UI thread through OnUi.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/framework_thread.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "platform/win32/clock.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/multimedia_timer_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_update_api.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/support/test_thread.h"
#include "tests/support/timer_marker.h"
#include "tests/ui/framework/headless_window_fixture.h"
#include "ui/controls/control_factory.h"
#include "ui/core/global_manager.h"
#include "ui/core/resource_zip.h"
#include "ui/framework/control.h"
#include "ui/framework/timer_manager.h"

namespace test {

// The UI thread, started once with a UI loop and the framework on the built-in resource zip.
inline TestThread& UiThread() {
  static TestThread* thread = [] {
    auto* ui = new TestThread("MainThread", kThreadUI);
    EXPECT_TRUE(ui->StartWithLoop(tbase::FrameworkThread::kUILoop));
    ui->RunSync([] {
      UseHeadlessWindows(true);
      EXPECT_TRUE(test_fonts::UseTestFonts());
      ui::OpenResourceZipFrom(L"no_delivered_resources.zip", L"no_delivered_copy.zip");
      EXPECT_TRUE(ui::CurrentResourceZip());
      ui::RegisterStandardControls();
      ui::GlobalManager::Startup(L"resources\\", {}, L"themes\\default", L"en");
    });
    return ui;
  }();
  return *thread;
}

class MessageBoxTest : public testing::Test {
 protected:
  static constexpr DWORD kStart = 1000000;
  // Longer than the fade-out that ends every close.
  static constexpr DWORD kCloseFade = 400;

  void SetUp() override {
    UiThread();
    InstallTestClock(kStart);
    OnUi([this] {
      ui::TimerManager::GetInstance().Poll();
      owner_ = std::make_unique<NotingWindow>();
      ASSERT_NE(owner_->Make({200, 100, 1540, 850}), nullptr);
      data_.main_window = owner_->GetHWND();
    });
  }

  void TearDown() override {
    OnUi([this] {
      data_.main_window = nullptr;
      for (ui::Window* window : Windows())
        DestroyWindow(window->GetHWND());
      if (IsWindow(owner_->GetHWND()))
        DestroyWindow(owner_->GetHWND());
    });
    // Far past every due time, so that nothing of this test is left queued.
    AdvanceTestClock(2000000);
    for (int round = 0; round < 3; ++round)
      OnUi([] { ui::TimerManager::GetInstance().Poll(); });
    OnUi([this] { owner_.reset(); });
    RemoveTestClock();
    data_.msgbox_open = false;
    data_.msgbox_shown = false;
  }

  // Runs on the UI thread with its window messages handled before and after. Tasks that the work
  // posts run after it, before the next OnUi.
  static void OnUi(const std::function<void()>& work) {
    UiThread().RunSync([&] {
      PumpMessages();
      work();
      PumpMessages();
    });
  }

  static void PumpMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // Advances the test clock, waits until the timers due by then were posted, and handles them
  // and what they post.
  static void Settle(DWORD milliseconds = kCloseFade) {
    TimerMarker::AdvanceAndWait(milliseconds);
    for (int round = 0; round < 3; ++round)
      OnUi([] { ui::TimerManager::GetInstance().Poll(); });
  }

  // The framework windows of a class, UI thread.
  static std::vector<ui::Window*> Windows(const std::wstring& class_name = L"") {
    std::vector<ui::Window*> found;
    for (ui::Window* window : ui::GlobalManager::GetWindows()) {
      std::wstring name = window->GetWindowClassName();
      if (name == L"MsgBox" || name == L"OptionsBox")
        if (class_name.empty() || name == class_name)
          found.push_back(window);
    }
    return found;
  }

  // The one open box of the class, UI thread.
  static ui::Window* OpenBox(const std::wstring& class_name) {
    std::vector<ui::Window*> boxes = Windows(class_name);
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? nullptr : boxes.front();
  }

  // A click in the middle of the named control, after a paint has laid the box out. UI thread.
  static void Click(ui::Window* box, const std::wstring& control_name) {
    Click(box, box->FindControlByName(control_name));
  }
  static void Click(ui::Window* box, ui::Control* control) {
    ASSERT_NE(control, nullptr);
    Paint(box);
    RECT pos = control->GetPos();
    POINT point = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    ClientToScreen(box->GetHWND(), &point);
    for (MouseInput::Kind kind :
         {MouseInput::Kind::kMove, MouseInput::Kind::kButtonDown, MouseInput::Kind::kButtonUp}) {
      MouseInput input;
      input.kind = kind;
      input.button = kind == MouseInput::Kind::kMove ? MouseButton::kNone : MouseButton::kLeft;
      input.point = point;
      DeliverMouseInput(box->GetHWND(), input);
      PumpMessages();
    }
  }

  // A key pressed and released. UI thread.
  static void Key(ui::Window* box, int virtual_key) {
    for (bool down : {true, false}) {
      KeyInput input;
      input.virtual_key = virtual_key;
      input.down = down;
      DeliverKeyInput(box->GetHWND(), input);
      PumpMessages();
    }
  }

  static void Paint(ui::Window* box) {
    InvalidateRect(box->GetHWND(), nullptr, FALSE);
    UpdateWindow(box->GetHWND());
    PumpMessages();
  }

  LauncherData& data_ = LauncherData::GetInstance();
  std::unique_ptr<NotingWindow> owner_;  // UI thread
};

}  // namespace test
