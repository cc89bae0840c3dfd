// The asset pages under the game button: their texts, their figures kept sound, and each page
// in each state of the update flow, on the shipped skin.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "launcher/data/app_messages.h"
#include "launcher/data/state_id.h"
#include "launcher/files/file_util.h"
#include "launcher/update/download_manager.h"
#include "platform/win32/window_geometry_api.h"
#include "tests/windows/main_form_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/progress.h"
#include "ui/controls/tab_box.h"
#include "windows/setup_path_form.h"
#include "windows/tab_asset_check.h"
#include "windows/tab_asset_download.h"
#include "windows/tab_asset_setup.h"
#include "windows/tab_asset_texts.h"

namespace test {
namespace {

using launcher_windows::ByteSizeText;
using launcher_windows::DownloadValueText;
using launcher_windows::DurationText;

// Two plain tests feed the formatting and clamping helpers directly and compare the strings and
// numbers they return. The fixture tests drive the real main window instead: OpenAt opens it, sets
// the flow's state and mode, and sends a refresh, after which progress, speed and pause messages
// go in through Send. Results are read back through Shown, Text and Bar, which touch controls only
// inside RunSync on the UI thread. LauncherData and DownloadManager are shared singletons, so a
// value set in them stays in force until it is set again.
constexpr int64_t kGiB = 1073741824;

TEST(TabAssetTextTest, SizesDurationsAndTheDownloadValue) {
  // The unit is picked before rounding: 1048575 / 1024 is 1023.999, still KB, and prints as
  // 1024.00. One byte more switches to M, where the number is padded to five characters, hence the
  // leading space.
  EXPECT_EQ(ByteSizeText(1048575), L"1024.00KB");
  EXPECT_EQ(ByteSizeText(1048576), L" 1.00M");
  // 359999 is 99 * 3600 + 59 * 60 + 59, the last value with two hour digits. One second more
  // widens the hours to three digits instead of wrapping or being capped.
  EXPECT_EQ(DurationText(359999), L"99:59:59");
  EXPECT_EQ(DurationText(360000), L"100:00:00");
  EXPECT_EQ(DurationText(59), L"00:00:59");
  EXPECT_EQ(DownloadValueText(3 * kGiB, kGiB, false), L"33.33% ( 1.00G/ 3.00G)");
  EXPECT_EQ(DownloadValueText(3 * kGiB, kGiB, true), L"%33.33 ( 1.00G/ 3.00G)");
}

TEST(TabAssetTextTest, FiguresStaySoundWhateverTheEngineReports) {
  // Percentages: a count past the total or below zero is held to 0..100.
  EXPECT_EQ(DownloadValueText(100, 200, false), L"100.00% ( 0.10KB/ 0.10KB)");
  EXPECT_EQ(DownloadValueText(100, -50, false), L" 0.00% ( 0.00KB/ 0.10KB)");
  // A total of zero or less gives no text at all, so there is never a division by it.
  EXPECT_EQ(DownloadValueText(0, 0, false), L"");
  EXPECT_EQ(DownloadValueText(-5, 0, false), L"");

  // NaN compares false with everything, so a clamp written only as "below the minimum" and "above
  // the maximum" would let it through. It needs its own rows here and in the percent loop.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct SpeedCase {
    double speed;
    int32_t seconds;
    uint64_t shown_speed;
    bool time_shown;
  };
  // Speeds are capped at 1099511627776 (2^40) bytes a second, and an infinite speed takes that cap
  // and still counts as a speed. The time needs both a positive speed and a plausible number of
  // seconds: -1 and 2147483647 each hide it although 2048.0 is a valid speed.
  for (const SpeedCase& test : {
           SpeedCase{1048576.0, 59, 1048576, true},
           SpeedCase{0.0, 59, 0, false},     // no speed: no estimate, not infinity
           SpeedCase{-300.0, 59, 0, false},  // a negative speed reads as none
           SpeedCase{nan, 59, 0, false},     //
           SpeedCase{inf, 59, 1099511627776ull, true},
           SpeedCase{1e300, 59, 1099511627776ull, true},
           SpeedCase{2048.0, -1, 2048, false},  // a negative time is no time
           SpeedCase{2048.0, 2147483647, 2048, false},
       }) {
    SCOPED_TRACE(test.speed);
    EXPECT_EQ(launcher_windows::ShownSpeedBytes(test.speed), test.shown_speed);
    EXPECT_EQ(launcher_windows::RemainingTimeShown(test.speed, test.seconds), test.time_shown);
  }
  // Only the first element names std::pair; the list's type is deduced from it and the bare braces
  // after it convert to that type.
  for (auto [in, out] : {std::pair{-3.0, 0.0}, {nan, 0.0}, {250.0, 100.0}, {42.5, 42.5}})
    EXPECT_EQ(launcher_windows::ClampedPercent(in), out) << in;
}

class TabAssetTest : public MainFormTest {
 protected:
  // The state has to be set before the refresh is sent, because the refresh is what makes the
  // window pick the page for it. Tests that change the state later repeat the same two steps.
  void OpenAt(int state_id, int mode) {
    Open();
    SetCurrentState(state_id, mode);
    Send(kMsgRefreshUi);
    tabs_ = Find<ui::TabBox>(L"tab_assets");
    ASSERT_NE(tabs_, nullptr);
  }
  int Shown() {
    int shown = -1;
    ui_.RunSync([&] { shown = tabs_->GetCurSel(); });
    return shown;
  }
  // The pre-download pages use some of the same names: the asset pages' control comes first.
  ui::Control* Named(const wchar_t* name) {
    // The callback is a plain function pointer and cannot capture, so the wanted name travels
    // through the void pointer. The string must outlive the search, which it does as a local here.
    std::wstring wanted = name;
    auto same_name = [](ui::Control* control, void* data) {
      return control->GetName() == *static_cast<std::wstring*>(data) ? control : nullptr;
    };
    // The search of the whole form is the fallback, for names that are not inside the asset tab
    // box. Callers run this on the UI thread.
    ui::Control* found = tabs_->FindControl(same_name, &wanted, 0);
    return found ? found : form_->FindControlByName(name);
  }
  std::wstring Text(const wchar_t* name) {
    std::wstring text;
    ui_.RunSync([&] {
      auto* label = dynamic_cast<ui::Label*>(Named(name));
      // A failed ASSERT leaves only the lambda, so Text then returns an empty string and the test
      // goes on.
      ASSERT_NE(label, nullptr) << name;
      text = label->GetText();
    });
    return text;
  }
  double Bar(int page) {
    // -1 lies outside the 0..100 a bar can show, so a page that was not read cannot pass for an
    // empty bar.
    double value = -1;
    ui_.RunSync([&] {
      auto* box = dynamic_cast<ui::Box*>(tabs_->GetItemAt(page));
      ASSERT_NE(box, nullptr);
      value = FindProgress(box)->GetValue();
    });
    return value;
  }
  // Searches depth first in item order and returns the first bar, however deeply the skin nests
  // it, or null when the box holds none.
  static ui::Progress* FindProgress(ui::Box* box) {
    for (int i = 0; i < box->GetCount(); ++i) {
      ui::Control* item = box->GetItemAt(i);
      if (auto* bar = dynamic_cast<ui::Progress*>(item))
        return bar;
      if (auto* inner = dynamic_cast<ui::Box*>(item))
        if (ui::Progress* found = FindProgress(inner))
          return found;
    }
    return nullptr;
  }

