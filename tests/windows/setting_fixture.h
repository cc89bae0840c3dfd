#pragma once

// The settings window as the player meets it: the launcher's main window (the shipped skins,
// headless) with the settings window opened over it, on the test clock so that fades and the
// animated page scrolls move only when the test advances it. Settings are saved in the test's
// own folder and the autostart file goes to its own configuration folder. Input arrives as the
// display would bring it: mouse clicks at a control's place, typed text and keys.

#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "launcher/data/app_messages.h"
#include "platform/win32/clock.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_update_api.h"
#include "tests/support/timer_marker.h"
#include "tests/windows/main_form_fixture.h"
#include "ui/controls/list_box.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/timer_manager.h"
#include "windows/setting_form.h"
#include "windows/setting_tab_page.h"

namespace test {

class SettingFormTest : public MainFormTest {
 protected:
  static constexpr DWORD kStart = 1000000;
  // Longer than a close's fade and an animated page scroll.
  static constexpr DWORD kSettle = 1500;

  void SetUp() override {
    InstallTestClock(kStart);
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    MainFormTest::SetUp();
    mkdir(dir_.Join("save").c_str(), 0755);
  }

  void TearDown() override {
    MainFormTest::TearDown();
    RemoveTestClock();
    unsetenv("XDG_CONFIG_HOME");
  }

  // The settings window over the main window; its results are noted in results_.
  SettingForm* OpenSettings() {
    if (!window_)
      Open();
    ui_.RunSync([this] {
      settings_ = SettingForm::Open(window_, [this](int result) { results_.push_back(result); });
    });
    EXPECT_NE(settings_, nullptr);
    Advance(0);
    return settings_;
  }

  // Advances the test clock and lets the UI and the worker run what came due.
  void Advance(DWORD milliseconds = kSettle) {
    // What was posted starts its timers before the clock moves.
    ui_.RunSync([] { Pump(); });
    if (milliseconds)
      TimerMarker::AdvanceAndWait(milliseconds);
    for (int round = 0; round < 3; ++round) {
      worker_.Flush();
      ui_.RunSync([] {
        ui::TimerManager::GetInstance().Poll();
        Pump();
      });
    }
  }

  static void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // A control of the settings window, UI thread or not.
  template <typename T>
  T* Setting(const wchar_t* name) {
    T* found = nullptr;
    auto find = [&] { found = dynamic_cast<T*>(settings_->FindControlByName(name)); };
    if (ThreadRegistry::CurrentThreadId() == kThreadUI)
      find();
    else
      ui_.RunSync(find);
    EXPECT_NE(found, nullptr) << "no " << std::string(name, name + wcslen(name));
    return found;
  }

  bool SettingsOpen() {
    bool open = false;
    ui_.RunSync([&] { open = SettingForm::FindOpen() != nullptr; });
    return open;
  }

  // The settings window's copy, as its pages left it.
  LauncherSettings Copy() {
    LauncherSettings copy;
    ui_.RunSync([&] { copy = settings_->settings; });
    return copy;
  }

  // A click in the middle of the control where it is shown now: its page shown first, then the
  // place moved by the scroll of every list it sits in.
  void Click(const wchar_t* name) { Click(Setting<ui::Control>(name)); }
  void Click(ui::Control* control) {
    ASSERT_NE(control, nullptr);
    ShowPageOf(control);
    ui_.RunSync([&] {
      HWND window = control->GetWindow()->GetHWND();
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      POINT point = ShownCentre(control);
      ClientToScreen(window, &point);
      for (MouseInput::Kind kind :
           {MouseInput::Kind::kMove, MouseInput::Kind::kButtonDown, MouseInput::Kind::kButtonUp}) {
        MouseInput input;
        input.kind = kind;
        input.button = kind == MouseInput::Kind::kMove ? MouseButton::kNone : MouseButton::kLeft;
        input.point = point;
        DeliverMouseInput(window, input);
        Pump();
      }
    });
    Advance(0);
  }

  static POINT ShownCentre(ui::Control* control) {
    RECT pos = control->GetPos();
    POINT point = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    for (ui::Box* parent = control->GetParent(); parent; parent = parent->GetParent()) {
      if (auto* scrolled = dynamic_cast<ui::ScrollableBox*>(parent)) {
        SIZE offset = scrolled->GetScrollPos();
        point.x -= offset.cx;
        point.y -= offset.cy;
      }
    }
    return point;
  }

  // Scrolls the list holding the control until the control is in view, as the wheel would.
  void ShowPageOf(ui::Control* control) {
    ui_.RunSync([&] {
      for (ui::Box* parent = control->GetParent(); parent; parent = parent->GetParent()) {
        if (auto* list = dynamic_cast<ui::ListBox*>(parent)) {
          list->EnsureVisible(control->GetPos());
          return;
        }
      }
    });
    Advance(0);
  }

  void Type(const std::wstring& text) {
    ui_.RunSync([&] {
      DeliverText(settings_->GetHWND(), text);
      Pump();
    });
  }
  void Key(int virtual_key) {
    ui_.RunSync([&] {
      for (bool down : {true, false}) {
        KeyInput input;
        input.virtual_key = virtual_key;
        input.down = down;
        DeliverKeyInput(settings_->GetHWND(), input);
        Pump();
      }
    });
  }

  std::string SettingsFile() {
    return dir_.Exists("save/EnvConfig.json") ? dir_.ReadFile("save/EnvConfig.json") : "<none>";
  }

  SettingForm* settings_ = nullptr;
  std::vector<int> results_;  // UI thread
};

}  // namespace test
