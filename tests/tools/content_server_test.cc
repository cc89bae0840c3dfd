/*
 * Covers the server's answers over plain HTTP: files below the root, the directory and
 * pre-download queries, the tracking and attribution endpoints and the public address. The fixture
 * writes two files and starts a server, and tests build URLs from BaseUrl, which ends in a slash.
 * Besides the answer the client receives, some tests look at the server's own log of requests,
 * which grows until ClearRequests.
 */
#include "tools/content_server/content_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/http_client.h"

namespace {

const char kFileBody[] = "0123456789abcdefghij";  // 20 bytes

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.WriteFile("patchs/10077_3_5/patch_list.txt", "{}");
    root_.WriteFile("data/file.bin", kFileBody);
    ContentServerOptions options;
    options.root = root_.path();
    server_ = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
  }

  std::string Url(const std::string& path) const { return server_->BaseUrl() + path; }

  // Members are destroyed in reverse order, so the server is gone before the folder it serves is
  // deleted.
  TempDir root_;
  std::unique_ptr<ContentServer> server_;
};

struct FileCase {
  const char* name;
  const char* path;
  const char* range;
  bool head;
  long status;
  // Null here or in content_length means the value is not checked, as in the 404 rows, whose text
  // is left open.
  const char* body;
  const char* content_range;
  const char* content_length;
};

TEST_F(ContentServerTest, ServesFilesWithRangesAndHead) {
  // Bounds are inclusive: 18- in a file of 20 bytes covers 18 and 19, the letters i and j, and
  // 15-99 is clamped to 15-19, five bytes. A start of 20 is one past the last byte, hence 416. A
  // HEAD answer carries the length the GET would have, with no body.
  const FileCase cases[] = {
      {"whole", "data/file.bin", "", false, 200, kFileBody, "", "20"},
      {"middle range", "data/file.bin", "2-4", false, 206, "234", "bytes 2-4/20", "3"},
      {"probe range", "data/file.bin", "0-0", false, 206, "0", "bytes 0-0/20", "1"},
      {"open end", "data/file.bin", "18-", false, 206, "ij", "bytes 18-19/20", "2"},
      {"end clamped", "data/file.bin", "15-99", false, 206, "fghij", "bytes 15-19/20", "5"},
      {"suffix", "data/file.bin", "-3", false, 206, "hij", "bytes 17-19/20", "3"},
      {"several ranges ignored", "data/file.bin", "0-1,4-5", false, 200, kFileBody, "", "20"},
      {"beyond the end", "data/file.bin", "20-30", false, 416, "", "bytes */20", "0"},
      {"head", "data/file.bin", "", true, 200, "", "", "20"},
      {"head of a range", "data/file.bin", "0-0", true, 206, "", "bytes 0-0/20", "1"},
      {"patch folder", "patchs/10077_3_5/patch_list.txt", "", false, 200, "{}", "", "2"},
      {"missing", "data/none.bin", "", false, 404, nullptr, "", nullptr},
      {"a folder", "data", "", false, 404, nullptr, "", nullptr},
      {"missing probed", "data/none.bin", "0-0", false, 404, nullptr, "", nullptr},
  };
  for (const FileCase& test : cases) {
    SCOPED_TRACE(test.name);
    HttpRequest request;
    request.url = Url(test.path);
    request.range = test.range;
    request.head = test.head;
    HttpResult result = Fetch(request);
    // A 404 or 416 is still a completed transfer, so code is CURLE_OK throughout and the status
    // tells the rows apart.
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, test.status);
    if (test.body) {
      EXPECT_EQ(result.body, test.body);
    }
    EXPECT_EQ(result.Header("Content-Range"), test.content_range);
    if (test.content_length) {
      EXPECT_EQ(result.Header("Content-Length"), test.content_length);
    }
  }
}

