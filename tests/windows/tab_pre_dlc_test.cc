// The main window's pre-download panel on the shipped skin: the page the flow chooses and what
// it shows, the start and the pause from its buttons, the download figures, the popup above it
// and the game's questions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/data/app_messages.h"
#include "launcher/data/state_id.h"
#include "launcher/update/download_manager.h"
#include "platform/win32/clock.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "tests/support/timer_marker.h"
#include "tests/windows/main_form_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/progress.h"
#include "ui/controls/tab_box.h"
#include "ui/framework/event_args.h"
#include "ui/framework/timer_manager.h"
#include "windows/pre_dlc_popup_form.h"
#include "windows/tab_pre_dlc.h"
#include "windows/tab_pre_dlc_before.h"
#include "windows/tab_pre_dlc_download.h"
#include "windows/tab_pre_dlc_finish.h"
#include "windows/tab_pre_dlc_rules.h"

namespace test {
namespace {

enum Page { kNone = 0, kBefore, kDownload, kFinish };

constexpr wchar_t kChecking[] = L"Verifying game files";
constexpr wchar_t kDownloading[] = L"Pre-downloading";
constexpr wchar_t kPaused[] = L"Pre-download paused";

// What the game's window heard from the launcher, on the UI thread.
std::vector<std::vector<int64_t>> game_heard;

LRESULT GameProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= kMsgGameWindowHello && message <= kMsgGamePing)
    game_heard.push_back({message, static_cast<int64_t>(wparam), lparam});
  return DefWindowProcW(window, message, wparam, lparam);
}

ui::Control* MatchName(ui::Control* control, void* name) {
  return control->GetName() == *static_cast<std::wstring*>(name) ? control : nullptr;
}

TEST(PreDlcRulesTest, OnlyTheMainFlowsWorkingStatesAreBusy) {
  LauncherData& data = LauncherData::GetInstance();
  for (auto [id, busy] : {std::pair{-1, false},
                          {kStatePrepare, true},
                          {kStateRequestRemote, true},
                          {kStateCheckVersion, true},
                          {kStateRequestPatch, false},
                          {kStateDownloadFiles, true},
                          {kStateApplyUpdate, true},
                          {kStateEnterGame, false},
                          {kStateException, false}}) {
    data.current_state_id = id;
    EXPECT_EQ(launcher_windows::MainFlowBusy(), busy) << id;
  }
  data.current_state_id = -1;
}

TEST(PreDlcRulesTest, PercentSizeSpeedAndTimeTexts) {
  using launcher_windows::PreDlcPercentText;
  EXPECT_EQ(PreDlcPercentText(4096, 1024, false), L"25%");
  EXPECT_EQ(PreDlcPercentText(4096, 1024, true), L"%25");
  EXPECT_EQ(PreDlcPercentText(3, 1, false), L"33%");  // truncated
  EXPECT_EQ(PreDlcPercentText(3, 3, false), L"100%");
  EXPECT_EQ(PreDlcPercentText(0, 0, false), L"");
  // Figures the engine should never send stay within 0..100.
  EXPECT_EQ(PreDlcPercentText(100, 250, false), L"100%");
  EXPECT_EQ(PreDlcPercentText(100, -5, false), L"0%");
  EXPECT_EQ(launcher_windows::PreDlcSizeText(4096, 1024), L"( 1.00KB/ 4.00KB)");
  EXPECT_EQ(launcher_windows::PreDlcSizeText(3LL << 30, -1), L"( 0.00KB/ 3.00G)");
  EXPECT_EQ(launcher_windows::PreDlcSpeedText(2 << 20), L" 2.00M/S");
  EXPECT_EQ(launcher_windows::PreDlcSpeedText(-100), L" 0.00KB/S");
  EXPECT_EQ(launcher_windows::PreDlcTimeText(3723), L"01:02:03");
  EXPECT_EQ(launcher_windows::PreDlcTimeText(-1), L"--:--:--");
}

class TabPreDlcTest : public MainFormTest {
 protected:
  // Longer than the fade-out that ends every close.
  static constexpr DWORD kCloseFade = 400;

