// The main window: its routing of the application messages, its titles, its web view and its
// closing road, on the shipped skin.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "launcher/data/app_messages.h"
#include "launcher/data/state_id.h"
#include "launcher/update/patch_cancel_flag.h"
#include "platform/win32/icon_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/shell_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "tests/support/file_wait.h"
#include "tests/windows/main_form_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "windows/cef_dummy_control.h"
#include "windows/main_form_flow.h"

namespace test {
namespace {

// What the game's window heard from the launcher, on the UI thread.
std::vector<std::vector<int64_t>> game_heard;

// Notes a message as {id, wparam, lparam} and then hands it on as usual. It runs on the thread
// that made the window, the UI thread here, which is why game_heard needs no lock.
LRESULT GameProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Without the range check the system's own messages, such as those of the window's creation,
  // would land in the list. The answers the test expects, from kMsgPreDlcState to kMsgGamePing,
  // have to lie inside this range.
  if (message >= kMsgGameWindowHello && message <= kMsgGamePing)
    game_heard.push_back({message, static_cast<int64_t>(wparam), lparam});
  return DefWindowProcW(window, message, wparam, lparam);
}

// Call it on the UI thread, whose loop then serves the window. A second call finds the class
// already registered; that failure is ignored, and the window is made from the existing class.
HWND MakeGameWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &GameProcedure;
  window_class.lpszClassName = L"TestGameWindow";
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, L"TestGameWindow", L"game", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                         nullptr);
}

// Uses a plain MainForm with no window created, since TestMainForm would put a FakeWebView in
// place of the control under test.
TEST(MainFormControlTest, OnlyCefControlMakesAControlAndItIsNoWebView) {
  MainForm form;
  ui::Control* made = form.CreateControl(L"CefControl");
  EXPECT_NE(dynamic_cast<MainComponents::CefDummyControl*>(made), nullptr);
  EXPECT_EQ(dynamic_cast<tov_comp::CefControlBase*>(made), nullptr);
  // No window has adopted the control, so the test owns it and deletes it.
  delete made;
  // The name has to match exactly: another case, a trailing space, a standard control's name and
  // the empty name all give null.
  for (const wchar_t* name : {L"cefcontrol", L"CefControl ", L"Label", L""})
    EXPECT_EQ(form.CreateControl(name), nullptr);
}

TEST(MainFormTextTest, CheckCountsAndDownloadPercent) {
  using launcher_windows::CheckCountText;
  // The low 16 bits hold the first number and the next 16 the second: 3 | (5 << 16) is 0x00050003,
  // shown as "(3/5)". Zero in both gives no text at all, not "(0/0)".
  EXPECT_EQ(CheckCountText(3 | (5 << 16)), L"(3/5)");
  EXPECT_EQ(CheckCountText(0), L"");
  // The low word is unsigned, the high word signed.
  EXPECT_EQ(CheckCountText(0xFFFF | (0xFFFEull << 16)), L"(65535/-2)");

  // The fields follow the order of the arguments: the total comes first, then the downloaded
  // amount.
  struct Case {
    WPARAM total;
    LPARAM downloaded;
    bool shown;
    float percent;
  };
  // 100 of 200 gives 50 percent, and 0 of 0 counts as complete, which avoids a division by zero.
  // More than the total (200 of 100) and a negative amount are refused.
  for (const Case& test : {Case{200, 100, true, 50.0f}, Case{100, 200, false, 0.0f},
                           Case{0, 0, true, 100.0f}, Case{100, -1, false, 0.0f}}) {
    float percent = 0.0f;
    EXPECT_EQ(launcher_windows::DownloadPercent(test.total, test.downloaded, percent), test.shown)
        << test.total << " " << test.downloaded;
    // For a refused pair the out value is not compared, so callers should go by the returned bool
    // and not read percent.
    if (test.shown) {
      EXPECT_FLOAT_EQ(percent, test.percent);
    }
  }
}

