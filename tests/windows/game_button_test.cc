// The game button: its text, enabled state and asset page for each state of the launcher's data,
// the flow and the analytics a click starts, and the automatic continue and update.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "launcher/data/analytics_service.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/state_id.h"
#include "launcher/files/file_util.h"
#include "launcher/update/download_manager.h"
#include "platform/win32/handle.h"
#include "platform/win32/named_object_api.h"
#include "tests/windows/main_form_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/tab_box.h"

namespace test {
namespace {

// The action ids of the detail reports, in order; every other report is dropped.
class RecordingAnalytics : public AnalyticsService {
 public:
  // Keeps the fifth argument alone. AClickStartsTheFlowOfItsTextAndReportsIt compares the whole
  // list with {"install"}, so a second event from one click would fail it.
  void TrackLauncherEvent(const std::string&,
                          const std::string&,
                          const std::string&,
                          const std::string&,
                          const std::string& step,
                          bool) override {
    std::lock_guard<std::mutex> guard(lock);
    steps.push_back(step);
  }
  void TrackLauncherDetail(const std::string& action_id,
                           const std::string&,
                           const std::string&,
                           const std::string&) override {
    std::lock_guard<std::mutex> guard(lock);
    details.push_back(action_id);
  }
  void TrackAttribution(const std::string&,
                        const std::string&,
                        const std::string&,
                        const std::string&) override {}
  void TrackSettings(const std::string&, const std::string&, int, int) override {}
  void TrackUiClick(const std::string&, const std::string&) override {}
  void OnPublicIpResponse(int, const std::string&) override {}

  // Returns a copy made under the lock, so a test can compare it while another thread goes on
  // reporting.
  std::vector<std::string> Details() {
    std::lock_guard<std::mutex> guard(lock);
    return details;
  }

  std::mutex lock;
  std::vector<std::string> details;
  std::vector<std::string> steps;
};

class GameButtonTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // The service is in place before a test calls Open, so what the window reports while opening
    // is recorded too.
    SetAnalyticsService(&analytics_);
  }
  void TearDown() override {
    MainFormTest::TearDown();
    // Cleared after the base TearDown has destroyed the window and stopped both threads, and
    // before analytics_ itself goes away. Clearing it first would leave a running thread without
    // the recorder.
    SetAnalyticsService(nullptr);
  }

