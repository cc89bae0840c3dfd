#pragma once

// The main window on a test skin that holds the panels the shipped skin leaves out (the banner
// strip with its dots and arrows, the news tabs) beside the community links, filled from the
// lists each test puts into the launcher's data. The test clock stands still unless a test moves
// it, so the banner tick comes only when asked; a stand-in for the desktop's browser notes every
// address the window opens.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "platform/win32/clock.h"
#include "platform/win32/shell_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_update_api.h"
#include "tests/support/file_wait.h"
#include "tests/support/timer_marker.h"
#include "tests/windows/main_form_fixture.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/timer_manager.h"

namespace test {

class BannerSkinForm : public TestMainForm {
 public:
  BannerSkinForm() : TestMainForm(false) {}
  std::wstring GetSkinFile() override { return L"banners_test_skin.xml"; }
};

class BannerFormTest : public MainFormTest {
 protected:
  static constexpr DWORD kTickMilliseconds = 2000;

  void SetUp() override {
    // Before any thread reads the clock, so that every due time is on it.
    InstallTestClock(1000000);
    MainFormTest::SetUp();
    // The window reads its skin from the resource folder when the zip does not hold it.
    std::filesystem::create_directories(dir_.Join("resources/themes/default/main"));
    std::filesystem::copy_file(std::string(LAUNCHER_WINDOWS_SKINS) + "banners/skin.xml",
                               dir_.Join("resources/themes/default/main/banners_test_skin.xml"));
    dir_.WriteFile("opener.sh",
                   "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + dir_.Join("opened.txt") + "\"\n");
    std::filesystem::permissions(dir_.Join("opener.sh"), std::filesystem::perms::owner_all);
    SetWebOpenerForTesting(tbase::UTF8ToUTF16(dir_.Join("opener.sh")));
  }

  void TearDown() override {
    MainFormTest::TearDown();
    SetWebOpenerForTesting(L"");
    RemoveTestClock();
  }

  // The window as start-up makes it, on the test skin.
  void OpenTestSkin() { OpenForm(new BannerSkinForm, false); }
  // The window on the shipped skin, after the regional configuration of the zip was read.
  void OpenShippedSkin() { OpenForm(new TestMainForm(false), true); }

  void OpenForm(TestMainForm* form, bool read_common_config) {
    ui_.RunSync([&] {
      UseHeadlessWindows(true);
      ASSERT_TRUE(test_fonts::UseTestFonts());
      OpenResourceZip();
      ui::RegisterStandardControls();
      ui::GlobalManager::Startup(L"resources\\", {}, L"themes\\default", L"en");
      if (read_common_config) {
        ASSERT_TRUE(LoadCommonConfig(LauncherData::GetInstance()));
      }
      SetMessageBoxPresenter(&boxes_);
      form_ = form;
      window_ = form_->Create(nullptr, L"Launcher", 0xCE0000, 0, true, RECT{0, 0, 0, 0});
      ASSERT_NE(window_, nullptr);
      form_->CenterWindow();
      form_->ShowWindow(true, true);
    });
    ASSERT_NE(window_, nullptr);
    Paint();
  }

  static void PumpMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // One banner tick on the worker per count, each followed by the advance it posts.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      AdvanceTestClock(kTickMilliseconds);
      Settle();
    }
  }

  // Moves the clock on and runs the framework's timers due by then: the animations end.
  void RunAnimations(DWORD milliseconds) {
    TimerMarker::AdvanceAndWait(milliseconds);
    for (int round = 0; round < 3; ++round)
      ui_.RunSync([] {
        PumpMessages();
        ui::TimerManager::GetInstance().Poll();
      });
    Settle();
  }

  // Lays the window out and paints it, as the display would.
  void Paint() {
    ui_.RunSync([this] {
      InvalidateRect(window_, nullptr, FALSE);
      UpdateWindow(window_);
    });
    Settle();
  }

  // The mouse as the display delivers it, at the middle of the control as shown (the scroll
  // positions of the lists around it taken off), in the client area around the window's shadow.
  void Mouse(ui::Control* control, std::vector<MouseInput::Kind> kinds) {
    ASSERT_NE(control, nullptr);
    ui_.RunSync([&] {
      RECT pos = control->GetPos(true);
      POINT point = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
      for (ui::Control* up = control->GetParent(); up; up = up->GetParent()) {
        if (auto* scrolled = dynamic_cast<ui::ScrollableBox*>(up)) {
          point.x -= scrolled->GetScrollPos().cx;
          point.y -= scrolled->GetScrollPos().cy;
        }
      }
      ClientToScreen(window_, &point);
      for (MouseInput::Kind kind : kinds) {
        MouseInput input;
        input.kind = kind;
        input.button = kind == MouseInput::Kind::kMove ? MouseButton::kNone : MouseButton::kLeft;
        input.point = point;
        DeliverMouseInput(window_, input);
      }
      // The input is posted to the window: handled here, before any task that comes after.
      PumpMessages();
    });
    Settle();
  }
  void Click(ui::Control* control) {
    Mouse(control,
          {MouseInput::Kind::kMove, MouseInput::Kind::kButtonDown, MouseInput::Kind::kButtonUp});
  }
  void Press(ui::Control* control) {
    Mouse(control, {MouseInput::Kind::kMove, MouseInput::Kind::kButtonDown});
  }

  // The addresses the window opened since the last call, in order, once at least `expected`
  // of them are noted. A marker opened last is waited for too, so that an opening that should
  // not have happened has had its chance to show.
  std::vector<std::string> Opened(size_t expected) {
    std::string marker = "https://marker.example/" + std::to_string(++markers_);
    ui_.RunSync([&] { LauncherData::GetInstance().OpenUrl(marker, false); });
    std::vector<std::string> lines;
    WaitForFileText(dir_.Join("opened.txt"), [&](const std::string& text) {
      lines = NewLines(text);
      return text.find(marker) != std::string::npos && lines.size() >= expected;
    });
    seen_ += lines.size();
    return lines;
  }

 private:
  // The lines after those already seen, markers left out.
  std::vector<std::string> NewLines(const std::string& text) const {
    std::vector<std::string> lines;
    size_t index = 0;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = text.substr(start, end - start);
      if (line.rfind("https://marker.example/", 0) == 0)
        continue;
      if (index++ >= seen_)
        lines.push_back(line);
    }
    return lines;
  }

  int markers_ = 0;
  size_t seen_ = 0;
};

}  // namespace test