  // Set by OpenAt, which must run before the other helpers are used. The window owns the control.
  ui::TabBox* tabs_ = nullptr;
};

TEST_F(TabAssetTest, TheFourPagesAreBuiltAndTheFreshMachineShowsTheSetUpPage) {
  OpenAt(-1, kUpdateModeGame);
  ui_.RunSync([&] {
    ASSERT_EQ(tabs_->GetCount(), 4);
    EXPECT_NE(dynamic_cast<MainComponents::TabAssetSetup*>(tabs_->GetItemAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<MainComponents::TabAssetDownload*>(tabs_->GetItemAt(2)), nullptr);
    EXPECT_NE(dynamic_cast<MainComponents::TabAssetCheck*>(tabs_->GetItemAt(3)), nullptr);
  });
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Text(L"text_set_path"), LauncherData::GetInstance().GetSettings().gamePath);
  EXPECT_EQ(Text(L"text_title"), L"Choose where to install the game");
}

TEST_F(TabAssetTest, TheSetUpButtonOpensTheDialogWhoseOkInstalls) {
  OpenAt(-1, kUpdateModeGame);
  auto* button = Find<ui::Control>(L"btn_set_path");
  ASSERT_NE(button, nullptr);
  ui_.RunSync([&] { button->SendEvent(ui::kEventClick); });
  ui_.RunSync([&] {
    // The dialog opened over the main window, which waits disabled for it.
    EXPECT_FALSE(IsWindowEnabled(window_));
    // The dialog is not closed through its own buttons here, so the main window is enabled by
    // hand. The dialog's answer is then delivered by calling OnSetupPathResult directly.
    EnableWindow(window_, TRUE);
  });

  MainComponents::TabAssetSetup* page = nullptr;
  ui_.RunSync([&] { page = dynamic_cast<MainComponents::TabAssetSetup*>(tabs_->GetItemAt(1)); });
  ASSERT_NE(page, nullptr);
  // 0 is a cancelled dialog: no check starts, which StartedCheckMode reports as -1, and no game
  // folder is created. The answer 1 below does both.
  ui_.RunSync([&] { page->OnSetupPathResult(0); });
  Settle();
  EXPECT_EQ(StartedCheckMode(), -1);
  EXPECT_FALSE(IsFolderW(LauncherData::GetInstance().GetGamePath()));
  ui_.RunSync([&] { page->OnSetupPathResult(1); });
  Settle();
  EXPECT_TRUE(IsFolderW(LauncherData::GetInstance().GetGamePath()));
  EXPECT_EQ(StartedCheckMode(), kUpdateModeGame);
  // The install from the set-up page does not start the game at its end.
  EXPECT_FALSE(LauncherData::GetInstance().enter_game_after_update);
}

TEST_F(TabAssetTest, TheDownloadPageShowsItsFiguresAndRefusesUnsoundOnes) {
  OpenAt(kStateDownloadFiles, kUpdateModeGame);
  EXPECT_EQ(Shown(), 2);
  // These are the placeholders before any figure has arrived; the info text is a single space, not
  // an empty string.
  EXPECT_EQ(Text(L"text_download_info"), L" ");
  EXPECT_EQ(Text(L"text_download_speed"), L"");
  EXPECT_EQ(Text(L"text_download_time"), L"Preparing download...");

  // The total goes in wparam and the finished bytes in lparam. kGiB is 64 bits wide, so 3 * kGiB,
  // 3221225472, does not overflow an int.
  Send(kMsgDownloadProgress, 3 * kGiB, kGiB);
  EXPECT_EQ(Text(L"text_download_info"), L"Downloading game resources: 33.33% ( 1.00G/ 3.00G)");
  EXPECT_NEAR(Bar(2), 33.33, 0.01);
  // Seconds left go in wparam and bytes per second in lparam.
  Send(kMsgDownloadSpeed, 59, 1048576);
  EXPECT_EQ(Text(L"text_download_speed"), L"Download speed:  1.00M/S");
  EXPECT_EQ(Text(L"text_download_time"), L"Time remaining: 00:00:59");

  // A total below the count changes nothing; an empty total fills the bar and keeps the text.
  Send(kMsgDownloadProgress, 10, 20);
  EXPECT_NEAR(Bar(2), 33.33, 0.01);
  Send(kMsgDownloadProgress, 0, 0);
  EXPECT_EQ(Text(L"text_download_info"), L"Downloading game resources: 33.33% ( 1.00G/ 3.00G)");
  // The bar moves to full even though the text still reads 33.33%, so the two are updated
  // separately.
  EXPECT_EQ(Bar(2), 100);
  // No speed: no remaining time at all.
  Send(kMsgDownloadSpeed, 0x7FFFFFFF, 0);
  EXPECT_EQ(Text(L"text_download_speed"), L"Download speed:  0.00KB/S");
  EXPECT_EQ(Text(L"text_download_time"), L"");
  Send(kMsgDownloadSpeed, static_cast<WPARAM>(-5), -100);
  EXPECT_EQ(Text(L"text_download_speed"), L"Download speed:  0.00KB/S");
  EXPECT_EQ(Text(L"text_download_time"), L"");
}

TEST_F(TabAssetTest, TurkishPutsThePercentSignFirstAndLauncherFilesTheirOwnPattern) {
  LauncherData& data = LauncherData::GetInstance();
  {
    // The guard's block ends before the window opens. Holding the lock while waiting on the UI
    // thread would deadlock if that thread wanted it too.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.settings.languageType = launcher_windows::kPercentFirstLanguage;
  }
  OpenAt(kStateDownloadFiles, kUpdateModeGame);
  ui_.RunSync([] {
    // The value replaces %ls as an argument, so the percent sign in front of 33.33 is printed as
    // it stands.
    ui::LanguageTable::GetInstance().SetOverride(L"STRING_DOWNLOAD_ASSET",
                                                 L"Oyun kaynakları indiriliyor: %ls");
  });
  Send(kMsgDownloadProgress, 3 * kGiB, kGiB);
  EXPECT_EQ(Text(L"text_download_info"), L"Oyun kaynakları indiriliyor: %33.33 ( 1.00G/ 3.00G)");

  // In launcher mode the text comes from another pattern, which the override above does not touch,
  // while the sign still follows the language.
  SetCurrentState(kStateDownloadFiles, kUpdateModeLauncher);
  Send(kMsgRefreshUi);
  Send(kMsgDownloadProgress, 3 * kGiB, kGiB);
  EXPECT_EQ(Text(L"text_download_info"), L"Updating the launcher: %33.33 ( 1.00G/ 3.00G)");
}

TEST_F(TabAssetTest, PausingShowsTheContinueLookAtTheSameSizeAndKeepsTheNumbers) {
  OpenAt(kStateDownloadFiles, kUpdateModeGame);
  Send(kMsgDownloadProgress, 3 * kGiB, kGiB);
  Send(kMsgDownloadSpeed, 59, 1048576);
  ui::Button* button = nullptr;
  ui_.RunSync([&] { button = dynamic_cast<ui::Button*>(Named(L"btn_download_ctrl")); });
  ASSERT_NE(button, nullptr);
  // The button's look is told by the image path of its normal state, as pause and play are the
  // same control with different pictures.
  auto look = [&] {
    std::wstring image;
    ui_.RunSync([&] {
      image = button->GetStateImages().GetImagePath(ui::kStateImageBk, ui::kControlStateNormal);
    });
    return image;
  };
  RECT before{};
  ui_.RunSync([&] { before = button->GetPos(); });
  EXPECT_NE(look().find(L"btn_pause_normal"), std::wstring::npos) << look();

  // lparam 1 reports a pause and 0 a resume.
  Send(kMsgDownloadPaused, 0, 1);
  EXPECT_NE(look().find(L"btn_play_normal"), std::wstring::npos) << look();
  // One space, not two: the paused speed lacks the padding that a measured speed of zero shows.
  EXPECT_EQ(Text(L"text_download_speed"), L"Download speed: 0.00KB/S");
  EXPECT_EQ(Text(L"btn_game"), L"PAUSED");
  ui_.RunSync([&] {
    EXPECT_TRUE(button->IsEnabled());
    RECT after = button->GetPos();
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  });

  // A refresh while paused keeps the last numbers instead of the placeholders.
  DownloadManager::GetInstance().paused = true;
  // The refresh goes by the manager's paused flag, which the test sets itself; the message above
  // only changed the look.
  Send(kMsgRefreshUi);
  EXPECT_EQ(Text(L"text_download_info"), L"Downloading game resources: 33.33% ( 1.00G/ 3.00G)");
  EXPECT_EQ(Text(L"text_download_time"), L"Time remaining: 00:00:59");
  // Cleared before the resume, so that the refresh after it brings the placeholders back.
  DownloadManager::GetInstance().paused = false;

  Send(kMsgDownloadPaused, 0, 0);
  EXPECT_NE(look().find(L"btn_pause_normal"), std::wstring::npos) << look();
  Send(kMsgRefreshUi);
  EXPECT_EQ(Text(L"text_download_info"), L" ");
  EXPECT_EQ(Text(L"btn_game"), L"START GAME");
}

TEST_F(TabAssetTest, TheCheckPageShowsCountsAndAClampedBar) {
  OpenAt(kStateRequestRemote, kUpdateModeGame);
  EXPECT_EQ(Shown(), 3);
  // The low 16 bits of wparam hold the finished count and the next 16 the total: 3 | (5 << 16)
  // reads as (3/5). lparam is the percentage, and a wparam of 0 clears the count.
  Send(kMsgCheckProgress, 3 | (5 << 16), 40);
  EXPECT_EQ(Text(L"text_check_asset"), L"(3/5)");
  EXPECT_EQ(Bar(3), 40);
  Send(kMsgCheckProgress, 0, 250);
  EXPECT_EQ(Text(L"text_check_asset"), L"");
  EXPECT_EQ(Bar(3), 100);
  Send(kMsgCheckProgress, 0, -7);
  EXPECT_EQ(Bar(3), 0);

  // The application after a download moves the download page's bar instead.
  SetCurrentState(kStateApplyUpdate, kUpdateModeGame);
  Send(kMsgRefreshUi);
  EXPECT_EQ(Shown(), 2);
  // The same message now lands on page 2, so its target depends on the state last refreshed.
  Send(kMsgCheckProgress, 0, 64);
  EXPECT_EQ(Bar(2), 64);
}

}  // namespace
}  // namespace test
