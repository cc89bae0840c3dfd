/*
 * Checks the query string of the attribution request, which is a GET with no body and, unlike the
 * JSON reports, keeps a fixed parameter order that is not alphabetical. TrackAttribution posts a
 * builder, RunWorker sends the result straight away, and the server's recorded raw query is
 * compared as a whole. No SendQueuedPost call is needed, because these requests do not go through
 * the idle queue.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "launcher/data/launcher_data.h"
#include "tests/analytics/analytics_fixture.h"

namespace {

// The part that stays the same while the fixture's values do: uuid is the machine GUID, created_at
// the fixed seconds, and gid and ip_address come from the launcher record. It ends in "&", so a
// test continues directly with event_name.
constexpr char kHead[] =
    "activity_kind=pc_starter&install_package_type=steam&"
    "uuid=4c4c4544-0042-3510-8052-b3c04f4e3732&gid=1001&app_version=1_2_3&"
    "app_id=com.quillfengames.zor.pc.int&app_name=com.quillfengames.zor.pc.int&"
    "package_name=com.quillfengames.zor.pc.int&created_at=1772870709&store=pc&"
    "game_id=_ZOR_GAME_&ip_address=203.0.113.7&language=en&os_version=10.0.19045&";

using AttributionQueryTest = AnalyticsTest;

TEST_F(AttributionQueryTest, IsSentAtOnceAsAGetInItsExactOrder) {
  // A name with brackets, spaces and "@" shows each of them encoded, as in "Intel%28R%29%20Core".
  facts_.cpu_name = "Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz";
  // The three texts become event_value1 to event_value3 in the order they are passed.
  LauncherData::GetInstance().TrackAttribution("click_launch_pause_game", "2.500", "1.250", "42");
  RunWorker();
  std::vector<RecordedRequest> requests = server_->RequestsFor("/v1/adjust");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_TRUE(requests[0].body.empty());
  EXPECT_EQ(requests[0].query,
            std::string(kHead) +
                "event_name=click_launch_pause_game&event_value1=2.500&event_value2=1.250&"
                "event_value3=42&cpu_type=Intel%28R%29%20Core%28TM%29%20i7-9700%20CPU%20%40%20"
                "3.00GHz");
  // An attribution call must not produce a JSON report as well.
  EXPECT_TRUE(TrackBodies().empty());
}

TEST_F(AttributionQueryTest, OnlyDownloadResultsCarryTheirValues) {
  // Event names are matched whole and with case: a capital "C" or a trailing underscore is enough
  // to lose the values. The event is still sent in those cases, with its name unchanged.
  struct Case {
    const char* event_name;
    bool with_values;
  } cases[] = {
      {"click_launch_start_open", false},  {"apply_update_game_success", false},
      {"download_game_finish", true},      {"update_game_finish", true},
      {"click_launch_pause_game", true},   {"Click_launch_pause_game", false},
      {"click_launch_pause_game_", false}, {"click_launch_continue_download_game", false},
  };
  for (const Case& c : cases)
    LauncherData::GetInstance().TrackAttribution(c.event_name, "1", "2", "3");
  RunWorker();
  std::vector<std::string> queries = AttributionQueries();
  ASSERT_EQ(queries.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Without values the whole group is missing, so cpu_type follows event_name directly; the
    // parameters are not sent empty.
    std::string values =
        cases[i].with_values ? "event_value1=1&event_value2=2&event_value3=3&" : "";
    EXPECT_EQ(queries[i], kHead + std::string("event_name=") + cases[i].event_name + "&" + values +
                              "cpu_type=Test%20CPU%20%40%203.00GHz");
  }
}

TEST_F(AttributionQueryTest, EncodesEveryValueAndKeepsEmptyOnes) {
  // Emptied facts must give "uuid=&" and a bare "cpu_type=" at the end, since dropping a parameter
  // would change the fixed layout. A time of 0 is written as "0".
  facts_.cpu_name.clear();
  facts_.machine_guid.clear();
  facts_.seconds = 0;
  {
    LauncherData& data = LauncherData::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    // An empty address in the record is sent as empty, although the facts could supply
    // 192.168.7.20.
    data.local_ip.clear();
    // Mixes characters that would break a query (space, "&", "=", "/") with é, encoded as two
    // bytes, and "~-._", which pass through.
    data.gid = "a b&c=d/\xC3\xA9~-._";
    data.settings.language = "zh_CN";
  }
  LauncherData::GetInstance().TrackAttribution("click_launch_play_game", "", "", "");
  RunWorker();
  std::vector<std::string> queries = AttributionQueries();
  ASSERT_EQ(queries.size(), 1u);
  // Written out in full because kHead contains the very values this test changes.
  EXPECT_EQ(queries[0],
            "activity_kind=pc_starter&install_package_type=steam&uuid=&"
            "gid=a%20b%26c%3Dd%2F%C3%A9~-._&app_version=1_2_3&"
            "app_id=com.quillfengames.zor.pc.int&app_name=com.quillfengames.zor.pc.int&"
            "package_name=com.quillfengames.zor.pc.int&created_at=0&store=pc&"
            "game_id=_ZOR_GAME_&ip_address=&language=zh_CN&os_version=10.0.19045&"
            "event_name=click_launch_play_game&cpu_type=");
}

}  // namespace