TEST_F(ContentServerTest, NeverServesOutsideTheRoot) {
  TempDir outside;
  outside.WriteFile("secret.txt", "secret");
  // data/./file.bin and data//file.bin would name an existing file if tidied up, yet they must
  // give 404: such paths are refused, not normalised. The last path writes its later slashes as
  // %2F.
  for (const char* path : {"../secret.txt", "data/../../secret.txt", "data/./file.bin",
                           "data//file.bin", "data%2F..%2F..%2Fsecret.txt"}) {
    SCOPED_TRACE(path);
    HttpRequest request;
    request.url = Url(path);
    // Without this curl would resolve the dot segments itself and send a different path.
    request.path_as_is = true;
    HttpResult result = Fetch(request);
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, 404);
    // Several paths contain the word too, so an error text that echoes the path would fail here.
    EXPECT_EQ(result.body.find("secret"), std::string::npos);
  }
}

TEST_F(ContentServerTest, RecordsEveryRequest) {
  HttpRequest post;
  post.url = server_->TrackUrl();
  post.post = true;
  post.body = R"({"log_type":"qfrolepclauncher"})";
  post.headers = {"Content-Type:application/json; charset=UTF-8"};
  EXPECT_EQ(Fetch(post).status, 200);
  EXPECT_EQ(Fetch(Url("get/urls?key=WIN10_10077_3_5&udid=ab%20c&is_qa=true")).status, 200);
  EXPECT_EQ(Fetch(Url("data/none.bin")).status, 404);

  std::vector<RecordedRequest> requests = server_->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/track/json_track");
  EXPECT_EQ(requests[0].query, std::string("token=") + ContentServer::kTrackToken);
  EXPECT_EQ(requests[0].body, post.body);
  // Sent as Content-Type and looked up in lower case: header names match regardless of case.
  EXPECT_EQ(requests[0].Header("content-type"), "application/json; charset=UTF-8");
  EXPECT_EQ(requests[0].status, 200);

  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, "/get/urls");
  // target and query keep the text as sent; only params are decoded, so ab%20c becomes ab c, and
  // they stay in the order sent.
  EXPECT_EQ(requests[1].target, "/get/urls?key=WIN10_10077_3_5&udid=ab%20c&is_qa=true");
  EXPECT_EQ(requests[1].query, "key=WIN10_10077_3_5&udid=ab%20c&is_qa=true");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(requests[1].params,
            (Pairs{{"key", "WIN10_10077_3_5"}, {"udid", "ab c"}, {"is_qa", "true"}}));
  EXPECT_EQ(requests[1].Param("udid"), "ab c");
  EXPECT_TRUE(requests[1].HasParam("is_qa"));
  EXPECT_FALSE(requests[1].HasParam("token"));

  EXPECT_EQ(requests[2].status, 404);
  EXPECT_EQ(server_->RequestsFor("/data/none.bin").size(), 1u);
  server_->ClearRequests();
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(ContentServerTest, DirectoryServiceNamesItsOwnMirrorByDefault) {
  HttpResult result = Fetch(Url("get/urls?key=WIN10_&udid=x"));
  ASSERT_EQ(result.status, 200);
  std::string mirror = server_->BaseUrl();
  // Others is a JSON object stored as a string inside the outer object, so its quotes arrive
  // escaped. Comparing the whole text also fixes the key order and the absence of spaces.
  EXPECT_EQ(result.body, "{\"DlcAddr\":[\"" + mirror +
                             "\"],\"Others\":\"{\\\"DeleteLogTXT\\\":false,\\\"DlcAddr\\\":[\\\"" +
                             mirror +
                             "\\\"],\\\"PatchOption\\\":1,\\\"PreDlcCheck\\\":false,"
                             "\\\"UseWebExtraParam\\\":false}\"}");
  EXPECT_EQ(result.Header("Content-Type"), "application/json");
}

