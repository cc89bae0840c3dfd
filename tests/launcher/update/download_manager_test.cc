/*
 * Checks the address helpers and the manager's start and stop without a content server. The URL
 * tests are plain tables over free functions. The fixture tests set the launcher data first and
 * then call Init themselves, because Init reads the endpoints from there. They inspect the
 * manager's public lists, handle pool and trace file directly, and TearDown stops the singleton
 * for the next test.
 */
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/server_url.h"
#include "tests/support/temp_dir.h"

namespace {

// An empty base leaves the path as it is, without a leading slash, while an empty path still gets
// the separator: "s" and "" give "s/".
TEST(JoinUrlTest, AddsOneSeparator) {
  struct Case {
    std::string base;
    std::string path;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"", "a", "a"},
      {"s/", "a", "s/a"},
      {"s", "a", "s/a"},
      {"s", "", "s/"},
      {"http://h/x/", "v/map.txt", "http://h/x/v/map.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinUrl(c.base, c.path), c.url) << c.base << " + " << c.path;
}

// The scheme is matched without regard to case, and a host must follow it. A space in the host is
// enough to refuse the address.
TEST(ServerUrlTest, OnlyHttpAndHttpsAddressesWithAHostAreServers) {
  for (const char* address : {"http://h", "https://h:8443/base/", "HTTPS://H/"})
    EXPECT_TRUE(IsServerAddress(address)) << address;
  for (const char* address : {"", "bare", "launcher_version_map.txt", "ftp://h/", "file:///etc/",
                              "http://", "https:///x", "http://h /", "//h/"}) {
    EXPECT_FALSE(IsServerAddress(address)) << address;
  }
}

// Encoding works byte by byte, so the two UTF-8 bytes of one letter become "%C3%A9". A percent
// sign is encoded as well, which means a path that is already encoded would be encoded twice.
TEST(ServerUrlTest, EncodesEverySegmentButKeepsTheSeparators) {
  struct Case {
    std::string path;
    std::string encoded;
  };
  const std::vector<Case> cases = {
      {"TARN_Data/level0", "TARN_Data/level0"}, {"a b.txt", "a%20b.txt"}, {"a#b.txt", "a%23b.txt"},
      {"d/100%?x=1&y", "d/100%25%3Fx%3D1%26y"}, {"\xc3\xa9", "%C3%A9"},   {"a\\b~-_.", "a%5Cb~-_."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeUrlPath(c.path), c.encoded) << c.path;
}

class DownloadManagerInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Left over on purpose: the trace test can only show that Init empties the log if there was
    // something in it.
    temp.WriteFile("save/dltrace.log", "a line from an earlier run\n");
    LauncherData& data = LauncherData::GetInstance();
    data.gate_urls.clear();
    data.dlc_urls.clear();
    data.track_url.clear();
    data.callback_url.clear();
    data.ca_file.clear();
  }
  void TearDown() override { manager().Stop(); }
  DownloadManager& manager() { return DownloadManager::GetInstance(); }

  TempDir temp;
  // Declared after temp, so it is built once the folder exists and destroyed before the folder
  // goes.
  ScopedWorkingDir working_dir{temp.path()};
};

TEST_F(DownloadManagerInitTest, BuiltInEndpointsWithoutSettings) {
  manager().Init();
  ASSERT_EQ(manager().directory_servers.size(), 3u);
  EXPECT_EQ(manager().directory_servers[0], manager().directory_servers[1]);
  EXPECT_NE(manager().directory_servers[0], manager().directory_servers[2]);
  for (const std::string& server : manager().directory_servers) {
    EXPECT_EQ(server.rfind("https://", 0), 0u);
    EXPECT_EQ(server.back(), '/');
  }
  EXPECT_EQ(manager().track_url.rfind("https://", 0), 0u);
  EXPECT_NE(manager().track_url.find("/track/json_track?token="), std::string::npos);
  // The 6 is the length of "token=", so what remains to the end of the URL must be 24 characters.
  EXPECT_EQ(manager().track_url.size() - manager().track_url.find("token=") - 6, 24u);
  EXPECT_EQ(manager().GetCallbackUrl().rfind("https://", 0), 0u);
  EXPECT_NE(manager().GetCallbackUrl().find("/v1/adjust"), std::string::npos);
  EXPECT_TRUE(manager().running);
  EXPECT_FALSE(manager().paused);
  EXPECT_EQ(manager().handle_pool.size(), 5u);
}

TEST_F(DownloadManagerInitTest, SettingsReplaceTheBuiltInEndpoints) {
  LauncherData& data = LauncherData::GetInstance();
  data.gate_urls = {"http://g1/", "http://g2/"};
  data.track_url = "http://t/track/json_track?token=x";
  data.callback_url = "http://c/v1/adjust";
  manager().Init();
  EXPECT_EQ(manager().directory_servers, data.gate_urls);
  EXPECT_EQ(manager().track_url, data.track_url);
  EXPECT_EQ(manager().GetCallbackUrl(), data.callback_url);
}

TEST_F(DownloadManagerInitTest, TraceLogStartsEmptyAndCollectsLines) {
  manager().Init();
  EXPECT_EQ(temp.ReadFile("save/dltrace.log"), "");
  manager().Trace("one\n");
  manager().Trace("two\n");
  // Read while the manager is still running, so each line has to reach the file without waiting
  // for Stop.
  EXPECT_EQ(temp.ReadFile("save/dltrace.log"), "one\ntwo\n");
}

TEST_F(DownloadManagerInitTest, LocalContentServersWinOverTheGivenList) {
  manager().Init();
  manager().SetCdnList({"http://remote/"});
  EXPECT_EQ(manager().cdn_servers, (std::vector<std::string>{"http://remote/"}));
  // Init is not called again: SetCdnList looks at the local list each time it runs.
  LauncherData::GetInstance().dlc_urls = {"http://local/"};
  manager().SetCdnList({"http://remote/"});
  EXPECT_EQ(manager().cdn_servers, (std::vector<std::string>{"http://local/"}));
  LauncherData::GetInstance().dlc_urls.clear();
}

TEST_F(DownloadManagerInitTest, AddressesThatAreNotUrlsAreRefusedBeforeAnyRequest) {
  LauncherData& data = LauncherData::GetInstance();
  data.gate_urls = {"", "get"};
  manager().Init();
  // Refused entries do not bring the built-in endpoints back. A list that was given but holds no
  // usable address leaves no directory servers.
  EXPECT_TRUE(manager().directory_servers.empty());
  manager().SetCdnList({"", "cdn", "http://remote/"});
  EXPECT_EQ(manager().cdn_servers, (std::vector<std::string>{"http://remote/"}));
  EXPECT_NE(temp.ReadFile("save/dltrace.log").find("refused server address:(cdn)"),
            std::string::npos);
  data.gate_urls.clear();
}

TEST_F(DownloadManagerInitTest, PoolGrowsByFiveWhenItRunsDry) {
  manager().Init();
  // The pool holds raw curl handles, so they are released before the vector is cleared.
  for (CURL* easy : manager().handle_pool)
    curl_easy_cleanup(easy);
  manager().handle_pool.clear();
  manager().current_servers = {"http://127.0.0.1:9/"};
  manager().DownloadFile("f", temp.Join("f"), "", 10, nullptr, nullptr, 0, 0, 0);
  manager().Tick();
  EXPECT_EQ(manager().active_tasks.size(), 1u);
  // The empty pool grew by five and the single chunk of this 10-byte file took one, which leaves
  // four. CancelAll then hands that one back.
  EXPECT_EQ(manager().handle_pool.size(), 4u);
  manager().CancelAll(0);
  EXPECT_EQ(manager().handle_pool.size(), 5u);
}

TEST_F(DownloadManagerInitTest, StopCancelsAndEmptiesThePool) {
  manager().Init();
  manager().current_servers = {"http://127.0.0.1:9/"};
  // No Tick follows, so the file is still waiting when Stop runs.
  manager().DownloadFile("f", temp.Join("f"), std::string(32, 'a'), 10, nullptr, nullptr, 0, 0, 0);
  manager().Stop();
  EXPECT_FALSE(manager().running);
  EXPECT_TRUE(manager().paused);
  EXPECT_TRUE(manager().waiting_tasks.empty());
  EXPECT_TRUE(manager().handle_pool.empty());
  // Stop empties the queue in memory but leaves the .cfg file beside the target on disk. TearDown
  // calls Stop a second time, which must do no harm.
  EXPECT_TRUE(temp.Exists("f.cfg"));
}

}  // namespace