  void SetUp() override {
    InstallTestClock(1000000);
    MainFormTest::SetUp();
    game_heard.clear();
  }
  void TearDown() override {
    LauncherData& data = LauncherData::GetInstance();
    data.predownload_phase = PreDownloadPhase::kIdle;
    DownloadManager::GetInstance().paused = false;
    worker_.RunSync([&data] { data.predownload_state.reset(); });
    if (game_)
      ui_.RunSync([this] { DestroyWindow(game_); });
    MainFormTest::TearDown();
    RemoveTestClock();
  }

  // Runs the UI thread's queued window messages (input among them) and due timers.
  void Pump() {
    ui_.RunSync([] {
      ui::TimerManager::GetInstance().Poll();
      MSG message{};
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    });
    Settle();
  }
  // Windows asked to close are gone once their fade-out has run.
  void LetClosesEnd() {
    Pump();
    TimerMarker::AdvanceAndWait(kCloseFade);
    for (int round = 0; round < 3; ++round)
      Pump();
  }

  void OpenPanel() {
    Open();
    tabs_ = Find<ui::TabBox>(L"tab_predlc");
    ASSERT_NE(tabs_, nullptr);
    ui_.RunSync([this] {
      before_ = dynamic_cast<MainComponents::TabPreDlcBefore*>(tabs_->GetItemAt(kBefore));
      download_ = dynamic_cast<MainComponents::TabPreDlcDownload*>(tabs_->GetItemAt(kDownload));
    });
    ASSERT_NE(before_, nullptr);
    ASSERT_NE(download_, nullptr);
  }
  // The flow's message: the page to show and its value.
  void ShowPage(int page, int value) { Send(kMsgPreDlcPage, static_cast<WPARAM>(page), value); }
  int Shown() {
    int shown = -1;
    ui_.RunSync([&] { shown = tabs_->GetCurSel(); });
    return shown;
  }

  ui::Control* PageControl(int page, const wchar_t* name) {
    ui::Control* found = nullptr;
    ui_.RunSync([&] {
      std::wstring wanted = name;
      found = dynamic_cast<ui::Box*>(tabs_->GetItemAt(page))->FindControl(&MatchName, &wanted, 0);
    });
    return found;
  }
  std::wstring Text(int page, const wchar_t* name) {
    std::wstring text;
    auto* label = dynamic_cast<ui::Label*>(PageControl(page, name));
    ui_.RunSync([&] { text = label ? label->GetText() : L"<missing>"; });
    return text;
  }
  // Which of the three looks the page's button wears.
  std::wstring Look(int page) {
    auto* button = dynamic_cast<ui::Button*>(PageControl(page, L"btn_download_ctrl"));
    std::wstring image;
    ui_.RunSync([&] {
      image = button->GetStateImages().GetImagePath(ui::kStateImageBk, ui::kControlStateNormal);
    });
    for (const wchar_t* look :
         {L"btn_download_predlc", L"btn_continue_predlc", L"btn_pause_predlc"})
      if (image.find(look) != std::wstring::npos)
        return look;
    return image;
  }
  bool ButtonEnabled(int page) {
    bool enabled = false;
    auto* button = PageControl(page, L"btn_download_ctrl");
    ui_.RunSync([&] { enabled = button->IsEnabled(); });
    return enabled;
  }
  void Click(int page) {
    ui::Control* button = PageControl(page, L"btn_download_ctrl");
    ui_.RunSync([&] { button->SendEvent(ui::kEventClick); });
    Settle();
  }
  // The open windows of the class, found among our own windows, as there is no display.
  std::vector<HWND> OpenWindows(const wchar_t* class_name) {
    std::vector<HWND> found;
    ui_.RunSync([&] {
      for (ui::Window* window : ui::GlobalManager::GetWindows())
        if (window->GetWindowClassName() == class_name && IsWindow(window->GetHWND()))
          found.push_back(window->GetHWND());
    });
    return found;
  }
  HWND OpenWindow(const wchar_t* class_name) {
    std::vector<HWND> found = OpenWindows(class_name);
    return found.empty() ? nullptr : found.front();
  }
  bool PreDownloadStateExists() {
    bool exists = false;
    worker_.RunSync([&] { exists = LauncherData::GetInstance().predownload_state != nullptr; });
    return exists;
  }