TEST_F(MainFormTest, TheWindowIsTheLaunchersMainWindowWithItsTitles) {
  LauncherData& data = LauncherData::GetInstance();
  // The version and the titles are set before Open, so the first checks below show that opening
  // alone fills the labels, without a refresh message.
  data.game_version_text = "1.0.7";
  data.common_titles = {{"title_main", L"Season of the Tidewind"}};
  Open();
  EXPECT_EQ(data.main_window, window_);
  ui_.RunSync([&] {
    // The window carries a property that holds its own handle, so the handle read back must equal
    // window_.
    EXPECT_EQ(GetPropW(window_, L"_ZOR_LAUNCHER_"), reinterpret_cast<HANDLE>(window_));
    EXPECT_TRUE(IsWindowVisible(window_));
    RECT rect{};
    GetClientRect(window_, &rect);
    // Lower bounds, not exact sizes: the client area must be at least 1340 by 750.
    EXPECT_GE(rect.right, 1340);
    EXPECT_GE(rect.bottom, 750);
    // The program's icon, at the large and the small size.
    for (auto [which, side] : {std::pair{ICON_BIG, 32}, std::pair{ICON_SMALL, 16}}) {
      // WM_GETICON returns the handle as a message result, so it is cast back. The pixels are then
      // read to prove that the big icon really is 32 by 32 and the small one 16 by 16.
      auto icon = reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, which, 0));
      int width = 0, height = 0;
      std::vector<uint32_t> argb;
      ASSERT_TRUE(GetIconPixels(icon, &width, &height, &argb)) << which;
      EXPECT_EQ(width, side);
      EXPECT_EQ(height, side);
    }
  });
  // Reads a label's text on the UI thread and returns a copy. The name must belong to a Label of
  // the skin, because the cast result is used directly.
  auto text = [this](const wchar_t* name) {
    std::wstring shown;
    ui_.RunSync(
        [&] { shown = dynamic_cast<ui::Label*>(form_->FindControlByName(name))->GetText(); });
    return shown;
  };
  EXPECT_EQ(text(L"wnd_title"), L"KESTRELMOOR");
  EXPECT_EQ(text(L"text_version"), L"1.0.7");
  EXPECT_EQ(text(L"text_title_main"), L"Season of the Tidewind");
  EXPECT_EQ(text(L"text_title_sub"), L"");  // absent key

  // Changed on the UI thread, where nothing else can read the titles halfway through. The new map
  // has title_sub but no title_main, so the refresh must clear the main title as well as fill the
  // other.
  ui_.RunSync([&] {
    data.game_version_text = "1.0.8";
    data.common_titles = {{"title_sub", L"The Glass Marshes"}};
  });
  Send(kMsgRefreshUi);
  EXPECT_EQ(text(L"text_version"), L"1.0.8");
  EXPECT_EQ(text(L"text_title_main"), L"");
  EXPECT_EQ(text(L"text_title_sub"), L"The Glass Marshes");
}

