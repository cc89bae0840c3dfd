/*
 * Exercises the manager's small blocking requests, namely probes, memory fetches and JSON posts,
 * against the two mirrors. A test publishes content or sets a fault, makes the call, and then
 * compares what the callback stored in the shared answer with the requests the mirrors recorded.
 * The callback has run by the time the call returns, so no ticking is needed. The answer must be
 * reset before each further call, or values from the one before could pass for new ones.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "tests/launcher/update/download_fixture.h"

namespace {

struct Answer {
  int user = 0;
  int code = 0;
  std::string url;
  std::string data;
  bool exists = false;
  std::string message;
  // Tells a callback that reported code 0 from one that never ran, since code starts at 0 too.
  int calls = 0;
};
Answer answer;

void OnMemory(int user,
              int code,
              const std::string& url,
              const char* data,
              int length,
              const std::string& message) {
  answer.user = user;
  answer.code = code;
  answer.url = url;
  // The length bounds the copy, so the body needs no terminator. Null data becomes an empty
  // string.
  answer.data = data ? std::string(data, static_cast<size_t>(length)) : std::string();
  answer.message = message;
  ++answer.calls;
}

void OnProbe(int user, int code, const std::string& url, bool exists, const std::string& message) {
  answer.user = user;
  answer.code = code;
  answer.url = url;
  answer.exists = exists;
  answer.message = message;
  ++answer.calls;
}

class DownloadRequestsTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    answer = Answer();
  }
  DownloadManager& manager() { return DownloadManager::GetInstance(); }
  size_t Requests(const std::string& path) {
    return mirror_a->RequestsFor(path).size() + mirror_b->RequestsFor(path).size();
  }
};

// A 404 is a definite answer: code 0, absent, and no second request. A 500 settles nothing, so
// both mirrors are asked in three rounds, 2 * 3 = 6 requests, before the probe fails with -2 and
// the status as its message.
TEST_F(DownloadRequestsTest, ProbeTellsPresentFromAbsent) {
  struct Case {
    const char* name;
    ServerFault fault;
    int code;
    bool exists;
    std::string message;
    size_t requests;
  };
  Publish("probe.bin", "abc");
  const std::vector<Case> cases = {
      {"206", ServerFault{}, 0, true, "", 1},
      {"200", ServerFault{.ignore_range = true}, 0, true, "", 1},
      {"404", ServerFault{.status = 404}, 0, false, "", 1},
      {"500 everywhere", ServerFault{.status = 500}, -2, false, "500", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = Answer();
    mirror_a->ClearRequests();
    mirror_b->ClearRequests();
    mirror_a->SetGlobalFault(c.fault);
    mirror_b->SetGlobalFault(c.fault);
    EXPECT_TRUE(manager().ProbeFile("probe.bin", "", OnProbe, 4));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.user, 4);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.exists, c.exists);
    EXPECT_EQ(answer.message, c.message);
    EXPECT_EQ(answer.url, "probe.bin/");
    EXPECT_EQ(Requests("/probe.bin"), c.requests);
  }
  // These are the requests of the last case, because the record is cleared at the start of each
  // one.
  std::vector<RecordedRequest> asked = mirror_a->RequestsFor("/probe.bin");
  ASSERT_FALSE(asked.empty());
  // One byte is asked for, which is enough to learn that the file exists without fetching it.
  EXPECT_EQ(asked[0].Header("Range"), "bytes=0-0");
  EXPECT_EQ(asked[0].Header("User-Agent"), "libcurl-agent/1.0");
}

TEST_F(DownloadRequestsTest, ProbeWithoutMirrorsReturnsFalseWithoutCallback) {
  manager().current_servers.clear();
  EXPECT_FALSE(manager().ProbeFile("x", "", OnProbe, 1));
  EXPECT_EQ(answer.calls, 0);
}

// A body that does not parse as JSON is still delivered with code 0. Only the non-empty message
// tells the caller about it.
TEST_F(DownloadRequestsTest, MemoryFetchChecksJsonButReportsTheBody) {
  struct Case {
    const char* name;
    std::string body;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"json", "{\"a\": 1}", true},
      {"not json", "hello there", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = Answer();
    Publish("answer.json", c.body);
    EXPECT_TRUE(manager().DownloadMemory("answer.json", "", OnMemory, 2));
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.data, c.body);
    EXPECT_EQ(answer.message.empty(), c.valid) << answer.message;
  }
}

// The rounds go a 502, b 500, a 502, b 500, a 502, b 200. The fault on mirror_b ends after two
// uses, so the third round succeeds and each mirror has seen three requests.
TEST_F(DownloadRequestsTest, MemoryFetchFailsOverAndRetries) {
  Publish("map.txt", "{}");
  mirror_a->SetFault("/map.txt", ServerFault{.status = 502});
  mirror_b->SetFault("/map.txt", ServerFault{.status = 500, .times = 2});
  EXPECT_TRUE(manager().DownloadMemory("map.txt", "", OnMemory, 2));
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(answer.data, "{}");
  EXPECT_EQ(mirror_a->RequestsFor("/map.txt").size(), 3u);
  EXPECT_EQ(mirror_b->RequestsFor("/map.txt").size(), 3u);
}

TEST_F(DownloadRequestsTest, MemoryFetchFailures) {
  manager().current_servers.clear();
  // Unlike a probe, a memory fetch without mirrors does call back, with code -1, besides returning
  // false.
  EXPECT_FALSE(manager().DownloadMemory("x", "", OnMemory, 2));
  EXPECT_EQ(answer.code, -1);
  EXPECT_EQ(answer.message, "DownloadMemory URL is empty");

  manager().current_servers = {mirror_a->BaseUrl()};
  mirror_a->SetGlobalFault(ServerFault{.status = 500});
  answer = Answer();
  // Returns true although the fetch fails: the outcome is in the code passed to the callback, not
  // in the return value.
  EXPECT_TRUE(manager().DownloadMemory("x", "", OnMemory, 2));
  EXPECT_EQ(answer.code, -2);
  EXPECT_EQ(answer.message, "500");
  EXPECT_EQ(mirror_a->RequestsFor("/x").size(), 3u);
}

TEST_F(DownloadRequestsTest, AnswersAboveTheMemoryCapFail) {
  // One byte over the cap of 16 * 1024 * 1024 = 16777216 bytes. Both ways of fetching into memory
  // have to enforce it.
  Publish("huge.json", std::string(kMaxMemoryAnswer + 1, ' '));
  manager().current_servers = {mirror_a->BaseUrl()};
  EXPECT_TRUE(manager().DownloadMemory("huge.json", "", OnMemory, 2));
  EXPECT_EQ(answer.code, -2);
  EXPECT_EQ(answer.message, "answer larger than 16777216 bytes");
  answer = Answer();
  EXPECT_TRUE(manager().DownloadMemoryFromUrl(mirror_a->BaseUrl() + "huge.json", "", OnMemory, 3));
  EXPECT_EQ(answer.code, -2);
  EXPECT_EQ(answer.message, "answer larger than 16777216 bytes");
}

TEST_F(DownloadRequestsTest, OnlyHttpAndHttpsAreSpoken) {
  // Assigned directly, which skips the address check in SetCdnList, so here the request itself has
  // to refuse the scheme.
  manager().current_servers = {"file:///etc/"};
  EXPECT_TRUE(manager().DownloadMemory("hostname", "", OnMemory, 2));
  EXPECT_EQ(answer.code, -2);
  EXPECT_EQ(answer.data, "");
  answer = Answer();
  EXPECT_TRUE(manager().DownloadMemoryFromUrl("file:///etc/hostname", "", OnMemory, 2));
  EXPECT_EQ(answer.code, -2);
  EXPECT_EQ(answer.data, "");
}

TEST_F(DownloadRequestsTest, SingleUrlFetchPostsItsBody) {
  Publish("one.txt", "payload");
  EXPECT_TRUE(manager().DownloadMemoryFromUrl(mirror_a->BaseUrl() + "one.txt", "", OnMemory, 9));
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(answer.message, "");
  EXPECT_EQ(answer.data, "payload");
  std::vector<RecordedRequest> asked = mirror_a->RequestsFor("/one.txt");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].method, "GET");

  // The second argument decides the method: empty sends a GET, anything else is posted as the
  // body.
  answer = Answer();
  manager().DownloadMemoryFromUrl(mirror_a->BaseUrl() + "one.txt", "k=v", OnMemory, 9);
  asked = mirror_a->RequestsFor("/one.txt");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].method, "POST");
  EXPECT_EQ(asked[1].body, "k=v");
}

TEST_F(DownloadRequestsTest, AttributionGoesAsQueryAndEverythingElseAsJsonPost) {
  // SendJson recognises the attribution address by comparing it with callback_url, so the two must
  // match for the text to go out as a query.
  manager().callback_url = mirror_a->CallbackUrl();
  manager().SendJson("a=1&b=2", mirror_a->CallbackUrl());
  manager().SendJson("{\"e\":1}", mirror_a->TrackUrl());
  std::vector<RecordedRequest> asked = mirror_a->Requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].method, "GET");
  EXPECT_EQ(asked[0].query, "a=1&b=2");
  EXPECT_EQ(asked[1].method, "POST");
  EXPECT_EQ(asked[1].body, "{\"e\":1}");
  EXPECT_EQ(asked[1].Header("Content-Type"), "application/json; charset=UTF-8");
}

// The queue is ordered by URL and, within one URL, by arrival. The address ending in "?a" sorts
// before "?b", so body 3 leaves first although it was queued last, followed by 1 and 2.
TEST_F(DownloadRequestsTest, QueuedPostsDrainOneAtATimeInUrlOrder) {
  std::string first = mirror_a->BaseUrl() + "track/json_track?b";
  std::string second = mirror_a->BaseUrl() + "track/json_track?a";
  manager().PostJson("{\"n\":1}", first, false);
  manager().PostJson("{\"n\":2}", first, false);
  manager().PostJson("{\"n\":3}", second, false);
  EXPECT_TRUE(mirror_a->Requests().empty());
  std::vector<std::string> bodies;
  for (int i = 0; i < 4; ++i) {
    manager().SendQueuedPost();
    bodies.clear();
    for (const RecordedRequest& request : mirror_a->Requests())
      bodies.push_back(request.body);
    // The fourth round finds the queue empty and sends nothing, so the count stays at 3.
    EXPECT_EQ(bodies.size(), static_cast<size_t>(std::min(i + 1, 3)));
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"{\"n\":3}", "{\"n\":1}", "{\"n\":2}"}));
  // With true as the last argument the post goes out at once, without SendQueuedPost.
  manager().PostJson("{\"n\":4}", first, true);
  EXPECT_EQ(mirror_a->Requests().size(), 4u);
}

// Shutdown clears `running` from the UI thread while the worker may be inside a request whose
// server sent its headers and then nothing.
TEST_F(DownloadRequestsTest, StopEndsARequestStalledAfterItsHeaders) {
  struct Case {
    const char* name;
    std::function<void()> request;
    // The limit the request has by itself. Half of it, at most 10 seconds, is the bound below: 10
    // for the first two cases, 4 for the single URL and 3 for the post.
    int own_timeout_seconds;
  };
  Publish("stalled.json", "{\"a\": 1}");
  std::string url = mirror_a->BaseUrl() + "stalled.json";
  const std::vector<Case> cases = {
      {"probe", [&] { manager().ProbeFile("stalled.json", "", OnProbe, 1); }, 60},
      {"memory fetch", [&] { manager().DownloadMemory("stalled.json", "", OnMemory, 1); }, 60},
      {"single url", [&] { manager().DownloadMemoryFromUrl(url, "", OnMemory, 1); }, 8},
      {"post", [&] { manager().SendJson("{}", url); }, 6},
  };
  int stalls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left running false, so the manager has to be started again.
    RestartManager();
    // A single mirror, so that the request cannot move on to the other one.
    manager().current_servers = {mirror_a->BaseUrl()};
    answer = Answer();
    mirror_a->SetGlobalFault(ServerFault{.stall_after = 0});
    bool stalled = false;
    ++stalls;
    std::chrono::steady_clock::time_point stopped_at;
    std::thread stopper([&] {
      // The mirror lives through all the cases and its stalls add up, so each case waits for one
      // more than the last.
      stalled = mirror_a->WaitForStalls(stalls, 30000);
      stopped_at = std::chrono::steady_clock::now();
      manager().running = false;
    });
    c.request();
    auto returned_at = std::chrono::steady_clock::now();
    // The thread writes stalled and stopped_at, so they may be read only after this join.
    stopper.join();
    mirror_a->ClearFaults();
    mirror_a->ReleaseStalls();
    ASSERT_TRUE(stalled);
    // Well above the second it takes, and below the request's own time-out, which would
    // otherwise end it.
    auto bound = std::chrono::seconds(std::min(10, c.own_timeout_seconds / 2));
    EXPECT_LT(returned_at - stopped_at, bound);
    // A request ended by shutdown does not report to its callback.
    EXPECT_EQ(answer.calls, 0);
  }
}

TEST_F(DownloadRequestsTest, StopDropsQueuedPosts) {
  manager().PostJson("{}", mirror_a->TrackUrl(), false);
  manager().Stop();
  EXPECT_TRUE(manager().queued_posts.empty());
  // Posts dropped by Stop must not go out later, even when the queue is drained again.
  manager().SendQueuedPost();
  EXPECT_TRUE(mirror_a->Requests().empty());
}

}  // namespace