TEST_F(ContentServerTest, DirectoryAnswersAreConfigurable) {
  server_->SetMirrors({"http://127.0.0.1:1/", "http://127.0.0.1:2/"});
  HttpResult gate = Fetch(Url("get/urls?key=k"));
  EXPECT_NE(gate.body.find("\"DlcAddr\":[\"http://127.0.0.1:1/\",\"http://127.0.0.1:2/\"]"),
            std::string::npos);

  DirectoryAnswer broken;
  // raw_text is sent as it stands in place of the JSON, which lets a test give a client an answer
  // it cannot parse.
  broken.raw_text = "<html>not json</html>";
  server_->SetDirectoryAnswer(broken);
  EXPECT_EQ(Fetch(Url("get/urls?key=k")).body, "<html>not json</html>");

  PreDownloadAnswer predownload;
  predownload.pc_addr = {"http://127.0.0.1:3/"};
  server_->SetPreDownloadAnswer(predownload);
  HttpResult answer = Fetch(Url("pre_download?udid=abc"));
  EXPECT_EQ(answer.status, 200);
  // The entry in info is itself JSON text within a string, like Others in the directory answer.
  EXPECT_EQ(answer.body, R"({"info":["{\"pc_addr\":[\"http://127.0.0.1:3/\"]}"]})");
  EXPECT_EQ(server_->RequestsFor("/pre_download").back().Param("udid"), "abc");
}

TEST_F(ContentServerTest, PreDownloadOffersNothingByDefault) {
  EXPECT_EQ(Fetch(Url("pre_download?udid=abc")).body, R"({"info":["{\"pc_addr\":[]}"]})");
}

TEST_F(ContentServerTest, AnswersAnalyticsAttributionAndPublicAddress) {
  HttpResult callback =
      Fetch(server_->CallbackUrl() + "?activity_kind=pc_starter&cpu_type=Intel%28R%29%20Core");
  EXPECT_EQ(callback.status, 200);
  RecordedRequest recorded = server_->RequestsFor("/v1/adjust").at(0);
  EXPECT_EQ(recorded.method, "GET");
  EXPECT_EQ(recorded.query, "activity_kind=pc_starter&cpu_type=Intel%28R%29%20Core");
  EXPECT_EQ(recorded.Param("cpu_type"), "Intel(R) Core");

  HttpResult own = Fetch(server_->PublicIpUrl());
  EXPECT_EQ(own.status, 200);
  EXPECT_EQ(own.body, "127.0.0.1");
  // The text comes back byte for byte, with its leading blank and line end, so trimming is left to
  // the client.
  server_->SetPublicAddress(" 203.0.113.7\r\n");
  EXPECT_EQ(Fetch(server_->PublicIpUrl()).body, " 203.0.113.7\r\n");
  server_->SetPublicAddress("");
  EXPECT_EQ(Fetch(server_->PublicIpUrl()).body, "");
}

TEST_F(ContentServerTest, SeveralInstancesOverOneRootAreMirrors) {
  // port is left unset, so the second server gets one of its own.
  ContentServerOptions options;
  options.root = root_.path();
  ContentServer second(options);
  std::string error;
  ASSERT_TRUE(second.Start(error)) << error;
  EXPECT_NE(second.port(), server_->port());
  EXPECT_EQ(Fetch(second.BaseUrl() + "data/file.bin").body, kFileBody);
  EXPECT_EQ(Fetch(Url("data/file.bin")).body, kFileBody);
  // Each server logs only its own requests, although both read the same folder.
  EXPECT_EQ(second.Requests().size(), 1u);
  EXPECT_EQ(server_->Requests().size(), 1u);
}

TEST_F(ContentServerTest, ListensOnAChosenPortAndRefusesABusyOne) {
  ContentServerOptions options;
  options.root = root_.path();
  options.port = server_->port();
  ContentServer busy(options);
  std::string error;
  EXPECT_FALSE(busy.Start(error));
  EXPECT_NE(error.find(std::to_string(server_->port())), std::string::npos);

  // Read before Stop, so the checks below do not depend on a stopped server.
  int port = server_->port();
  server_->Stop();
  // The same options work now because Stop has released the port.
  ContentServer again(options);
  ASSERT_TRUE(again.Start(error)) << error;
  EXPECT_EQ(again.port(), port);
  EXPECT_EQ(again.BaseUrl(), "http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_EQ(Fetch(again.BaseUrl() + "data/file.bin").body, kFileBody);
}

}  // namespace
