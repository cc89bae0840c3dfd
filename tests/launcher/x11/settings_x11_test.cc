// The settings window on a real display: the player changes settings with the pointer and the
// keyboard (XTest), confirms, and the settings file holds what was chosen. The pointer and the
// keyboard are the display's own, so this runs alone.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/framework_thread.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/regional_config.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_table.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"
#include "ui/controls/check_box.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/list_box.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/scrollable_box.h"
#include "ui/core/global_manager.h"
#include "windows/setting_form.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The limit for one Until call, not for the whole test.
constexpr auto kPatience = std::chrono::seconds(10);

// Two threads share the work. The form and its controls live on the UI thread, while the test
// thread sends input through an X connection of its own. Whatever the test reads from the form
// goes through RunSync, and because input arrives asynchronously, each effect is awaited with
// Until.
class SettingsDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    input_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // The null check comes first, so the extension is not queried on a display that failed to
    // open. The four numbers are required by the call but not used.
    if (!input_ || !DisplayAvailable() ||
        !XTestQueryExtension(input_, &event, &error, &major, &minor))
      GTEST_SKIP() << "no display with XTest";
    // The launcher's files are found by relative path, so save/EnvConfig.json ends up in the
    // temporary folder.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    mkdir(dir_.Join("save").c_str(), 0755);
    // Keeps the autostart entry out of the user's own configuration; the test looks for it under
    // this folder at the end.
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    LauncherData& data = LauncherData::GetInstance();
    // Each value differs from the one chosen later, so finding the new values in the file proves
    // that they were changed.
    data.settings.automaticStart = false;
    data.settings.closeToHide = false;
    data.settings.downloadLimit = false;
    data.settings.downloadSpeed = 4096;
    ASSERT_TRUE(ui_.StartWithLoop(tbase::FrameworkThread::kUILoop));
    ui_.RunSync([this] {
      // A failed ASSERT in here leaves just the lambda, not SetUp. The form then stays null, which
      // the check after the block catches.
      ASSERT_TRUE(test_fonts::UseTestFonts());
      OpenResourceZip();
      ui::RegisterStandardControls();
      ui::GlobalManager::Startup(L"resources\\", {}, L"themes\\default", L"en");
      form_ = SettingForm::Open(nullptr, [this](int result) { results_.push_back(result); });
    });
    ASSERT_NE(form_, nullptr);
    // A visible window may not have been laid out yet. A right edge above 0 shows that the check
    // box has its place, without which a click would be aimed at the wrong point.
    ASSERT_TRUE(Until([this] {
      auto* check = form_->FindControlByName(L"checkbox_start");
      return IsWindowVisible(form_->GetHWND()) && check && check->GetPos().right > 0;
    }));
  }

  void TearDown() override {
    if (!input_)
      return;
    ui_.RunSync([] {
      // The handles are copied first, since destroying windows while walking the manager's list
      // could change it underneath the loop. IsWindow then skips a window that went down together
      // with an earlier one.
      std::vector<HWND> open;
      for (ui::Window* window : ui::GlobalManager::GetWindows())
        open.push_back(window->GetHWND());
      for (HWND window : open)
        if (IsWindow(window))
          DestroyWindow(window);
      ui::GlobalManager::Shutdown();
    });
    ui_.Stop();
    XCloseDisplay(input_);
    unsetenv("XDG_CONFIG_HOME");
  }

  // True once the check, run on the UI thread, holds.
  bool Until(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      bool holds = false;
      // The UI thread is held just for the check and is free during the sleep, so it can handle
      // the input being waited for.
      ui_.RunSync([&] { holds = done(); });
      if (holds)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Where the control is shown on the screen now, past the scroll of the lists it sits in.
  POINT ScreenCentre(const wchar_t* name) {
    POINT point{};
    ui_.RunSync([&] {
      ui::Control* control = form_->FindControlByName(name);
      RECT pos = control->GetPos();
      point = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
      // Positions ignore scrolling, so the offset of each scrollable ancestor is taken off. A
      // control at y 500 to 520 has its centre at 510; with its list scrolled by 200 it is shown
      // at 310. The result is then moved from client to screen coordinates.
      for (ui::Box* parent = control->GetParent(); parent; parent = parent->GetParent()) {
        if (auto* list = dynamic_cast<ui::ScrollableBox*>(parent)) {
          point.x -= list->GetScrollPos().cx;
          point.y -= list->GetScrollPos().cy;
        }
      }
      ClientToScreen(form_->GetHWND(), &point);
    });
    return point;
  }

  void Click(const wchar_t* name) {
    POINT point = ScreenCentre(name);
    // Screen -1 means the screen the pointer is on. XSync waits until the server has processed the
    // events, not until the form has reacted, so callers follow up with Until.
    XTestFakeMotionEvent(input_, -1, point.x, point.y, CurrentTime);
    XTestFakeButtonEvent(input_, 1, True, CurrentTime);
    XTestFakeButtonEvent(input_, 1, False, CurrentTime);
    XSync(input_, False);
  }

  // Wheel steps down over the pages until the control lies wholly in their view.
  bool ScrollIntoView(const wchar_t* name) {
    // Forty steps with a pause of 100 ms bound the search to a little over four seconds if the
    // control never comes into view.
    for (int step = 0; step < 40; ++step) {
      bool shown = false;
      ui_.RunSync([&] {
        auto* pages = dynamic_cast<ui::ListBox*>(form_->FindControlByName(L"setting_pages"));
        RECT view = pages->GetPos();
        RECT pos = form_->FindControlByName(name)->GetPos();
        // With a view from 50 to 450 and a control from 600 to 630, a scroll of 180 gives 420 to
        // 450, which just fits. At 170 it gives 430 to 460 and another step is needed.
        int top = pos.top - pages->GetScrollPos().cy;
        shown = top >= view.top && top + (pos.bottom - pos.top) <= view.bottom;
      });
      if (shown)
        return true;
      POINT point = ScreenCentre(L"setting_pages");
      XTestFakeMotionEvent(input_, -1, point.x, point.y, CurrentTime);
      // X reports a wheel step down as a click of button 5, delivered to whatever lies under the
      // pointer, hence the move over the pages first.
      XTestFakeButtonEvent(input_, 5, True, CurrentTime);
      XTestFakeButtonEvent(input_, 5, False, CurrentTime);
      XSync(input_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void Tap(KeySym keysym, bool control = false) {
    KeyCode control_key = XKeysymToKeycode(input_, XK_Control_L);
    if (control)
      XTestFakeKeyEvent(input_, control_key, True, CurrentTime);
    // Shift is never pressed, so the keysym has to be one the keyboard layout gives without it.
    XTestFakeKeyEvent(input_, XKeysymToKeycode(input_, keysym), True, CurrentTime);
    XTestFakeKeyEvent(input_, XKeysymToKeycode(input_, keysym), False, CurrentTime);
    if (control)
      XTestFakeKeyEvent(input_, control_key, False, CurrentTime);
    XSync(input_, False);
  }

  // Either thread.
  std::string SpeedText() {
    std::string text;
    auto read = [&] {
      text = dynamic_cast<ui::RichEdit*>(form_->FindControlByName(L"text_speed"))->GetUTF8Text();
    };
    // The Until checks call this on the UI thread and read directly; the failure messages call it
    // from the test thread and have to hand the read over.
    if (ThreadRegistry::CurrentThreadId() == kThreadUI)
      read();
    else
      ui_.RunSync(read);
    return text;
  }

  Display* input_ = nullptr;
  TempDir dir_;
  TestThread ui_{"MainThread", kThreadUI};
  SettingForm* form_ = nullptr;
  std::vector<int> results_;  // UI thread
};

TEST_F(SettingsDisplayTest, SettingsChosenWithPointerAndKeysAreSavedOnConfirm) {
  Click(L"checkbox_start");
  ASSERT_TRUE(Until([this] { return form_->settings.automaticStart; }));
  Click(L"option_trayicon");
  ASSERT_TRUE(Until([this] { return form_->settings.closeToHide; }));
  ASSERT_TRUE(ScrollIntoView(L"text_speed"));
  Click(L"option_limit_speed");
  ASSERT_TRUE(Until([this] { return form_->settings.downloadLimit; }));
  Click(L"text_speed");
  // XTest keys go to the window holding the display's focus, so typing must wait for it. Each poll
  // activates the form again until it has the focus, and the edit must also be the focused control
  // inside it.
  ASSERT_TRUE(Until([this] {
    std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(form_->GetHWND());
    if (entry && entry->state && entry->state->back_end && GetFocus() != form_->GetHWND())
      entry->state->back_end->Activate();
    return GetFocus() == form_->GetHWND() &&
           form_->GetFocus() == form_->FindControlByName(L"text_speed");
  }));
  // Too much first: the edit caps it while typing.
  Tap(XK_a, true);
  // Control+A has selected the old speed, so the digits replace it. They would make 20000, but the
  // text must settle at 10240.
  for (KeySym digit : {XK_2, XK_0, XK_0, XK_0, XK_0})
    Tap(digit);
  ASSERT_TRUE(Until([this] { return SpeedText() == "10240"; })) << SpeedText();
  Tap(XK_a, true);
  // Without the selection before it, 2500 would be added to the 10240 already there.
  for (KeySym digit : {XK_2, XK_5, XK_0, XK_0})
    Tap(digit);
  ASSERT_TRUE(Until([this] { return SpeedText() == "2500"; })) << SpeedText();
  Click(L"btn_confirm");
  // Comparing the whole list also fails if the form reports its result twice.
  ASSERT_TRUE(Until([this] { return results_ == std::vector<int>{1}; }));

  std::string file = dir_.ReadFile("save/EnvConfig.json");
  for (const char* line : {"\t\"automaticStart\" : true", "\t\"closeToHide\" : true",
                           "\t\"downloadLimit\" : true", "\t\"downloadSpeed\" : 2500"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in " << file;
  EXPECT_TRUE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
}

}  // namespace
