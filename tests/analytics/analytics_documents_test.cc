/*
 * Checks the JSON bodies that launcher reports become, from the Track call to the request the
 * content server records. A Track call posts a builder, RunWorker runs it, and the result is
 * either sent at once or queued until DownloadManager::SendQueuedPost releases one body per call.
 * The tests therefore follow the order track, run the worker, tick, then read TrackBodies.
 * Expected texts can be exact because the fixture fixes the clock, the machine facts and the
 * launcher record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "tests/analytics/analytics_fixture.h"

namespace {

// The body expected from TrackSettings("1", "2", 2048, 0): the first argument becomes
// if_autostart, the second close_set, and a limit of 0 is still written as "0". The keys stand in
// byte order, so a new key has to go in its sorted place.
constexpr char kSettingsBody[] =
    R"({"close_set":"2","event_date":"2026-03-07","event_time":"2026-03-07 08:05:09",)"
    R"("game_id":"10043","if_autostart":"1","install_package_type":"steam",)"
    R"("install_speed_limit":"2048","language":"en","log_type":"qfrolepcstartersetting",)"
    R"("machine_guid":"4c4c4544-0042-3510-8052-b3c04f4e3732","pc_id":"PC11606112677912696",)"
    R"("pre_install_speed_limit":"0"})";

// Raw literals hold the plain parts, while ordinary ones hold the UTF-8 bytes and escaped quotes,
// because a raw literal would not process \x escapes. The figures come from the setup: 5368709120
// free bytes give 5.000, a maximum of 3145728 gives 3.000, and the lowest speed keeps its reset
// value, shown as 95367.430.
std::string ExceptionBody() {
  return R"({"action_type":"exception","download_game_version":"1_3_0",)"
         R"("event_date":"2026-03-07","event_time":"2026-03-07 08:05:09","game_id":"10043",)"
         R"("game_version":"1_2_3","highest_speed":"3.000",)"
         "\"install_game_path\":\"/games/K\xC3\xA9strel \xE7\x8E\x8B\","
         R"("install_launcher_path":"/opt/zor/","install_package_type":"steam",)"
         R"("ip":"203.0.113.7","language":"en","left_capacity":"5.000","limit_speed":"4096",)"
         R"("log_type":"qfrolepclauncher","lowest_speed":"95367.430",)"
         R"("lowest_speed_location":"cdn1/a.bin",)"
         R"("machine_guid":"4c4c4544-0042-3510-8052-b3c04f4e3732","pc_id":"PC11606112677912696",)"
         "\"print_info\":\"Disk \\\"D\\\" full\\n\xC3\xA9\","
         R"("size":"","speed":"","step":"","system":"Windows 10 Pro","system_language":"en"})";
}

// Gives remote_version a value different from remote_game_version, so a body shows which of the
// two it was built from: launcher events carry 1_3_0 and launcher details carry 1_2_4.
class AnalyticsDocumentsTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    // The base has to run first, since it sets remote_version to "1_2_4" itself and would
    // overwrite the value below.
    AnalyticsTest::SetUp();
    LauncherData& data = LauncherData::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.remote_version = "1_3_0";
  }
};

TEST_F(AnalyticsDocumentsTest, UiClickIsQueuedWithItsExactBody) {
  TrackUiClick("click_button", "Install");
  // Running the builder only puts the body in the queue, which the empty check below relies on.
  RunWorker();
  EXPECT_TRUE(TrackBodies().empty()) << "a click waits for an idle tick";

  DownloadManager::GetInstance().SendQueuedPost();
  std::vector<RecordedRequest> requests = server_->RequestsFor("/track/json_track");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Param("token"), ContentServer::kTrackToken);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json; charset=UTF-8");
  // "Install" was passed in and "install" is expected, so the action is lower-cased on its way
  // into the body.
  EXPECT_EQ(requests[0].body,
            R"({"action":"install","event_date":"2026-03-07",)"
            R"("event_time":"2026-03-07 08:05:09","game_id":"10043",)"
            R"("install_package_type":"steam","log_type":"qfrolepcstarteruiclick",)"
            R"("pc_id":"PC11606112677912696","uitype":"click_button"})");
}

TEST_F(AnalyticsDocumentsTest, CommunityClickReportsTheLinkNameLowerCased) {
  // Two steps meet here: CommunityClickAction drops a leading "Forum_", then the click report
  // lower-cases the rest. "forum_Discord" keeps its prefix because the match is case-sensitive,
  // and "Forum_ÉTE" becomes "Éte" because the two bytes of É are left alone.
  struct Case {
    const char* link_key;
    const char* action;
  } cases[] = {
      {"Forum_Facebook", "\"action\":\"facebook\""},
      {"FAQ", "\"action\":\"faq\""},
      {"forum_Discord", "\"action\":\"forum_discord\""},
      {"Forum_\xC3\x89TE", "\"action\":\"\xC3\x89te\""},  // only ASCII letters change
  };
  for (const Case& c : cases)
    TrackUiClick("community", CommunityClickAction(c.link_key));
  RunWorker();
  // Each call releases one body, so it takes as many calls as there were clicks.
  for (size_t i = 0; i < std::size(cases); ++i)
    DownloadManager::GetInstance().SendQueuedPost();
  std::vector<std::string> bodies = TrackBodies();
  // A fatal check, because the loop below indexes bodies by case number.
  ASSERT_EQ(bodies.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(bodies[i].find(cases[i].action), std::string::npos) << bodies[i];
    EXPECT_NE(bodies[i].find("\"uitype\":\"community\""), std::string::npos);
  }
}

TEST_F(AnalyticsDocumentsTest, LauncherDetailIsSentAtOnceWithItsExactBody) {
  // The fixture leaves the country empty, which counts as unreadable, so it is set for this body
  // to have one.
  facts_.country = "DE";
  // The three "0" values after the action do not show up in the expected body, since action 13 is
  // not a download result. The machine GUID appears twice, as idfa and as machine_guid.
  LauncherData::GetInstance().TrackLauncherDetail("13", "0", "0", "0");
  RunWorker();
  std::vector<std::string> bodies = TrackBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0],
            R"({"action_id":"13","channel":"1001","country":"DE","cpu":"Test CPU @ 3.00GHz",)"
            R"("download_game_version":"1_2_4","event_date":"2026-03-07",)"
            R"("event_time":"2026-03-07 08:05:09","game_id":"10043","game_version":"1_2_3",)"
            R"("idfa":"4c4c4544-0042-3510-8052-b3c04f4e3732","install_package_type":"steam",)"
            R"("ip":"203.0.113.7","language":"en","log_type":"qfrolepclauncherdetail",)"
            R"("machine_guid":"4c4c4544-0042-3510-8052-b3c04f4e3732",)"
            R"("pkg":"com.quillfengames.zor.pc.int","system_type":"win",)"
            R"("system_ver":"10.0.19045"})");
}

TEST_F(AnalyticsDocumentsTest, OnlyDownloadResultsCarryTheSpeedBlock) {
  DownloadManager& manager = DownloadManager::GetInstance();
  // 3145728 bytes divided by 1048576 is the "3.000" looked for in kFigures.
  manager.max_speed = 3145728;
  manager.min_speed_location = "cdn1/a.bin";
  // Each fragment includes the key that follows it, so a match proves the position in the sorted
  // body as well as the value.
  const char kSpeedBlock[] = R"("download_time":"42","event_date")";
  const char kFigures[] = R"("highest_speed":"3.000","idfa")";
  const char kLowest[] = R"("log_type":"qfrolepclauncherdetail","lowest_speed":"95367.430",)"
                         R"("lowest_speed_location":"cdn1/a.bin","machine_guid")";
  const char kSpeedAndSize[] = R"("size":"1.250","speed":"2.500","system_type")";
  // "150" and "1" would slip through if the action were matched by prefix against "15", and "16"
  // and "23" if it were matched by range. The empty action must still give a body, just without
  // the block.
  struct Case {
    const char* action_id;
    bool with_speed;
  } cases[] = {{"15", true},   {"17", true}, {"22", true},  {"16", false},
               {"150", false}, {"1", false}, {"23", false}, {"", false}};
  // The arguments after the action are speed, size and time, in that order: "2.500", "1.250" and
  // "42".
  for (const Case& c : cases)
    LauncherData::GetInstance().TrackLauncherDetail(c.action_id, "2.500", "1.250", "42");
  RunWorker();
  std::vector<std::string> bodies = TrackBodies();
  ASSERT_EQ(bodies.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string& body = bodies[i];
    SCOPED_TRACE(cases[i].action_id);
    // All four fragments must be present or absent together, so a half-written speed block fails
    // in either direction.
    for (const char* part : {kSpeedBlock, kFigures, kLowest, kSpeedAndSize})
      EXPECT_EQ(body.find(part) != std::string::npos, cases[i].with_speed) << body;
    // The opening quote matters: "speed" in quotes does not match inside "highest_speed" or
    // "lowest_speed", so this looks for the plain key alone.
    EXPECT_EQ(body.find("\"speed\"") != std::string::npos, cases[i].with_speed) << body;
    EXPECT_NE(body.find(std::string("\"action_id\":\"") + cases[i].action_id + "\""),
              std::string::npos);
  }
}

TEST_F(AnalyticsDocumentsTest, LauncherEventCarriesUtf8AndEscapesItsTexts) {
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.max_speed = 3145728;
  manager.min_speed_location = "cdn1/a.bin";
  {
    LauncherData& data = LauncherData::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.settings.gamePath = L"/games/K\u00e9strel \u738b";
  }
  // The texts are print_info, speed, size, action and step. "EXCEPTION" comes out in lower case,
  // and the final true sends the event without queueing it.
  LauncherData::GetInstance().TrackLauncherEvent("Disk \"D\" full\n\xC3\xA9", "", "", "EXCEPTION",
                                                 "", true);
  RunWorker();
  std::vector<std::string> bodies = TrackBodies();
  ASSERT_EQ(bodies.size(), 1u) << "an immediate event does not wait for an idle tick";
  EXPECT_EQ(bodies[0], ExceptionBody());
}

TEST_F(AnalyticsDocumentsTest, LauncherEventLeavesUnknownFreeSpaceEmpty) {
  // FixedFacts still fills in 5368709120 bytes but returns false. An empty left_capacity shows
  // that the return value is obeyed, where "5.000" would mean it was ignored.
  facts_.free_known = false;
  // Speed comes before size in the call but after it in the body, where the keys are sorted.
  LauncherData::GetInstance().TrackLauncherEvent("", "1.000", "0.500", "done", "", true);
  RunWorker();
  std::vector<std::string> bodies = TrackBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NE(bodies[0].find(R"("left_capacity":"")"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[0].find(R"("size":"0.500","speed":"1.000")"), std::string::npos);
}

TEST_F(AnalyticsDocumentsTest, PreInstallStepReportsWhetherANewerVersionIsOffered) {
  // if_install_play is "-1" when the offered version is not newer than the installed 1_2_3, as
  // with "" or "1_2_2". Otherwise "rungame" gives "1", and another start gives "1" or "0"
  // depending on whether the game is running. The step is compared without regard to case, as
  // "Pre_Install" shows, and another step leaves the field out.
  struct Case {
    const char* name;
    const char* print_info;
    const char* step;
    const char* predownload_version;
    bool game_running;
    const char* expected;  // the last members of the body
  } cases[] = {
      {"game start, nothing offered", "rungame", "pre_install", "", false,
       R"("if_install_play":"-1",)"},
      {"game start, newer offered", "rungame", "pre_install", "1_2_4", false,
       R"("if_install_play":"1",)"},
      {"tab start, game not running", "", "Pre_Install", "1_2_4", false,
       R"("if_install_play":"0",)"},
      {"tab start, game running", "", "pre_install", "1_2_4", true, R"("if_install_play":"1",)"},
      {"offered version not newer", "rungame", "pre_install", "1_2_2", true,
       R"("if_install_play":"-1",)"},
      {"other step", "rungame", "play", "1_2_4", true, ""},
  };
  for (const Case& c : cases) {
    {
      LauncherData& data = LauncherData::GetInstance();
      std::lock_guard<std::recursive_mutex> guard(data.lock);
      data.predownload_version = c.predownload_version;
    }
    facts_.game_running = c.game_running;
    LauncherData::GetInstance().TrackLauncherEvent(c.print_info, "", "", "", c.step, false);
    // The worker runs inside the loop so that each builder finishes before the next case changes
    // the shared record and facts.
    RunWorker();
  }
  DownloadManager& manager = DownloadManager::GetInstance();
  // These events were posted with false as their last argument, so they wait in the queue and need
  // one tick each.
  for (size_t i = 0; i < std::size(cases); ++i)
    manager.SendQueuedPost();
  std::vector<std::string> bodies = TrackBodies();
  ASSERT_EQ(bodies.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // An empty expectation marks the case in which the field must be missing.
    bool pre_install = *c.expected != '\0';
    EXPECT_EQ(bodies[i].find("if_install_play") != std::string::npos, pre_install);
    if (pre_install) {
      EXPECT_NE(bodies[i].find(c.expected), std::string::npos) << bodies[i];
    }
    // In a pre_install event "rungame" only steers if_install_play and is blanked in the body.
    // With the step "play" it is an ordinary text and stays.
    std::string print_info =
        pre_install && std::string(c.print_info) == "rungame" ? "" : c.print_info;
    EXPECT_NE(bodies[i].find("\"print_info\":\"" + print_info + "\""), std::string::npos)
        << bodies[i];
  }
}

TEST_F(AnalyticsDocumentsTest, SettingsChangeIsQueuedWithOnlyTheChangedChoices) {
  LauncherData::GetInstance().TrackSettings("1", "2", 2048, 0);
  // Empty texts are left out of the body, but the numbers are written whatever they are: 0 gives
  // "0" and -5 gives "-5".
  LauncherData::GetInstance().TrackSettings("", "", 0, -5);
  RunWorker();
  EXPECT_TRUE(TrackBodies().empty());
  DownloadManager& manager = DownloadManager::GetInstance();
  // Two changes were queued as two separate bodies, and each call sends one; they are not merged.
  manager.SendQueuedPost();
  manager.SendQueuedPost();
  std::vector<std::string> bodies = TrackBodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], kSettingsBody);
  EXPECT_EQ(
      bodies[1],
      R"({"event_date":"2026-03-07","event_time":"2026-03-07 08:05:09",)"
      R"("game_id":"10043","install_package_type":"steam",)"
      R"("install_speed_limit":"0","language":"en","log_type":"qfrolepcstartersetting",)"
      R"("machine_guid":"4c4c4544-0042-3510-8052-b3c04f4e3732","pc_id":"PC11606112677912696",)"
      R"("pre_install_speed_limit":"-5"})");
}

TEST_F(AnalyticsDocumentsTest, QueuedBodiesLeaveOnePerIdleTickInQueueingOrder) {
  // One report of each queued kind, so the order can be read from log_type alone.
  TrackUiClick("click_button", "play");
  LauncherData::GetInstance().TrackLauncherEvent("", "", "", "", "play", false);
  LauncherData::GetInstance().TrackSettings("0", "", 0, 0);
  RunWorker();
  DownloadManager& manager = DownloadManager::GetInstance();
  const char* const kinds[] = {"qfrolepcstarteruiclick", "qfrolepclauncher",
                               "qfrolepcstartersetting"};
  // After tick n there must be exactly n bodies, the newest being kind n - 1. Sending two at once
  // or skipping a tick fails at that step.
  for (size_t tick = 1; tick <= std::size(kinds); ++tick) {
    manager.SendQueuedPost();
    std::vector<std::string> bodies = TrackBodies();
    ASSERT_EQ(bodies.size(), tick);
    EXPECT_NE(bodies.back().find(kinds[tick - 1]), std::string::npos) << bodies.back();
  }
  manager.SendQueuedPost();
  EXPECT_EQ(TrackBodies().size(), std::size(kinds)) << "an empty queue sends nothing";
}

TEST_F(AnalyticsDocumentsTest, FailedSendIsNeitherRetriedNorKept) {
  ServerFault fault;
  fault.status = 500;
  server_->SetFault("/track/json_track", fault);
  // A detail is sent at once, so it meets the 500 while the worker runs; the click is merely
  // queued then.
  LauncherData::GetInstance().TrackLauncherDetail("18", "", "", "");
  TrackUiClick("click_button", "play");
  RunWorker();
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.SendQueuedPost();
  // One queued click needs one tick. The second gives a kept or requeued detail its chance to go
  // out, which would make three requests instead of two.
  manager.SendQueuedPost();
  std::vector<RecordedRequest> requests = server_->RequestsFor("/track/json_track");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].status, 500);
  EXPECT_NE(requests[1].body.find("qfrolepcstarteruiclick"), std::string::npos);
}

TEST_F(AnalyticsDocumentsTest, NoReportIsSentWithoutAWorker) {
  LauncherAnalytics unposted;  // posts through the thread registry, where no worker is registered
  // Takes the place of the fixture's service, whose poster would accept the tasks into
  // worker_queue_.
  SetAnalyticsService(&unposted);
  TrackUiClick("click_button", "play");
  LauncherData::GetInstance().TrackLauncherDetail("18", "", "", "");
  LauncherData::GetInstance().TrackAttribution("click_launch_play_game", "", "", "");
  LauncherData::GetInstance().TrackSettings("1", "", 0, 0);
  // The tick would send a click or settings body if one had reached the queue despite the missing
  // worker.
  DownloadManager::GetInstance().SendQueuedPost();
  // The fixture's service has to be put back before unposted goes out of scope, or the registered
  // pointer would outlive its object.
  SetAnalyticsService(analytics_.get());
  // Looks at requests to every path, so it covers the attribution endpoint as well as the track
  // endpoint.
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(AnalyticsDocumentsTest, DeviceFactsReachNoLocalFile) {
  // One report of each kind, so that each builder handles the device facts before the folder is
  // searched.
  TrackUiClick("click_button", "play");
  LauncherData::GetInstance().TrackLauncherDetail("15", "1.000", "2.000", "3");
  LauncherData::GetInstance().TrackAttribution("click_launch_pause_game", "1.000", "2.000", "3");
  LauncherData::GetInstance().TrackLauncherEvent("", "", "", "pause", "", true);
  LauncherData::GetInstance().TrackSettings("1", "1", 1, 1);
  RunWorker();
  DownloadManager& manager = DownloadManager::GetInstance();
  // Two ticks are enough: the click and the settings are queued, while the detail and the
  // immediate event left during RunWorker. That makes the four bodies expected below.
  manager.SendQueuedPost();
  manager.SendQueuedPost();
  ASSERT_EQ(TrackBodies().size(), 4u);
  ASSERT_EQ(AttributionQueries().size(), 1u);
  // The trace log must exist, otherwise the search could pass simply because nothing had been
  // written.
  ASSERT_TRUE(folder_.Exists("save/dltrace.log"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.path())) {
    if (!entry.is_regular_file())
      continue;
    std::string name = std::filesystem::relative(entry.path(), folder_.path()).string();
    std::string content = folder_.ReadFile(name);
    // The values are read from facts_, the same object the reports took them from, so changing a
    // fact keeps the search in step.
    for (const std::string& secret : {facts_.machine_guid, facts_.device_id})
      EXPECT_EQ(content.find(secret), std::string::npos) << name;
  }
}

}  // namespace