  std::string GameFile(const char* name) { return dir_.Join(std::string("game/") + name); }
  // Makes an empty file; its presence is what the tests rely on. The folder comes first because
  // fopen creates no folders, and SetUp only names the game folder without making it.
  void MakeGameFile(const char* name) {
    CreateFolderChainW(LauncherData::GetInstance().GetGamePath());
    FILE* file = std::fopen(GameFile(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  // Sets both versions under one hold of the lock, so a reader that takes the lock cannot see a
  // new local version beside an old remote one. "1" with "2" stands for an update, "1" with "1"
  // for none.
  void SetVersions(const std::string& local, const std::string& remote) {
    LauncherData& data = LauncherData::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.game_version = local;
    data.remote_game_version = remote;
  }

  // What the player sees of the game area, taken in one go. The page is the selected index of
  // tab_assets: in these tests 0 goes with an installed or unfinished game, 1 with "get game", 2
  // with a download and 3 with a check or preparation.
  struct Look {
    std::wstring text_id;
    bool enabled;
    int page;
  };
  // UI thread.
  Look LookNow() {
    auto* button = dynamic_cast<ui::Button*>(form_->FindControlByName(L"btn_game"));
    auto* tabs = dynamic_cast<ui::TabBox*>(form_->FindControlByName(L"tab_assets"));
    if (!button || !tabs) {
      ADD_FAILURE() << "no game area";
      // ASSERT macros cannot be used in a function that returns a value, so the failure is
      // recorded and an empty look returned, which then fails the caller's text comparison as
      // well.
      return {};
    }
    return {button->GetTextId(), button->IsEnabled(), tabs->GetCurSel()};
  }
  // LookNow for the test's own thread. The local is captured by reference, which works because
  // RunSync waits for the closure. Code already on the UI thread must call LookNow instead, or it
  // would wait for itself.
  Look Button() {
    Look look{};
    ui_.RunSync([&] { look = LookNow(); });
    return look;
  }
  // Returns once the click handler has run, but not what the handler posted to the worker. Call
  // Settle before looking at reports or at the started check.
  void Click() {
    ui_.RunSync([&] { form_->FindControlByName(L"btn_game")->Activate(); });
  }

  RecordingAnalytics analytics_;
};

TEST_F(GameButtonTest, TheIdleButtonFollowsTheGameFolderAndStartsOnlyWhatItMay) {
  LauncherData& data = LauncherData::GetInstance();
  struct Case {
    const char* name;
    bool installed;
    bool unfinished;
    bool update;
    bool auto_update;
    bool box_shown;
    bool box_open;
    bool blocked;
    const wchar_t* text_id;
    int page;
    const char* started;  // the action id of an automatic start, or null
  };
  // The rows share one window and one process, so each row sets every input again. Compare the two
  // update rows without a box or a failed flow: with auto-update off nothing starts, with it on
  // the refresh reports "20" and starts a game check.
  const Case cases[] = {
      {"fresh machine", false, false, false, true, false, false, false, L"STRING_GET_GAME", 1,
       nullptr},
      {"installed, up to date", true, false, false, false, false, false, false,
       L"STRING_START_GAME", 0, nullptr},
      {"unfinished download continues", true, true, false, false, false, false, false,
       L"STRING_DOWNLOAD_CONTINUE", 0, "16"},
      {"unfinished, no game yet", false, true, false, false, false, false, false,
       L"STRING_DOWNLOAD_CONTINUE", 0, "16"},
      {"unfinished after a box was shown", true, true, false, false, true, false, false,
       L"STRING_DOWNLOAD_CONTINUE", 0, nullptr},
      {"unfinished after a failed flow", true, true, false, false, false, false, true,
       L"STRING_DOWNLOAD_CONTINUE", 0, nullptr},
      {"update, auto-update off", true, false, true, false, false, false, false,
       L"STRING_UPDATE_GAME", 0, nullptr},
      {"update, auto-update on", true, false, true, true, false, false, false,
       L"STRING_UPDATE_GAME", 0, "20"},
      {"update while a box is open", true, false, true, true, true, true, false,
       L"STRING_UPDATE_GAME", 0, nullptr},
      {"update after a failed flow", true, false, true, true, false, false, true,
       L"STRING_UPDATE_GAME", 0, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Clears what the previous row left in the game folder. On the first row there is nothing to
    // remove, and the failing calls are ignored.
    std::remove(GameFile("TARN.exe").c_str());
    std::remove(GameFile("tmp_version_map.txt").c_str());
    if (test.installed)
      MakeGameFile("TARN.exe");
    if (test.unfinished)
      MakeGameFile("tmp_version_map.txt");
    SetVersions("1", test.update ? "2" : "1");
    {
      std::lock_guard<std::recursive_mutex> guard(data.lock);
      data.settings.autoUpdate = test.auto_update;
    }
    data.msgbox_shown = test.box_shown;
    data.msgbox_open = test.box_open;
    data.update_blocked = test.blocked;
    // Opened on the first row alone, after that row's data is set, so the window first appears on
    // a fresh machine. Later rows refresh the same window.
    if (!form_)
      Open();
    // An exception state is as idle as none.
    SetCurrentState(kStateException, kUpdateModeGame);
    // Drops the reports of the window's opening and of earlier rows, leaving those of the refresh
    // below.
    analytics_.details.clear();
    // Read before the worker takes a check started here, which changes the button again.
    Look look{};
    // SendMessageW runs the window procedure before it returns, and the look is taken in the same
    // closure, so no other task of the UI thread can come between the refresh and the reading.
    ui_.RunSync([&] {
      SendMessageW(window_, kMsgRefreshGameButton, 0, 0);
      look = LookNow();
    });
    Settle();
    EXPECT_EQ(look.text_id, test.text_id);
    EXPECT_TRUE(look.enabled);
    EXPECT_EQ(look.page, test.page);
    // Comparing whole lists also catches a check reported twice: a row with "16" expects exactly
    // {"16"}, a row with null expects an empty list.
    std::vector<std::string> expected;
    if (test.started)
      expected.push_back(test.started);
    EXPECT_EQ(analytics_.Details(), expected);
    // SetCurrentState dropped the previous row's state object, so a mode other than -1 can only
    // come from a check started in this row.
    EXPECT_EQ(StartedCheckMode(), test.started ? kUpdateModeGame : -1);
  }
}

TEST_F(GameButtonTest, ARunningFlowDisablesTheButtonAndShowsItsPage) {
  Open();
  struct Case {
    int id;
    int mode;
    bool paused;
    const wchar_t* text_id;
    int page;
  };
  // The launcher's own flow leaves the text as it was (the first refresh's "get game").
  for (const Case& test :
       {Case{-1, kUpdateModeGame, false, L"STRING_GET_GAME", 1},
        Case{kStateCheckVersion, kUpdateModeLauncher, false, L"STRING_GET_GAME", 3},
        Case{kStateDownloadFiles, kUpdateModeLauncher, false, L"STRING_GET_GAME", 2},
        Case{kStatePrepare, kUpdateModeGame, false, L"STRING_START_GAME", 3},
        Case{kStateDownloadFiles, kUpdateModeGame, false, L"STRING_START_GAME", 2},
        Case{kStateApplyUpdate, kUpdateModeGame, true, L"STRING_DLC_PAUSED", 2}}) {
    // Packs state and mode into one number, so a failure tells which row it belongs to.
    SCOPED_TRACE(test.id * 10 + test.mode);
    // Set before the refresh is sent. The last row counts on it: the same refresh then shows
    // STRING_DLC_PAUSED instead of STRING_START_GAME.
    DownloadManager::GetInstance().paused = test.paused;
    SetCurrentState(test.id, test.mode);
    Send(kMsgRefreshUi);
    Look look = Button();
    EXPECT_EQ(look.text_id, test.text_id);
    // Of these rows, the one with id -1 has no flow, and it alone leaves the button enabled.
    EXPECT_EQ(look.enabled, test.id == -1);
    EXPECT_EQ(look.page, test.page);
  }
  DownloadManager::GetInstance().paused = false;

  // Pausing swaps the text and resuming restores it; the download page stays.
  SetCurrentState(kStateDownloadFiles, kUpdateModeGame);
  // The last row left the paused text on the button. This refresh puts the start text back first,
  // so that the pause below has something to swap out and restore.
  Send(kMsgRefreshUi);
  Send(kMsgDownloadPaused, 0, 1);
  EXPECT_EQ(Button().text_id, L"STRING_DLC_PAUSED");
  Send(kMsgDownloadPaused, 0, 0);
  Look look = Button();
  EXPECT_EQ(look.text_id, L"STRING_START_GAME");
  EXPECT_EQ(look.page, 2);
}

TEST_F(GameButtonTest, AClickStartsTheFlowOfItsTextAndReportsIt) {
  Open();
  // Fresh machine: the install creates the game folder and starts the check.
  SetCurrentState(kStateEnterGame, kUpdateModeGame);
  Send(kMsgRefreshGameButton);
  // Fatal on a mismatch, because a click on another text would start another flow and make the
  // checks below meaningless.
  ASSERT_EQ(Button().text_id, L"STRING_GET_GAME");
  Click();
  Settle();
  EXPECT_TRUE(IsFolderW(LauncherData::GetInstance().GetGamePath()));
  EXPECT_EQ(StartedCheckMode(), kUpdateModeGame);
  EXPECT_TRUE(LauncherData::GetInstance().enter_game_after_update);
  EXPECT_EQ(analytics_.Details(), std::vector<std::string>{"14"});
  EXPECT_EQ(analytics_.steps, std::vector<std::string>{"install"});

  // Installed: a click plays, once, however often it comes before the worker takes the check.
  MakeGameFile("TARN.exe");
  // Drops the check the install click started and makes the launcher idle again; with a flow still
  // running the button would stay disabled.
  SetCurrentState(kStateEnterGame, kUpdateModeGame);
  Send(kMsgRefreshGameButton);
  ASSERT_EQ(Button().text_id, L"STRING_START_GAME");
  analytics_.details.clear();
  // Both clicks run in one closure, so no task posted to the UI thread can update the button
  // between them. The second click must still add nothing: the report list is {"18"}, not {"18",
  // "18"}.
  ui_.RunSync([&] {
    ui::Control* button = form_->FindControlByName(L"btn_game");
    button->Activate();
    button->Activate();
  });
  Settle();
  EXPECT_EQ(analytics_.Details(), std::vector<std::string>{"18"});
  EXPECT_EQ(StartedCheckMode(), kUpdateModeGame);

  // With the game running only the instance box shows.
  SetCurrentState(kStateEnterGame, kUpdateModeGame);
  Send(kMsgRefreshGameButton);
  analytics_.details.clear();
  size_t asked_before = 0;
  ui_.RunSync([&] { asked_before = boxes_.asked.size(); });
  // Stands in for a running game by holding its named mutex. SetUp points the runtime folder at a
  // private one, so a real game on the machine does not interfere. The handle stays open until
  // Settle is done, so the name exists for the whole click.
  HANDLE instance = CreateMutexW(nullptr, TRUE, L"_Tarn_Instance_");
  Click();
  Settle();
  CloseHandle(instance);
  EXPECT_TRUE(analytics_.Details().empty());
  EXPECT_EQ(StartedCheckMode(), -1);
  ui_.RunSync([&] {
    // Counted against the earlier size, so boxes from the first two clicks do not matter. The size
    // is asserted first because back() needs a non-empty list.
    ASSERT_EQ(boxes_.asked.size(), asked_before + 1);
    EXPECT_EQ(boxes_.asked.back(), L"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
  });
}

}  // namespace
}  // namespace test
