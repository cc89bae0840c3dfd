/*
 * Runs a real server over loopback and checks that injected faults change its answers as set. The
 * fixture writes two files and starts the server; a test then sets a fault for one path or for all
 * of them, fetches through the HTTP client and compares status, body or transfer code. Stall tests
 * need a second thread, since the fetch does not return until the server lets go or stops.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/tools/http_client.h"
#include "tools/content_server/content_server.h"

namespace {

// Each byte depends only on its position, so Body(300) is the start of Body(1000), and a slice
// from 500 begins with 500 % 26 = 6, the letter g.
std::string Body(size_t size) {
  std::string body;
  for (size_t i = 0; i < size; ++i)
    body += static_cast<char>('a' + i % 26);
  return body;
}

// Flips all bits of each byte, which keeps the length, so only the content can give a wrong body
// away.
std::string Inverted(std::string text) {
  for (char& c : text)
    c = static_cast<char>(~c);
  return text;
}

class ContentServerFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.WriteFile("file.bin", Body(1000));
    root_.WriteFile("other.bin", Body(10));
    ContentServerOptions options;
    options.root = root_.path();
    server_ = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
  }

  HttpResult Get(const std::string& path, const std::string& range = "") {
    HttpRequest request;
    request.url = server_->BaseUrl() + path;
    request.range = range;
    return Fetch(request);
  }

  // Declared before server_, so the server is destroyed before its folder is removed.
  TempDir root_;
  std::unique_ptr<ContentServer> server_;
};

struct FaultCase {
  const char* name;
  ServerFault fault;
  const char* range;
  CURLcode code;
  long status;
  std::string body;
};

ServerFault Fault(void (*set)(ServerFault&)) {
  ServerFault fault;
  set(fault);
  return fault;
}

TEST_F(ContentServerFaultTest, InjectsEachFaultOnItsPath) {
  // A cut answer still carries its normal status; the client reports CURLE_PARTIAL_FILE because
  // fewer bytes arrive than were announced. The cut range sends 5 of its 100 bytes, from 500 on.
  const FaultCase cases[] = {
      {"range ignored", Fault([](ServerFault& f) { f.ignore_range = true; }), "100-199", CURLE_OK,
       200, Body(1000)},
      {"chosen status", Fault([](ServerFault& f) { f.status = 503; }), "", CURLE_OK, 503,
       "injected status 503"},
      {"chosen status on a probe", Fault([](ServerFault& f) { f.status = 404; }), "0-0", CURLE_OK,
       404, "injected status 404"},
      {"wrong body", Fault([](ServerFault& f) { f.wrong_body = true; }), "", CURLE_OK, 200,
       Inverted(Body(1000))},
      {"wrong body of a range", Fault([](ServerFault& f) { f.wrong_body = true; }), "10-19",
       CURLE_OK, 206, Inverted(Body(1000).substr(10, 10))},
      {"cut body", Fault([](ServerFault& f) { f.cut_after = 300; }), "", CURLE_PARTIAL_FILE, 200,
       Body(300)},
      {"cut before the body", Fault([](ServerFault& f) { f.cut_after = 0; }), "",
       CURLE_PARTIAL_FILE, 200, ""},
      {"cut range", Fault([](ServerFault& f) { f.cut_after = 5; }), "500-599", CURLE_PARTIAL_FILE,
       206, Body(1000).substr(500, 5)},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Replaces the previous row's fault: the first wrong body row follows a 404 row and yet
    // expects 200.
    server_->SetFault("/file.bin", test.fault);
    HttpResult result = Get("file.bin", test.range);
    EXPECT_EQ(result.code, test.code);
    EXPECT_EQ(result.status, test.status);
    EXPECT_EQ(result.body, test.body);
    // Other paths are untouched.
    EXPECT_EQ(Get("other.bin").body, Body(10));
    EXPECT_EQ(server_->RequestsFor("/file.bin").back().status, test.status);
  }
}

TEST_F(ContentServerFaultTest, FailsTheFirstTryOnly) {
  ServerFault fault;
  fault.status = 500;
  fault.times = 1;
  server_->SetFault("/file.bin", fault);
  EXPECT_EQ(Get("file.bin").status, 500);
  HttpResult second = Get("file.bin");
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, Body(1000));

  // One global count covers different paths: the file and the directory query use up both
  // failures, so the third request succeeds.
  fault.times = 2;
  server_->SetGlobalFault(fault);
  EXPECT_EQ(Get("other.bin").status, 500);
  EXPECT_EQ(Get("get/urls?key=k").status, 500);
  EXPECT_EQ(Get("other.bin").status, 200);
}

TEST_F(ContentServerFaultTest, APathsOwnFaultWinsOverTheGlobalOne) {
  ServerFault global;
  global.status = 502;
  server_->SetGlobalFault(global);
  ServerFault own;
  own.ignore_range = true;
  server_->SetFault("/file.bin", own);
  EXPECT_EQ(Get("other.bin").status, 502);
  EXPECT_EQ(Get("pre_download?udid=x").status, 502);
  // 200 instead of 206 shows the path's own ignore_range at work; the global fault would have
  // given 502.
  EXPECT_EQ(Get("file.bin", "0-0").status, 200);
  server_->ClearFaults();
  EXPECT_EQ(Get("other.bin").status, 200);
  EXPECT_EQ(Get("file.bin", "0-0").status, 206);
}

TEST_F(ContentServerFaultTest, ThrottlesTheBody) {
  ServerFault fault;
  fault.bytes_per_second = 2000;
  server_->SetFault("/file.bin", fault);
  auto start = std::chrono::steady_clock::now();
  HttpResult result = Get("file.bin");
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.body, Body(1000));
  // 1000 bytes at 2000 bytes per second cannot arrive in less than about half a second.
  EXPECT_GE(elapsed, std::chrono::milliseconds(400));
}

TEST_F(ContentServerFaultTest, StallsUntilReleased) {
  ServerFault fault;
  fault.stall_after = 100;
  server_->SetFault("/file.bin", fault);
  HttpResult result;
  // Fetch blocks while the server stalls, so it runs on its own thread; result is read only after
  // join.
  std::thread client([&] { result = Get("file.bin"); });
  ASSERT_TRUE(server_->WaitForStalls(1, 10000));
  server_->ReleaseStalls();
  client.join();
  EXPECT_EQ(result.code, CURLE_OK);
  EXPECT_EQ(result.body, Body(1000));
}

TEST_F(ContentServerFaultTest, StopEndsAStalledAnswer) {
  ServerFault fault;
  // Stalls before the first body byte, so the stopped transfer ends with a status but an empty
  // body.
  fault.stall_after = 0;
  server_->SetGlobalFault(fault);
  HttpResult result;
  std::thread client([&] { result = Get("file.bin"); });
  ASSERT_TRUE(server_->WaitForStalls(1, 10000));
  server_->Stop();
  client.join();
  EXPECT_EQ(result.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(result.body, "");
}

}  // namespace
