/*
 * Runs the download manager against two HTTPS servers that share the published files, one with a
 * certificate the test authority vouches for and one with a wrong certificate, to pin down when a
 * transfer is refused. A test publishes a file, sets the trusted authority, which restarts the
 * manager, and then downloads. Downloads to memory report through a global, chunked ones through
 * the base fixture's results. The redirect tests add a third server that sends the client on.
 */
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "tests/launcher/update/download_fixture.h"
#include "tests/support/case_name.h"
#include "tools/content_server/test_certificates.h"

namespace {

// The code starts at 1, which no test expects, so a callback that never came fails the test
// instead of passing for a success.
struct MemoryResult {
  int code = 1;
  std::string data;
  std::string message;
};
// The callback is a plain function with no object to write to, so its result goes here; each
// memory test resets it just before downloading.
MemoryResult memory;

void OnMemory(int,
              int code,
              const std::string&,
              const char* data,
              int length,
              const std::string& message) {
  memory = MemoryResult{code, std::string(data, static_cast<size_t>(length)), message};
}

class HttpsDownloadTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    memory = MemoryResult();
    std::string error;
    temp->WriteFile("certs/.keep", "");
    ASSERT_TRUE(MakeTestCertificates(temp->Join("certs"), certificates, error)) << error;
    good = StartServer(certificates.server_cert_file, certificates.server_key_file);
    wrong = StartServer(certificates.wrong_cert_file, certificates.wrong_key_file);
  }
  void TearDown() override {
    // The manager is stopped while the servers still run, and the base fixture comes down last
    // because the servers serve its root folder.
    DownloadManager::GetInstance().Stop();
    good->Stop();
    wrong->Stop();
    DownloadFixture::TearDown();
  }
  std::unique_ptr<ContentServer> StartServer(const std::string& cert, const std::string& key) {
    ContentServerOptions options;
    options.root = root;
    options.cert_file = cert;
    options.key_file = key;
    auto server = std::make_unique<ContentServer>(options);
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
    return server;
  }
  void TrustTestAuthority(bool trust) {
    LauncherData::GetInstance().ca_file = trust ? certificates.ca_file : "";
    RestartManager();
  }
  DownloadManager& manager() { return DownloadManager::GetInstance(); }

  TestCertificates certificates;
  std::unique_ptr<ContentServer> good;
  std::unique_ptr<ContentServer> wrong;
};

struct AuthorityCase {
  friend void PrintTo(const AuthorityCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool trust;
  bool wrong_certificate;
  int code;
};

class AuthorityTest : public HttpsDownloadTest,
                      public testing::WithParamInterface<AuthorityCase> {};

TEST_P(AuthorityTest, TrustsTheExtraAuthorityOnly) {
  const AuthorityCase& test = GetParam();
  Publish("secure.json", "{\"ok\": true}");
  ContentServer& server = test.wrong_certificate ? *wrong : *good;
  TrustTestAuthority(test.trust);
  memory = MemoryResult();
  // The call returns true even in the refused cases: the verdict is the code given to OnMemory,
  // which must have run before the call returns. The wrong certificate gives -2 although the
  // authority is trusted.
  EXPECT_TRUE(manager().DownloadMemoryFromUrl(server.BaseUrl() + "secure.json", "", OnMemory, 1));
  EXPECT_EQ(memory.code, test.code) << memory.message;
  EXPECT_EQ(memory.data.empty(), test.code != 0);
}

INSTANTIATE_TEST_SUITE_P(Https,
                         AuthorityTest,
                         testing::Values(AuthorityCase{"TrustedAuthority", true, false, 0},
                                         AuthorityCase{"AuthorityNotGiven", false, false, -2},
                                         AuthorityCase{"WrongCertificate", true, true, -2}),
                         CaseWhat());

TEST_F(HttpsDownloadTest, ChunkedDownloadRefusesTheWrongCertificate) {
  std::string content = PatternBytes(50000, 21);
  std::string md5 = Publish("secure.bin", content);
  TrustTestAuthority(true);

  manager().current_servers = {wrong->BaseUrl()};
  manager().DownloadFile("secure.bin", LocalPath("secure.bin"), md5, 50000, OnFileDone, nullptr, 1,
                         0, 0);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, -3);
  EXPECT_EQ(results[0].message.rfind("60,0", 0), 0u) << results[0].message;
  EXPECT_TRUE(wrong->RequestsFor("/secure.bin").empty());

  // Cleared so that results[0] is the second download's. The same file arriving intact from the
  // good server shows that the certificate was the cause.
  results.clear();
  manager().current_servers = {good->BaseUrl()};
  manager().DownloadFile("secure.bin", LocalPath("secure.bin"), md5, 50000, OnFileDone, nullptr, 1,
                         0, 0);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0) << results[0].message;
  EXPECT_EQ(ReadLocal("secure.bin"), content);
}

struct RedirectCase {
  friend void PrintTo(const RedirectCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool to_https;
  int code;
};

class RedirectTest : public HttpsDownloadTest, public testing::WithParamInterface<RedirectCase> {};

// An HTTPS answer that sends the client elsewhere: a redirect to plain HTTP must not be taken.
TEST_P(RedirectTest, RedirectsNeverLeaveHttps) {
  const RedirectCase& test = GetParam();
  Publish("moved.json", "{}");
  httplib::SSLServer redirector(certificates.server_cert_file.c_str(),
                                certificates.server_key_file.c_str());
  // The redirector shows the good certificate in both cases, so the first hop succeeds and the
  // target's scheme decides: mirror_a speaks plain HTTP.
  const std::string target = (test.to_https ? good : mirror_a)->BaseUrl() + "moved.json";
  redirector.Get("/.*", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(target);
  });
  int port = redirector.bind_to_any_port("127.0.0.1");
  // This has to pass before the thread starts: returning early past a joinable std::thread would
  // end the whole process.
  ASSERT_GT(port, 0);
  std::thread serving([&] { redirector.listen_after_bind(); });
  TrustTestAuthority(true);
  memory = MemoryResult();
  // Cleared so that the empty list checked below proves that this download never reached the plain
  // server.
  mirror_a->ClearRequests();
  manager().DownloadMemoryFromUrl("https://127.0.0.1:" + std::to_string(port) + "/moved.json", "",
                                  OnMemory, 1);
  EXPECT_EQ(memory.code, test.code) << memory.message;
  EXPECT_TRUE(mirror_a->Requests().empty());
  // listen_after_bind holds its thread until the server is stopped, so the join comes second.
  redirector.stop();
  serving.join();
}

INSTANTIATE_TEST_SUITE_P(Https,
                         RedirectTest,
                         testing::Values(RedirectCase{"ToHttp", false, -2},
                                         RedirectCase{"ToHttps", true, 0}),
                         CaseWhat());

}  // namespace