  // A game window that hears what the launcher tells the game.
  void MakeGame() {
    ui_.RunSync([this] {
      WNDCLASSEXW window_class{};
      window_class.cbSize = sizeof(window_class);
      window_class.lpfnWndProc = &GameProcedure;
      window_class.lpszClassName = L"TestPreDlcGame";
      RegisterClassExW(&window_class);
      game_ = CreateWindowExW(0, L"TestPreDlcGame", L"game", 0, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    });
    LauncherData& data = LauncherData::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.game_windows = {game_};
  }
  // The next count answers the game has heard, waited for (they come from the worker).
  std::vector<std::vector<int64_t>> Heard(size_t count) {
    std::vector<std::vector<int64_t>> heard;
    for (int round = 0; round < 500 && heard.size() < count; ++round) {
      Settle();
      ui_.RunSync([&] { heard = game_heard; });
    }
    ui_.RunSync([] { game_heard.clear(); });
    return heard;
  }

  // The pre-download downloads: the window hands the download figures to its page.
  void Downloading() {
    LauncherData::GetInstance().predownload_phase = PreDownloadPhase::kDownloading;
    ShowPage(kDownload, 1);
  }

  // An unfinished pre-download of the offered version, as an earlier run leaves it.
  void LeaveUnfinishedPreDownload() {
    LauncherData& data = LauncherData::GetInstance();
    {
      std::lock_guard<std::recursive_mutex> guard(data.lock);
      data.predownload_version = "1_2_0";
    }
    dir_.WriteFile("update/predownload/1_2_0/tmp_predownload_version_map.txt", "{}");
  }

  ui::TabBox* tabs_ = nullptr;
  MainComponents::TabPreDlcBefore* before_ = nullptr;
  MainComponents::TabPreDlcDownload* download_ = nullptr;
  HWND game_ = nullptr;
};

TEST_F(TabPreDlcTest, TheFourPagesAreBuiltAndTheEmptyOneShowsFirst) {
  OpenPanel();
  ui_.RunSync([&] {
    ASSERT_EQ(tabs_->GetCount(), 4);
    EXPECT_NE(dynamic_cast<MainComponents::TabPreDlc*>(tabs_->GetItemAt(kNone)), nullptr);
    EXPECT_NE(dynamic_cast<MainComponents::TabPreDlcFinish*>(tabs_->GetItemAt(kFinish)), nullptr);
    for (int page = 0; page < 4; ++page)
      EXPECT_EQ(dynamic_cast<MainComponents::TabPreDlc*>(tabs_->GetItemAt(page))->GetTabBox(),
                tabs_);
  });
  EXPECT_EQ(Shown(), kNone);
  // A page number out of range keeps the page.
  ShowPage(kFinish, 0);
  EXPECT_EQ(Text(kFinish, L"text_info"), L"Pre-download complete");
  ShowPage(7, 0);
  EXPECT_EQ(Shown(), kFinish);
}

TEST_F(TabPreDlcTest, TheBeforePageOffersADownloadOrTheUnfinishedOnesContinuation) {
  OpenPanel();
  ShowPage(kBefore, 0);
  EXPECT_EQ(Look(kBefore), L"btn_download_predlc");
  EXPECT_EQ(Text(kBefore, L"text_info"), L"Get the next update ahead of time");
  LeaveUnfinishedPreDownload();
  ShowPage(kBefore, 0);
  EXPECT_EQ(Look(kBefore), L"btn_continue_predlc");
  EXPECT_EQ(Text(kBefore, L"text_info"), L"Continue the unfinished pre-download");
}

TEST_F(TabPreDlcTest, AStartIsRefusedOnlyWhileTheMainFlowIsBusy) {
  OpenPanel();
  LeaveUnfinishedPreDownload();
  // Busy: the occupied box and nothing else.
  SetCurrentState(kStateDownloadFiles, kUpdateModeGame);
  ShowPage(kBefore, 0);
  Click(kBefore);
  EXPECT_EQ(boxes_.asked, std::vector<std::wstring>{L"STRING_ERROR_DLC_OCCUPIED"});
  EXPECT_TRUE(ButtonEnabled(kBefore));
  EXPECT_FALSE(PreDownloadStateExists());
  EXPECT_FALSE(LauncherData::GetInstance().predownload_resume);

  // A patch-list request is no check: the unfinished pre-download continues at once.
  SetCurrentState(kStateRequestPatch, kUpdateModeGame);
  Click(kBefore);
  EXPECT_EQ(boxes_.asked.size(), 1u);
  EXPECT_TRUE(LauncherData::GetInstance().predownload_resume);
  EXPECT_TRUE(PreDownloadStateExists());
  // The flow's start shows the download page, checking.
  EXPECT_EQ(Shown(), kDownload);
  EXPECT_EQ(Text(kDownload, L"text_title"), kChecking);
  EXPECT_EQ(Look(kDownload), L"btn_pause_predlc");
}

TEST_F(TabPreDlcTest, AFreshStartAsksFirstAndStartsOnlyOnConfirm) {
  OpenPanel();
  ShowPage(kBefore, 0);
  Click(kBefore);
  HWND dialog = OpenWindow(L"PreDlcForm");
  ASSERT_NE(dialog, nullptr);
  ui_.RunSync([&] { EXPECT_FALSE(IsWindowEnabled(window_)); });
  EXPECT_FALSE(PreDownloadStateExists());
  // Cancelled: nothing; the button waits for the next click.
  ui_.RunSync([&] { DeliverKeyInput(dialog, {VK_ESCAPE}); });
  LetClosesEnd();
  EXPECT_EQ(OpenWindow(L"PreDlcForm"), nullptr);
  EXPECT_FALSE(PreDownloadStateExists());
  EXPECT_TRUE(ButtonEnabled(kBefore));

  // Confirmed, but the main flow became busy meanwhile: refused.
  SetCurrentState(kStatePrepare, kUpdateModeLauncher);
  ui_.RunSync([&] { before_->OnPreDlcFormResult(1); });
  Settle();
  EXPECT_EQ(boxes_.asked, std::vector<std::wstring>{L"STRING_ERROR_DLC_OCCUPIED"});
  EXPECT_FALSE(PreDownloadStateExists());

  SetCurrentState(-1, 0);
  Click(kBefore);
  dialog = OpenWindow(L"PreDlcForm");
  ASSERT_NE(dialog, nullptr);
  ui_.RunSync([&] { DeliverKeyInput(dialog, {VK_RETURN}); });
  LetClosesEnd();
  EXPECT_EQ(OpenWindow(L"PreDlcForm"), nullptr);
  EXPECT_TRUE(PreDownloadStateExists());
  EXPECT_TRUE(LauncherData::GetInstance().predownload_resume);
  ui_.RunSync([&] { EXPECT_TRUE(IsWindowEnabled(window_)); });
}

TEST_F(TabPreDlcTest, TheDownloadPageFollowsTheFlowsValues) {
  OpenPanel();
  ShowPage(kDownload, 0);
  EXPECT_EQ(Text(kDownload, L"text_title"), kChecking);
  EXPECT_EQ(Look(kDownload), L"btn_pause_predlc");

  ShowPage(kDownload, 1);
  EXPECT_EQ(Text(kDownload, L"text_title"), kDownloading);
  // One timer message every 500 ms: a dot more each, four steps round.
  for (const wchar_t* dots : {L".", L"..", L"...", L"", L"."}) {
    Send(kMsgPreDlcTimer);
    EXPECT_EQ(Text(kDownload, L"text_title"), std::wstring(kDownloading) + dots);
  }

  ui_.RunSync([&] { download_->SetSpeedAndTime(62, 2 << 20); });
  // A new check of the main flow stops it: the page stays and shows itself stopped.
  ShowPage(-1, -1);
  EXPECT_EQ(Shown(), kDownload);
  EXPECT_EQ(Text(kDownload, L"text_title"), kPaused);
  EXPECT_EQ(Look(kDownload), L"btn_continue_predlc");
  ui_.RunSync([&] {
    EXPECT_EQ(download_->activity(), -1);
    EXPECT_EQ(download_->speed_text(), L"0KB/S");
    EXPECT_EQ(download_->time_text(), L"--:--:--");
  });
  Send(kMsgPreDlcTimer);
  EXPECT_EQ(Text(kDownload, L"text_title"), kPaused);
}

TEST_F(TabPreDlcTest, TheDownloadFiguresAreThePreDownloadsOnlyWhileItDownloads) {
  OpenPanel();
  ShowPage(kDownload, 1);
  // Not downloading yet: the figures are the game download's.
  Send(kMsgDownloadProgress, 4096, 1024);
  EXPECT_EQ(Text(kDownload, L"text_info"), L"");

  Downloading();
  Send(kMsgDownloadProgress, 4096, 1024);
  EXPECT_EQ(Text(kDownload, L"text_info"), L"25%");
  auto* bar = dynamic_cast<ui::Progress*>(PageControl(kDownload, L"progress"));
  ASSERT_NE(bar, nullptr);
  ui_.RunSync([&] {
    EXPECT_EQ(download_->size_text(), L"( 1.00KB/ 4.00KB)");
    EXPECT_EQ(bar->GetValue(), 25);
  });
  Send(kMsgDownloadProgress, 3, 1);
  EXPECT_EQ(Text(kDownload, L"text_info"), L"33%");
  // More done than the whole: kept, shown nowhere.
  Send(kMsgDownloadProgress, 3, 9);
  EXPECT_EQ(Text(kDownload, L"text_info"), L"33%");
  Send(kMsgDownloadSpeed, 3723, 2 << 20);
  ui_.RunSync([&] {
    EXPECT_EQ(download_->time_text(), L"01:02:03");
    EXPECT_EQ(download_->speed_text(), L" 2.00M/S");
  });

  // Turkish puts the sign first, from the language's next refresh.
  LauncherData& data = LauncherData::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.settings.languageType = 10;
  }
  Send(kMsgDownloadProgress, 4096, 1024);
  EXPECT_EQ(Text(kDownload, L"text_info"), L"%25");
  Send(kMsgReloadContent);
  EXPECT_EQ(Text(kDownload, L"text_info"), L"%25");
  EXPECT_EQ(Text(kDownload, L"text_title"), kDownloading);
}