TEST_F(MainFormTest, ShowMainWindowShowsAndStartsACheckOnlyWhenNoFlowRuns) {
  Open();
  LauncherData& data = LauncherData::GetInstance();
  // In the message, wparam says what to do after showing: 0 nothing, 1 a game check, 2 a launcher
  // check. A nonzero lparam asks to enter the game afterwards.
  struct Case {
    const char* name;
    int state_id;
    int state_mode;
    WPARAM what;
    LPARAM enter_game;
    int started_mode;  // -1: none
    bool enters_game;
  };
  // The states -1, kStateEnterGame and kStateException all let a check start. The last two rows
  // have a flow running: the window still shows, but nothing starts, and the wish to enter the
  // game in "launcher flow runs" is not recorded.
  const Case cases[] = {
      {"show only", -1, 0, 0, 0, -1, false},
      {"game check, then enter", -1, 0, 1, 1, kUpdateModeGame, true},
      {"game check only", kStateEnterGame, kUpdateModeGame, 1, 0, kUpdateModeGame, false},
      {"launcher check", kStateException, kUpdateModeGame, 2, 0, kUpdateModeLauncher, false},
      {"launcher flow runs", kStateCheckVersion, kUpdateModeLauncher, 1, 1, -1, false},
      {"game download runs", kStateDownloadFiles, kUpdateModeGame, 2, 0, -1, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SetCurrentState(test.state_id, test.state_mode);
    // The second row sets this flag, and left standing it would fail the rows after it.
    data.enter_game_after_update = false;
    // Looked up outside the closure below, because Find itself waits for the UI thread and would
    // deadlock if called on it.
    auto* close = Find<ui::Button>(L"btn_close");
    // Starts from a minimised window with the close button hot, so the checks after the message
    // prove that it restores the window and resets the button, even in the row that starts no
    // check.
    ui_.RunSync([&] {
      ::ShowWindow(window_, SW_MINIMIZE);
      close->SetState(ui::kControlStateHot);
    });
    Send(kMsgShowMainWindow, test.what, test.enter_game);
    ui_.RunSync([&] {
      EXPECT_FALSE(IsIconic(window_));
      EXPECT_TRUE(IsWindowVisible(window_));
      EXPECT_EQ(close->GetState(), ui::kControlStateNormal);
    });
    EXPECT_EQ(StartedCheckMode(), test.started_mode);
    EXPECT_EQ(data.enter_game_after_update, test.enters_game);
  }
}

TEST_F(MainFormTest, TheGameIsAnsweredAndItsHelloListsOnlyLiveWindows) {
  Open();
  LauncherData& data = LauncherData::GetInstance();
  HWND game = nullptr;
  HWND dead = nullptr;
  // The windows belong to the thread that makes them, and game_heard is read and written there.
  // One is destroyed at once to get a handle that was valid and no longer is.
  ui_.RunSync([&] {
    game = MakeGameWindow();
    dead = MakeGameWindow();
    DestroyWindow(dead);
  });
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.game_windows = {dead, game};
  }
  // A hello naming a window that is gone adds nothing and drops the dead entry.
  Send(kMsgGameWindowHello, 0, reinterpret_cast<LPARAM>(dead));
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    EXPECT_EQ(data.game_windows, std::vector<HWND>{game});
  }
  // A listed window is not listed twice.
  Send(kMsgGameWindowHello, 0, reinterpret_cast<LPARAM>(game));
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    EXPECT_EQ(data.game_windows, std::vector<HWND>{game});
  }
  // Without a pre-download page every question gets the empty answer.
  for (UINT question :
       {kMsgGameQueryPreDlcState, kMsgGameQueryPreDlcSize, kMsgGameQueryPreDlcSpeed, kMsgGamePing})
    Send(question);
  // The answers are posted from the worker; wait for the four to arrive.
  size_t heard = 0;
  // Gives up after 500 rounds, so a lost answer ends in a failed comparison below and not in a
  // hang. Four is the number of questions sent.
  for (int round = 0; round < 500 && heard < 4; ++round) {
    Settle();
    ui_.RunSync([&] { heard = game_heard.size(); });
  }
  ui_.RunSync([&] {
    // The order counts as well as the content: answers come back in the order of the questions.
    // The ping is answered with its own id. The hellos went to the launcher's window, so they are
    // not in this list.
    std::vector<std::vector<int64_t>> expected = {{kMsgPreDlcState, 0, 0},
                                                  {kMsgPreDlcSize, 0, 0},
                                                  {kMsgPreDlcSpeed, 0, 0},
                                                  {kMsgGamePing, 0, 0}};
    EXPECT_EQ(game_heard, expected);
    // Done on the UI thread, since a window can be destroyed only by the thread that created it.
    DestroyWindow(game);
  });
}

