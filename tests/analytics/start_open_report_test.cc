/*
 * Follows the answer to the public address request through to the two reports it sets off.
 * OnPublicIpResponse stores an address in the launcher record, either the cleaned answer or the
 * local address as a fallback, and posts the start-open work. RunWorker then sends a detail with
 * action 13 and a click_launch_start_open attribution, both carrying the stored address.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "launcher/data/analytics_service.h"
#include "launcher/data/launcher_data.h"
#include "tests/analytics/analytics_fixture.h"

namespace {

// Copies the address while holding the record's lock, so the comparison runs without it.
std::string LocalIp() {
  LauncherData& data = LauncherData::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  return data.local_ip;
}

using StartOpenReportTest = AnalyticsTest;

TEST_F(StartOpenReportTest, StoresTheAnswerAndSendsTheStartOpenPair) {
  // 46 characters is one more than 45, the longest text form of an IPv6 address.
  const std::string overlong(46, '1');
  // White space is removed everywhere, even inside the address. An answer of line breaks alone is
  // stored as empty, while a truly empty one falls back to 192.168.7.20. A non-zero code discards
  // even a well-formed answer, and so do text that is no address and excess length.
  struct Case {
    const char* name;
    int code;
    const char* answer;
    const char* stored;
    const char* in_query;  // null: as stored
  } cases[] = {
      {"padded answer", 0, " 198.51.100.4\r\n", "198.51.100.4", nullptr},
      {"white space inside", 0, "198.51\t.100.\v5\f", "198.51.100.5", nullptr},
      {"only line breaks", 0, "\r\n\n", "", nullptr},
      {"empty answer", 0, "", "192.168.7.20", nullptr},
      {"failed request", -2, "198.51.100.9", "192.168.7.20", nullptr},
      {"IPv6 answer", 0, "2001:db8::7\n", "2001:db8::7", "2001%3Adb8%3A%3A7"},
      {"error page", 0, "<html>502 Bad Gateway</html>", "192.168.7.20", nullptr},
      {"overlong answer", 0, overlong.c_str(), "192.168.7.20", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the previous case's requests, so each case can expect exactly one body and one
    // query.
    server_->ClearRequests();
    GetAnalyticsService()->OnPublicIpResponse(c.code, c.answer);
    EXPECT_EQ(LocalIp(), c.stored);
    RunWorker();
    std::vector<std::string> bodies = TrackBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find(R"("action_id":"13")"), std::string::npos);
    EXPECT_NE(bodies[0].find(std::string("\"ip\":\"") + c.stored + "\""), std::string::npos)
        << bodies[0];
    // Start-open is not a download result, so its detail must lack the speed block.
    EXPECT_EQ(bodies[0].find("\"speed\""), std::string::npos);
    std::vector<std::string> queries = AttributionQueries();
    ASSERT_EQ(queries.size(), 1u);
    // JSON keeps the colons of an IPv6 address, but the query encodes them, hence the separate
    // in_query text. The fragment runs on to "&cpu_type=", which also proves that no event values
    // were added.
    EXPECT_NE(queries[0].find(std::string("&ip_address=") + (c.in_query ? c.in_query : c.stored) +
                              "&language=en&os_version=10.0.19045&"
                              "event_name=click_launch_start_open&cpu_type="),
              std::string::npos)
        << queries[0];
  }
}

TEST_F(StartOpenReportTest, DetailGoesBeforeAttribution) {
  GetAnalyticsService()->OnPublicIpResponse(0, "198.51.100.4");
  RunWorker();
  // Requests() mixes both endpoints in order of arrival, which the per-path lists could not show.
  std::vector<RecordedRequest> requests = server_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/track/json_track");
  EXPECT_EQ(requests[1].path, "/v1/adjust");
}

}  // namespace