TEST_F(TabPreDlcTest, PausingAndResumingTellTheGameAndRestoreTheTitle) {
  OpenPanel();
  MakeGame();
  Downloading();
  DownloadManager::GetInstance().paused = true;
  Send(kMsgDownloadPaused, 0, 1);
  EXPECT_EQ(Text(kDownload, L"text_title"), kPaused);
  EXPECT_EQ(Look(kDownload), L"btn_continue_predlc");
  EXPECT_TRUE(LauncherData::GetInstance().predownload_user_paused);
  EXPECT_EQ(Heard(1), (std::vector<std::vector<int64_t>>{{kMsgPreDlcState, 0, 2}}));

  DownloadManager::GetInstance().paused = false;
  Send(kMsgDownloadPaused, 0, 0);
  EXPECT_EQ(Text(kDownload, L"text_title"), kDownloading);
  EXPECT_EQ(Look(kDownload), L"btn_pause_predlc");
  EXPECT_FALSE(LauncherData::GetInstance().predownload_user_paused);
  EXPECT_EQ(Heard(1), (std::vector<std::vector<int64_t>>{{kMsgPreDlcState, 0, 3}}));
}

TEST_F(TabPreDlcTest, TheDownloadButtonPausesARunningDownloadOrRestartsTheFlow) {
  OpenPanel();
  // Stopped by a check of the main flow, which is over now: the flow starts again.
  ShowPage(kDownload, 1);
  ShowPage(-1, -1);
  LauncherData& data = LauncherData::GetInstance();
  data.predownload_user_paused = true;
  Click(kDownload);
  EXPECT_TRUE(PreDownloadStateExists());
  EXPECT_TRUE(data.predownload_resume);
  EXPECT_FALSE(data.predownload_user_paused);
  // The flow's start refreshes the page, which enables the button again.
  EXPECT_TRUE(ButtonEnabled(kDownload));

  // Downloading: the click pauses, and the engine's answer shows it.
  Downloading();
  Click(kDownload);
  EXPECT_TRUE(DownloadManager::GetInstance().paused);
  EXPECT_EQ(Text(kDownload, L"text_title"), kPaused);
  EXPECT_TRUE(ButtonEnabled(kDownload));

  // Busy: refused.
  SetCurrentState(kStateCheckVersion, kUpdateModeGame);
  Click(kDownload);
  EXPECT_EQ(boxes_.asked, std::vector<std::wstring>{L"STRING_ERROR_DLC_OCCUPIED"});
  EXPECT_TRUE(DownloadManager::GetInstance().paused);
}

