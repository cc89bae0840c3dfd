/*
 * Exercises how LauncherData applies edited settings and checks disk space, by replacing the
 * services it calls with recorders and reading back what arrived. The settings tests build a new
 * LauncherData inside a temporary working folder, so the saved JSON and the autostart entry land
 * there. The disk tests use the process-wide instance with a free-space figure set by the test.
 * Services are installed through global setters, so each fixture takes its recorder out before the
 * recorder is destroyed. Work meant for another thread is posted, so tests flush that thread
 * before checking results.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/thread_registry.h"
#include "launcher/data/analytics_service.h"
#include "launcher/data/disk_space.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "launcher/data/speed_limit_service.h"
#include "platform/win32/file_api.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"
#include "ui/core/language_table.h"

namespace {

// The arguments of one TrackSettings call. A limit that was not changed is recorded as 0, so 0
// does not tell what the current limit is.
struct SettingsEvent {
  std::string autostart, close;
  int game_limit, predownload_limit;
};

class RecordingAnalytics : public AnalyticsService {
 public:
  void TrackLauncherEvent(const std::string&,
                          const std::string&,
                          const std::string&,
                          const std::string&,
                          const std::string&,
                          bool) override {}
  void TrackLauncherDetail(const std::string&,
                           const std::string&,
                           const std::string&,
                           const std::string&) override {}
  void TrackAttribution(const std::string&,
                        const std::string&,
                        const std::string&,
                        const std::string&) override {}
  void TrackSettings(const std::string& autostart,
                     const std::string& close,
                     int game,
                     int predownload) override {
    events.push_back({autostart, close, game, predownload});
  }
  void TrackUiClick(const std::string&, const std::string&) override {}
  void OnPublicIpResponse(int, const std::string&) override {}
  std::vector<SettingsEvent> events;
};

class ApplySettingsTest : public ::testing::Test {
 protected:
  ApplySettingsTest() : working_(dir_.path()) {
    // The file is written for the sake of its folder: settings are saved to save/EnvConfig.json,
    // and writing JSON into a missing folder fails.
    dir_.WriteFile("save/.keep", "");
    // Sends the autostart entry into the temporary folder, so a test run does not touch the user's
    // own configuration.
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    SetAnalyticsService(&analytics_);
  }
  ~ApplySettingsTest() override {
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while analytics_ still exists.
    SetAnalyticsService(nullptr);
    unsetenv("XDG_CONFIG_HOME");
  }

  // Declaration order matters: the folder must exist before working_ enters it, and working_ is
  // destroyed before the folder is.
  TempDir dir_;
  ScopedWorkingDir working_;
  RecordingAnalytics analytics_;
  LauncherData data_;
};

TEST_F(ApplySettingsTest, AnEqualCopyChangesNothing) {
  data_.ApplySettings(data_.settings);
  EXPECT_FALSE(dir_.Exists("save/EnvConfig.json"));
  EXPECT_TRUE(analytics_.events.empty());
  EXPECT_FALSE(data_.language_changed);
}

TEST_F(ApplySettingsTest, ALanguageChangeIsSavedAndReported) {
  LauncherSettings edited = data_.settings;
  edited.languageType = 14;
  data_.ApplySettings(edited);
  EXPECT_EQ(data_.settings.language, "ru");
  EXPECT_TRUE(data_.language_changed);
  EXPECT_NE(dir_.ReadFile("save/EnvConfig.json").find("\"languageType\" : 14"), std::string::npos);
  ASSERT_EQ(analytics_.events.size(), 1u);
  EXPECT_EQ(analytics_.events[0].autostart, "");
  EXPECT_EQ(analytics_.events[0].close, "");
  EXPECT_EQ(analytics_.events[0].game_limit, 0);
  // Number 99 has no language of its own: the text falls back to "en", while the number is kept as
  // given.
  edited.languageType = 99;
  data_.ApplySettings(edited);
  EXPECT_EQ(data_.settings.language, "en");
  EXPECT_EQ(data_.settings.languageType, 99);
}

TEST_F(ApplySettingsTest, CloseAndLimitTexts) {
  // Set directly and not through ApplySettings, so this step records no event. The edit below is
  // then a real change from true to false, which is reported as "2".
  data_.settings.closeToHide = true;
  LauncherSettings edited = data_.settings;
  edited.closeToHide = false;
  edited.downloadLimit = true;
  edited.downloadSpeed = 50;
  data_.ApplySettings(edited);
  ASSERT_EQ(analytics_.events.size(), 1u);
  EXPECT_EQ(analytics_.events[0].close, "2");
  EXPECT_EQ(analytics_.events[0].game_limit, 50);
  EXPECT_EQ(analytics_.events[0].predownload_limit, 0);
}

TEST_F(ApplySettingsTest, ChangedLimitsReachTheSpeedLimitServiceOnTheWorker) {
  TestThread worker("MiscThread", kThreadMisc);
  ASSERT_TRUE(worker.Start());
  std::vector<int> modes;
  bool on_worker = true;
  // The callback writes to locals of this test, so the service must be removed before they go out
  // of scope. on_worker stays false once a single call has come from another thread.
  SetSpeedLimitService([&](int mode) {
    on_worker = on_worker && ThreadRegistry::CurrentThreadId() == kThreadMisc;
    modes.push_back(mode);
  });
  // Equal settings must not reach the service: the expected modes are 0 for the changed download
  // limit and 1 for the changed predlcSpeed, with nothing before them.
  data_.ApplySettings(data_.settings);
  LauncherSettings edited = data_.settings;
  edited.downloadLimit = !edited.downloadLimit;
  data_.ApplySettings(edited);
  edited.predlcSpeed += 1;
  data_.ApplySettings(edited);
  // The calls are posted to the worker, so modes is complete only after the flush.
  worker.Flush();
  SetSpeedLimitService(nullptr);
  EXPECT_EQ(modes, (std::vector<int>{0, 1}));
  EXPECT_TRUE(on_worker);
}

TEST_F(ApplySettingsTest, StartWithTheSystemWritesAndRemovesTheAutostartEntry) {
  LauncherSettings edited = data_.settings;
  edited.automaticStart = true;
  data_.ApplySettings(edited);
  EXPECT_TRUE(data_.settings.automaticStart);
  EXPECT_TRUE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
  ASSERT_EQ(analytics_.events.size(), 1u);
  EXPECT_EQ(analytics_.events[0].autostart, "1");
  edited.automaticStart = false;
  data_.ApplySettings(edited);
  EXPECT_FALSE(data_.settings.automaticStart);
  EXPECT_FALSE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
  EXPECT_EQ(analytics_.events.back().autostart, "0");
}

// The free space that the probe reports for every folder, or -1 for "cannot be read".
long long g_free_bytes = 0;
bool ProbeFreeSpace(const char*, ULONGLONG* free, ULONGLONG* total) {
  // Failure is told by the return value alone; neither output is written.
  if (g_free_bytes < 0)
    return false;
  *free = static_cast<ULONGLONG>(g_free_bytes);
  *total = *free * 2;
  return true;
}

// Keeps a copy of each detail request, so a test can inspect its texts and invoke its callback
// later, in place of a user pressing a button.
class ScriptedBoxes : public MessageBoxPresenter {
 public:
  bool PresentMessageBox(const MsgBoxDetailRequest& request) override {
    requests.push_back(request);
    return true;
  }
  bool PresentOptionsBox(const OptionsBoxRequest&) override { return false; }
  std::vector<MsgBoxDetailRequest> requests;
};

class DiskSpace : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDiskSpaceProbeForTesting(ProbeFreeSpace);
    ASSERT_TRUE(ui_.Start());
    // The presenter and the language texts are set on the UI thread, where the boxes are
    // presented. The two templates differ: one has named places for drive and size, the other a
    // single %ls for the size.
    ui_.RunSync([this] {
      SetMessageBoxPresenter(&boxes_);
      ui::LanguageTable::GetInstance().ParseLines(
          {L"STRING_ERROR_NEED_DISKSPACE_R=Need {p2} on {p1}. Continue?",
           L"STRING_ERROR_NEED_DISKSPACE=Not enough disk space. %ls needed."});
    });
    // Only a non-null value, not a real window. TearDown resets it because data_ outlives the
    // fixture.
    data_.main_window = reinterpret_cast<HWND>(1);
    data_.settings.gamePath = L"/";
  }
  void TearDown() override {
    // The presenter is cleared on the UI thread while that thread still runs; after Stop nothing
    // could run the task.
    ui_.RunSync([] { SetMessageBoxPresenter(nullptr); });
    ui_.Stop();
    SetDiskSpaceProbeForTesting(nullptr);
    data_.main_window = nullptr;
  }

  LauncherData& data_ = LauncherData::GetInstance();
  ScriptedBoxes boxes_;
  TestThread ui_{"MainThread", kThreadUI};
};

TEST_F(DiskSpace, ExactlyFourGibibytesIsEnough) {
  // 4 * 1024 * 1024 * 1024 bytes, the smallest amount that passes.
  g_free_bytes = 4294967296LL;
  EXPECT_TRUE(data_.CheckDiskSpaceForUpdate(nullptr));
  ui_.Flush();
  EXPECT_TRUE(boxes_.requests.empty());
}

TEST_F(DiskSpace, AShortDriveAsksWithItsNameAndTheSize) {
  // One byte below the limit. The box names the required size and not the free one, and the number
  // is padded to " 4.00", hence the two spaces in the expected text.
  g_free_bytes = 4294967295LL;
  int answer = -1;
  EXPECT_FALSE(data_.CheckDiskSpaceForUpdate([&](int value) { answer = value; }));
  // The second flush lets a task run that was itself posted by a task of the first.
  ui_.Flush();
  ui_.Flush();
  ASSERT_EQ(boxes_.requests.size(), 1u);  // the second drive is not tested
  const MsgBoxDetailRequest& box = boxes_.requests[0];
  EXPECT_EQ(box.content_text, L"Need  4.00G on /. Continue?");
  EXPECT_EQ(box.title_id, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(box.no_id, L"STRING_CANCEL");
  EXPECT_EQ(box.yes_id, L"STRING_DOWNLOAD_CONTINUE");
  // The box's answer travels through its callback to the function given to the check, and arrives
  // unchanged.
  ui_.RunSync([&] { box.callback(1); });
  EXPECT_EQ(answer, 1);
}

TEST_F(DiskSpace, InstallCheckHasOnlyTheConfirmButton) {
  g_free_bytes = 1;
  EXPECT_FALSE(data_.CheckDiskSpaceForInstall(nullptr));
  ui_.Flush();
  ui_.Flush();
  ASSERT_EQ(boxes_.requests.size(), 1u);
  EXPECT_EQ(boxes_.requests[0].content_text, L"Not enough disk space.  4.00G needed.");
  EXPECT_TRUE(boxes_.requests[0].no_id.empty());
  EXPECT_EQ(boxes_.requests[0].yes_id, L"STRING_CONFIRM");
}

TEST_F(DiskSpace, UnreadableSpaceGivesTwoNoticesAndGoesOn) {
  // A negative value makes the probe fail. Each of the two drives then gives a notice, and the
  // check still returns true, so an unreadable drive does not block the update.
  g_free_bytes = -1;
  EXPECT_TRUE(data_.CheckDiskSpaceForUpdate(nullptr));
  ui_.Flush();
  ASSERT_EQ(boxes_.requests.size(), 2u);
  EXPECT_EQ(boxes_.requests[0].content_id, L"STRING_ERROR_INVALID_DISKSPACE");
  EXPECT_EQ(boxes_.requests[1].yes_id, L"STRING_CONFIRM");
  // The notices are not answered here and data_ is shared, so the flag is reset by hand for the
  // tests that follow.
  data_.msgbox_open = false;
}

}  // namespace