TEST_F(MainFormTest, PauseSwapsTheGameButtonsTextAndResumeRestoresIt) {
  Open();
  auto* button = Find<ui::Button>(L"btn_game");
  ASSERT_NE(button, nullptr);
  std::wstring before;
  // Remembers the text that is really there instead of naming one, so the test holds whatever the
  // idle button says. No flow runs here, unlike in the game button's own pause test.
  ui_.RunSync([&] { before = button->GetTextId(); });
  Send(kMsgDownloadPaused, 0, 1);
  ui_.RunSync([&] { EXPECT_EQ(button->GetTextId(), L"STRING_DLC_PAUSED"); });
  Send(kMsgDownloadPaused, 0, 0);
  ui_.RunSync([&] { EXPECT_EQ(button->GetTextId(), before); });
}

// Auto-update starts only a continue or an update: an install or a play waits for the player.
TEST_F(MainFormTest, WithAutoUpdateOnTheIdleGetAndStartStatesWaitForAClick) {
  Open();
  LauncherData& data = LauncherData::GetInstance();
  {
    // Turned on after Open, since SetUp switches it off. What is tested is therefore the refreshes
    // below, not the opening of the window.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.settings.autoUpdate = true;
  }
  // The order matters: the file written for the installed pass stays, so the pass without a game
  // has to come first.
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "start game" : "get game");
    if (installed)
      dir_.WriteFile("game/TARN.exe", "");
    SetCurrentState(kStateEnterGame, kUpdateModeGame);
    Send(kMsgRefreshUi);
    Send(kMsgRefreshGameButton);
    EXPECT_EQ(StartedCheckMode(), -1);
    // Nor is the game folder made before the player asks for the install.
    EXPECT_EQ(dir_.Exists("game"), installed);
  }
}

TEST_F(MainFormTest, TheWebViewLoadsItsAddressAndShowsAtItsLoadEnd) {
  LauncherData& data = LauncherData::GetInstance();
  data.settings.language = "de";
  // With true, the skin's CefControl elements become FakeWebView objects, so the addresses asked
  // for can be read back without a browser engine.
  Open(true);
  auto* view = Find<FakeWebView>(L"webview");
  auto* debug = Find<FakeWebView>(L"webview_debug");
  ASSERT_NE(view, nullptr);
  ui_.RunSync([&] {
    // Neither a configured address nor a gate answer yet.
    EXPECT_FALSE(view->IsVisible());
    EXPECT_TRUE(view->loaded.empty());
    EXPECT_EQ(view->dev_tools_view, nullptr);
    // The engine's own blank page, loaded before any address was asked for, shows nothing.
    view->OnLoadEnd(nullptr, nullptr, 200);
    EXPECT_FALSE(view->IsVisible());
    // Held to the end of the closure, so it covers the new address. It is taken after the view's
    // calls, and the reload is sent once the closure has released it.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.activity_addr = "https://news.example.com/?id=4";
  });
  Send(kMsgReloadPages);
  ui_.RunSync([&] {
    // The address already has a query, so the language is joined with "&": "?id=4" becomes
    // "?id=4&lang=de". Loading alone does not show the view; that waits for OnLoadEnd.
    EXPECT_EQ(view->loaded, std::vector<std::string>{"https://news.example.com/?id=4&lang=de"});
    EXPECT_FALSE(view->IsVisible());
    view->OnLoadEnd(nullptr, nullptr, 404);  // a failed load shows the view too
    EXPECT_TRUE(view->IsVisible());
    EXPECT_TRUE(debug->loaded.empty());
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.settings.language = "";
  });
  // The content reload after a language change loads the page again, in the default language.
  Send(kMsgReloadContent);
  ui_.RunSync([&] {
    // An empty language setting falls back to "en" in the address. back() is the newest load; the
    // one with "de" stays earlier in the list.
    EXPECT_EQ(view->loaded.back(), "https://news.example.com/?id=4&lang=en");
    EXPECT_TRUE(debug->loaded.empty());
  });
}

