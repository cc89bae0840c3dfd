/*
 * Checks the manager's speed, progress and result figures by feeding it samples and byte counts by
 * hand. Tests move now_tick themselves, since no Tick runs to update it, and the messages meant
 * for the main window are collected in posted. Most checks turn on one-second spacing: a sample or
 * byte change always updates the held figures, but a message goes out only when one is due. The
 * launcher data is shared by the whole process, so SetUp resets the settings and the download
 * record.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "platform/win32/clock.h"
#include "tests/support/temp_dir.h"

namespace {

struct Posted {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Posted> posted;

// The statistics alone: no transfer runs, the clock is the test's.
class DownloadStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTestClock(5000);
    posted.clear();
    LauncherData& data = LauncherData::GetInstance();
    data.settings = LauncherSettings();
    data.download_record.downloadSize = 0;
    data.download_record.downloadSpeed = 0;
    data.download_record.downloadTime = 0;
    manager().post_to_main_window = [](UINT message, WPARAM wparam, LPARAM lparam) {
      posted.push_back(Posted{message, wparam, lparam});
    };
    manager().Init();
    // Puts speed limit mode 0 in force, which the test of the modes relies on.
    manager().CancelAll(0);
    // Matches the test clock's start, so both time sources begin at 5000.
    manager().now_tick = 5000;
  }
  void TearDown() override {
    manager().Stop();
    manager().post_to_main_window = nullptr;
    RemoveTestClock();
  }
  DownloadManager& manager() { return DownloadManager::GetInstance(); }
  std::vector<Posted> Speeds() const {
    std::vector<Posted> found;
    for (const Posted& p : posted) {
      if (p.message == kMsgDownloadSpeed)
        found.push_back(p);
    }
    return found;
  }
  // One sample per second of the manager's clock.
  void SampleEverySecond(double speed, int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before the sample is added, so each sample falls a full second after the
      // last and is due for a report.
      manager().now_tick += 1000;
      manager().AddSpeedSample(speed);
    }
  }

  TempDir temp;
  ScopedWorkingDir working_dir{temp.path()};
};

// Mode 0 reads the download settings and mode 1 the predlc ones. The limit is the speed times 204,
// as in 4096 * 204 = 835584. A speed of zero or less gives 0, the same as a limit switched off.
// The largest int shows that the product is computed in 64 bits.
TEST_F(DownloadStatsTest, ReceiveLimitFollowsTheSettingsOfEachMode) {
  struct Case {
    bool download_limit;
    int download_speed;
    bool predlc_limit;
    int predlc_speed;
    int64_t mode0;
    int64_t mode1;
  };
  const std::vector<Case> cases = {
      {true, 4096, false, 4096, 835584, 0},
      {false, 4096, true, 10, 0, 2040},
      {true, 0, true, -5, 0, 0},
      {true, 1, true, 2147483647, 204, 2147483647LL * 204},
  };
  for (const Case& c : cases) {
    LauncherSettings& settings = LauncherData::GetInstance().settings;
    settings.downloadLimit = c.download_limit;
    settings.downloadSpeed = c.download_speed;
    settings.predlcLimit = c.predlc_limit;
    settings.predlcSpeed = c.predlc_speed;
    EXPECT_EQ(manager().ReceiveLimit(0), c.mode0) << c.download_speed;
    EXPECT_EQ(manager().ReceiveLimit(1), c.mode1) << c.predlc_speed;
  }
}

TEST_F(DownloadStatsTest, SpeedIsTheAverageOfTheHeldSamplesAtMostOncePerSecond) {
  manager().total_bytes = 10000;
  manager().downloaded_bytes = 2000;
  manager().now_tick += 1000;
  manager().AddSpeedSample(1000.9);
  manager().AddSpeedSample(3000.0);  // same second: held, not reported
  manager().now_tick += 999;
  manager().AddSpeedSample(5000.0);
  ASSERT_EQ(Speeds().size(), 1u);
  // The fraction of 1000.9 is dropped. The remaining time is then (10000 - 2000) / 1000 = 8
  // seconds, sent as wparam.
  EXPECT_EQ(Speeds()[0].lparam, 1000);
  EXPECT_EQ(Speeds()[0].wparam, 8u);
  // This completes the second since the first report, 999 + 1 ticks. The two samples held in
  // between count in the average, 17000 / 4 = 4250.
  manager().now_tick += 1;
  manager().AddSpeedSample(8000.0);
  ASSERT_EQ(Speeds().size(), 2u);
  EXPECT_EQ(Speeds()[1].lparam, (1000 + 3000 + 5000 + 8000) / 4);
  EXPECT_EQ(manager().current_speed, 4250);
  EXPECT_EQ(manager().max_speed, 4250);
  EXPECT_EQ(manager().sampled_bytes, 2000);
}

// 100 - 200 bytes would be negative, and in the unsigned wparam that would show as a huge time, so
// it is held at 0.
TEST_F(DownloadStatsTest, RemainingTimeIsZeroWhenMoreArrivedThanExpected) {
  manager().total_bytes = 100;
  manager().downloaded_bytes = 200;
  SampleEverySecond(50.0, 1);
  ASSERT_EQ(Speeds().size(), 1u);
  EXPECT_EQ(Speeds()[0].wparam, 0u);
}

TEST_F(DownloadStatsTest, OnlyTheLastSixtySamplesCountAndTheLowestNeedsMoreThanThirty) {
  SampleEverySecond(100.0, 30);
  // The starting value, still in place because 30 samples are not enough. The 31st sets the lowest
  // speed.
  EXPECT_EQ(manager().min_speed, 100000000000);
  SampleEverySecond(100.0, 1);
  EXPECT_EQ(manager().min_speed, 100);
  // Sixty new samples push out all the older ones, so the average becomes 400 while the lowest
  // speed stays at 100.
  SampleEverySecond(400.0, 60);
  EXPECT_EQ(manager().current_speed, 400);
  EXPECT_EQ(manager().min_speed, 100);
  EXPECT_EQ(manager().speed_samples.size(), 60u);
}

TEST_F(DownloadStatsTest, SlowSpeedIsRecordedAfterTenSlowSeconds) {
  SampleEverySecond(30000.0, 1);
  // Drops the fast sample from the average but keeps the moment it was taken, so the tenth slow
  // sample comes ten seconds after it.
  manager().speed_samples.clear();
  SampleEverySecond(20480.0, 9);
  EXPECT_EQ(manager().lowest_slow_speed, 0);
  SampleEverySecond(20480.0, 1);
  EXPECT_EQ(manager().lowest_slow_speed, 20480);
  SampleEverySecond(0.0, 1);
  // Eleven samples now, 204800 / 11 = 18618, a new low. The next sample lifts the average to
  // 294800 / 12 = 24566, which is no longer slow, so the low stays.
  EXPECT_EQ(manager().lowest_slow_speed, 10 * 20480 / 11);
  SampleEverySecond(90000.0, 1);
  EXPECT_EQ(manager().lowest_slow_speed, 10 * 20480 / 11);
}

TEST_F(DownloadStatsTest, PausedSendsNothingAndContinueForgetsTheLowest) {
  SampleEverySecond(500.0, 40);
  EXPECT_EQ(manager().min_speed, 500);
  manager().PauseActiveTransfers();
  // Cleared after pausing, so that a message from the pause itself does not count.
  posted.clear();
  SampleEverySecond(500.0, 3);
  manager().total_bytes = 10;
  // Reaches the total, which would send progress at once if the manager were not paused.
  manager().ChangeDownloadedBytes(10);
  EXPECT_TRUE(posted.empty());
  manager().Continue();
  EXPECT_FALSE(manager().paused);
  EXPECT_EQ(manager().min_speed, 100000000000);
  EXPECT_EQ(manager().current_speed, 0);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, kMsgDownloadPaused);
  EXPECT_EQ(posted[0].lparam, 0);
}

TEST_F(DownloadStatsTest, ProgressIsSentOncePerSecondOrOnReachingTheTotal) {
  manager().total_bytes = 100;
  // Makes the last progress message appear to have been sent just now, so the next change is too
  // early for another.
  manager().last_progress_tick = manager().now_tick;
  manager().ChangeDownloadedBytes(10);
  EXPECT_TRUE(posted.empty());
  manager().now_tick += 1000;
  manager().ChangeDownloadedBytes(10);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].lparam, 20);
  // 20 + 80 reaches the total of 100, so this is sent although no time has passed since the last
  // message.
  manager().ChangeDownloadedBytes(80);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].wparam, 100u);
  EXPECT_EQ(posted[1].lparam, 100);
  // 100 - 500 stops at 0 instead of going negative.
  manager().ChangeDownloadedBytes(-500);
  EXPECT_EQ(manager().downloaded_bytes, 0);
}

// Mode 0 is in force, so applying the limit of mode 1 keeps the samples. Applying mode 0 discards
// them, and the average starts again.
TEST_F(DownloadStatsTest, SpeedLimitOfAnotherModeChangesNothing) {
  SampleEverySecond(100.0, 3);
  manager().ApplySpeedLimit(1);
  EXPECT_EQ(manager().speed_samples.size(), 3u);
  manager().ApplySpeedLimit(0);
  EXPECT_TRUE(manager().speed_samples.empty());
  manager().CancelAll(1);
  EXPECT_EQ(manager().speed_limit_mode, 1);
}

TEST_F(DownloadStatsTest, ResultUpdatesTheRecordEvenWithoutSpeed) {
  DownloadRecord& record = LauncherData::GetInstance().download_record;
  record.downloadTime = 7;
  manager().sampled_bytes = 5000;
  // The duration comes from the installed clock, not from now_tick, so that is the one moved here.
  AdvanceTestClock(4000);
  manager().TrackDownloadResult("15", "click_launch_pause_game", true);
  // The first result leaves the record alone. The second stores 5000 bytes, 5000 / 4 = 1250 per
  // second, and adds the 4 seconds to the 7 already there.
  EXPECT_EQ(record.downloadSize, 0u);
  manager().TrackDownloadResult("23", "apply_update_game_success", false);
  EXPECT_EQ(record.downloadSize, 5000u);
  EXPECT_EQ(record.downloadSpeed, 1250u);
  EXPECT_EQ(record.downloadTime, 11u);
}

}  // namespace