TEST_F(TabPreDlcTest, TheGameIsAnsweredFromTheCurrentPage) {
  OpenPanel();
  MakeGame();
  using Answers = std::vector<std::vector<int64_t>>;
  auto ask_all = [&] {
    for (UINT question :
         {kMsgGameQueryPreDlcState, kMsgGameQueryPreDlcSize, kMsgGameQueryPreDlcSpeed})
      Send(question);
    return Heard(3);
  };
  EXPECT_EQ(ask_all(),
            (Answers{{kMsgPreDlcState, 0, 0}, {kMsgPreDlcSize, 0, 0}, {kMsgPreDlcSpeed, 0, 0}}));
  ShowPage(kBefore, 0);
  EXPECT_EQ(ask_all(),
            (Answers{{kMsgPreDlcState, 0, 1}, {kMsgPreDlcSize, 0, 0}, {kMsgPreDlcSpeed, 0, 0}}));

  Downloading();
  Send(kMsgDownloadProgress, 4096, 1024);
  Send(kMsgDownloadSpeed, 59, 2048);
  EXPECT_EQ(ask_all(), (Answers{{kMsgPreDlcState, 0, 3},
                                {kMsgPreDlcSize, 4096, 1024},
                                {kMsgPreDlcSpeed, 59, 2048}}));
  // Paused by the player: no speed, but the size as it was.
  DownloadManager::GetInstance().paused = true;
  Send(kMsgDownloadPaused, 0, 1);
  Heard(1);
  EXPECT_EQ(
      ask_all(),
      (Answers{{kMsgPreDlcState, 0, 2}, {kMsgPreDlcSize, 4096, 1024}, {kMsgPreDlcSpeed, 0, 0}}));
  ShowPage(kFinish, 0);
  EXPECT_EQ(ask_all(),
            (Answers{{kMsgPreDlcState, 0, 4}, {kMsgPreDlcSize, 0, 0}, {kMsgPreDlcSpeed, 0, 0}}));
}