TEST_F(MainFormTest, AConfiguredAddressLoadsWithTheDeveloperTools) {
  // Set before Open, so the page loads without a reload message. Unlike activity_addr in the test
  // above, this address is loaded as it stands, with no language added.
  LauncherData::GetInstance().activity_url = "https://news.example.com/launcher";
  Open(true);
  auto* view = Find<FakeWebView>(L"webview");
  auto* debug = Find<FakeWebView>(L"webview_debug");
  ui_.RunSync([&] {
    EXPECT_EQ(view->loaded, std::vector<std::string>{"https://news.example.com/launcher"});
    // The tools of the main view are attached to the second one, which becomes visible although no
    // address is loaded into it here.
    EXPECT_EQ(view->dev_tools_view, debug);
    EXPECT_TRUE(debug->IsVisible());
  });
}

TEST_F(MainFormTest, APopupOpensOnlyWebAddressesInTheDesktopsBrowser) {
  // Writes to a temporary name and then renames, so the waiting test never reads a half-written
  // file. The relative names work because SetUp made the test's folder the working folder.
  dir_.WriteFile("opener.sh", "#!/bin/sh\necho \"$1\" >> opened.tmp && mv opened.tmp opened.txt\n");
  chmod(dir_.Join("opener.sh").c_str(), 0755);
  SetWebOpenerForTesting(tbase::UTF8ToUTF16(dir_.Join("opener.sh")));
  Open(true);
  auto* view = Find<FakeWebView>(L"webview");
  // A file address, a script and an empty address must be passed over; of the four, the https one
  // is expected in the opener's output. RequestPopup gives false for all of them, so its result
  // does not tell the cases apart.
  for (const wchar_t* target :
       {L"file:///etc/passwd", L"javascript:alert(1)", L"", L"https://forum.example.com/thread"})
    EXPECT_FALSE(view->RequestPopup(target));
  Settle();
  // The opener is a script in a process of its own, which Settle does not wait for, so the test
  // waits for its file.
  EXPECT_EQ(WaitForFileText(dir_.Join("opened.txt")), "https://forum.example.com/thread\n");
  SetWebOpenerForTesting(L"");
}

TEST_F(MainFormTest, ALanguageChosenMeanwhileIsAppliedWhenTheWindowIsOnTop) {
  Open();
  LauncherData& data = LauncherData::GetInstance();
  // With no change flagged, the message leaves the language at the "en" that Open started with.
  Send(kMsgTopWindow);
  ui_.RunSync([] { EXPECT_EQ(ui::GlobalManager::GetLanguage(), L"en"); });
  data.settings.language = "de";
  data.language_changed = true;
  // The same message now applies the language and clears the flag, so one change is applied once.
  Send(kMsgTopWindow);
  EXPECT_FALSE(data.language_changed);
  ui_.RunSync([] { EXPECT_EQ(ui::GlobalManager::GetLanguage(), L"de"); });
}

TEST_F(MainFormTest, HidingMinimisesAndTheExitEndsTheLoop) {
  Open();
  // Reset first, so that finding it true at the end proves the exit set it.
  PatchCancelFlag = false;
  Send(kMsgHideToTray);
  ui_.RunSync([&] {
    EXPECT_TRUE(IsIconic(window_));
    EXPECT_EQ(LauncherData::GetInstance().main_window, window_);
  });
  // Posted, not sent, so the closure returns before the exit is handled. The end of the loop is
  // then awaited separately.
  ui_.RunSync([&] { PostMessageW(window_, kMsgExitLauncher, 0, 0); });
  ASSERT_TRUE(ui_.WaitForEnd(30));
  EXPECT_TRUE(PatchCancelFlag);
  // Read straight from the test's thread: the UI loop has ended, so a closure could no longer run
  // there.
  EXPECT_EQ(LauncherData::GetInstance().main_window, nullptr);
  EXPECT_FALSE(IsWindow(window_));
}

// One close decision. The answers are given to the boxes in order, and asked lists the content ids
// expected in return. hidden means minimised, and exits means that the UI loop ends; with both
// false the window simply stays.
struct CloseCase {
  const char* name;
  bool close_to_hide;
  bool first_run;
  bool flow_runs;
  std::vector<int> answers;
  std::vector<std::wstring> asked;
  bool hidden;
  bool exits;
};

// Found by the test library through the argument's type. A failing case is then printed by its
// name instead of as raw bytes.
void PrintTo(const CloseCase& test, std::ostream* out) {
  *out << test.name;
}

class MainFormCloseTest : public MainFormTest, public testing::WithParamInterface<CloseCase> {};

// Alt+F4, the taskbar's and the window manager's close all take the close decision.
TEST_P(MainFormCloseTest, TheCloseDecisionHidesAsksOrExits) {
  const CloseCase& test = GetParam();
  LauncherData& data = LauncherData::GetInstance();
  // These settings go in before Open, so the window has them from the start. A first run also sets
  // ask_close_option, the flag checked again at the end.
  data.settings.closeToHide = test.close_to_hide;
  data.first_run = test.first_run;
  data.ask_close_option = test.first_run;
  Open();
  SetCurrentState(test.flow_runs ? kStateDownloadFiles : -1, kUpdateModeGame);
  // boxes_ belongs to the UI thread, and the answers must be there before the close message can
  // open a box.
  ui_.RunSync([&] { boxes_.answers = test.answers; });
  Send(WM_SYSCOMMAND, SC_CLOSE, 0);
  // An exit gets up to 30 seconds. For the other cases the wait is zero: Send has already let the
  // threads settle, so a loop that was going to end wrongly is checked for at once.
  EXPECT_EQ(ui_.WaitForEnd(test.exits ? 30 : 0), test.exits);
  if (test.exits) {
    // With the loop gone, the list is read directly and the checks on the window are skipped, as
    // there is no UI thread left to run them on.
    EXPECT_EQ(boxes_.asked, test.asked);
    return;
  }
  ui_.RunSync([&] {
    EXPECT_EQ(boxes_.asked, test.asked);
    EXPECT_EQ(IsIconic(window_) != FALSE, test.hidden);
  });
  // Reached by the first-run case that stays open: choosing the tray minimises the window, so
  // closeToHide must have turned from false to true, and the question is not due again.
  if (test.first_run) {
    EXPECT_EQ(data.GetSettings().closeToHide, test.hidden);  // the choice is kept
    EXPECT_FALSE(data.ask_close_option);
  }
}

// The meaning of an answer depends on the box. In the download question 0 keeps the window and 1
// ends the launcher; in the first-run notice 0 chooses the tray and 1 the exit. The case names
// become part of the test names, so they must consist of letters, digits and underscores and be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    MainFormCloseTest,
    testing::Values(
        CloseCase{"HideWithoutAskingAlsoDuringADownload", true, false, true, {}, {}, true, false},
        CloseCase{"DownloadRunningNoKeepsTheWindow",
                  false,
                  false,
                  true,
                  {0},
                  {L"STRING_CLOSE_CONFIRM_FOR_DOWNLOAD"},
                  false,
                  false},
        CloseCase{"DownloadRunningYesEnds",
                  false,
                  false,
                  true,
                  {1},
                  {L"STRING_CLOSE_CONFIRM_FOR_DOWNLOAD"},
                  false,
                  true},
        CloseCase{"FirstRunTheTrayIsChosen",
                  false,
                  true,
                  false,
                  {0},
                  {L"STRING_SHUT_OPTION_NOTICE"},
                  true,
                  false},
        CloseCase{"FirstRunExitIsChosen",
                  false,
                  true,
                  false,
                  {1},
                  {L"STRING_SHUT_OPTION_NOTICE"},
                  false,
                  true},
        CloseCase{"NothingRunsAndNoFirstRunEnds", false, false, false, {}, {}, false, true}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