TEST_F(TabPreDlcTest, ThePopupFollowsThePointerAndTheCurrentPage) {
  OpenPanel();
  Downloading();
  Send(kMsgDownloadProgress, 4096, 1024);
  ui::Control* hint = PageControl(kDownload, L"box_hint");
  ui::Control* title = PageControl(kDownload, L"text_title");
  ASSERT_NE(hint, nullptr);
  auto popup_text = [&](const wchar_t* name) {
    std::wstring text;
    ui_.RunSync([&] {
      ASSERT_NE(download_->popup(), nullptr);
      text = dynamic_cast<ui::Label*>(download_->popup()->FindControlByName(name))->GetText();
    });
    return text;
  };
  auto popup_windows = [&] { return OpenWindows(L"PreDlcPopupForm").size(); };

  // Entering from the title opens one popup, with the page's figures; entering again opens none.
  ui_.RunSync([&] { title->SendEvent(ui::kEventMouseEnter); });
  ui_.RunSync([&] { hint->SendEvent(ui::kEventMouseEnter); });
  Settle();
  EXPECT_EQ(popup_windows(), 1u);
  EXPECT_EQ(popup_text(L"text_dlc_size"), L"( 1.00KB/ 4.00KB)");
  EXPECT_EQ(popup_text(L"text_dlc_time"), L"--:--:--");
  Send(kMsgDownloadSpeed, 59, 2048);
  Send(kMsgDownloadProgress, 4096, 2048);
  EXPECT_EQ(popup_text(L"text_dlc_time"), L"00:00:59");
  EXPECT_EQ(popup_text(L"text_dlc_speed"), L" 2.00KB/S");
  EXPECT_EQ(popup_text(L"text_dlc_size"), L"( 2.00KB/ 4.00KB)");

  // Leaving the hint closes it.
  ui_.RunSync([&] { hint->SendEvent(ui::kEventMouseLeave); });
  LetClosesEnd();
  ui_.RunSync([&] { EXPECT_EQ(download_->popup(), nullptr); });
  EXPECT_EQ(popup_windows(), 0u);

  // Another page at the next timer message closes it too.
  ui_.RunSync([&] { hint->SendEvent(ui::kEventMouseEnter); });
  EXPECT_EQ(popup_windows(), 1u);
  ShowPage(kFinish, 0);
  Send(kMsgPreDlcTimer);
  LetClosesEnd();
  ui_.RunSync([&] { EXPECT_EQ(download_->popup(), nullptr); });
  EXPECT_EQ(popup_windows(), 0u);
}

}  // namespace
}  // namespace test
