#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "tests/launcher/update/download_fixture.h"
#include "tools/content_server/test_certificates.h"

namespace {

struct MemoryResult {
  int code = 1;
  std::string data;
  std::string message;
};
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

TEST_F(HttpsDownloadTest, TrustsTheExtraAuthorityOnly) {
  Publish("secure.json", "{\"ok\": true}");
  struct Case {
    const char* name;
    bool trust;
    ContentServer* server;
    int code;
  };
  const std::vector<Case> cases = {
      {"trusted authority", true, good.get(), 0},
      {"authority not given", false, good.get(), -2},
      {"wrong certificate", true, wrong.get(), -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrustTestAuthority(c.trust);
    memory = MemoryResult();
    EXPECT_TRUE(
        manager().DownloadMemoryFromUrl(c.server->BaseUrl() + "secure.json", "", OnMemory, 1));
    EXPECT_EQ(memory.code, c.code) << memory.message;
    EXPECT_EQ(memory.data.empty(), c.code != 0);
  }
}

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

  results.clear();
  manager().current_servers = {good->BaseUrl()};
  manager().DownloadFile("secure.bin", LocalPath("secure.bin"), md5, 50000, OnFileDone, nullptr, 1,
                         0, 0);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0) << results[0].message;
  EXPECT_EQ(ReadLocal("secure.bin"), content);
}

// An HTTPS answer that sends the client elsewhere: a redirect to plain HTTP must not be taken.
TEST_F(HttpsDownloadTest, RedirectsNeverLeaveHttps) {
  Publish("moved.json", "{}");
  httplib::SSLServer redirector(certificates.server_cert_file.c_str(),
                                certificates.server_key_file.c_str());
  std::string target;
  redirector.Get("/.*", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(target);
  });
  int port = redirector.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { redirector.listen_after_bind(); });
  TrustTestAuthority(true);
  struct Case {
    const char* name;
    std::string target;
    int code;
  };
  const std::vector<Case> cases = {
      {"to http", mirror_a->BaseUrl() + "moved.json", -2},
      {"to https", good->BaseUrl() + "moved.json", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target = c.target;
    memory = MemoryResult();
    mirror_a->ClearRequests();
    manager().DownloadMemoryFromUrl("https://127.0.0.1:" + std::to_string(port) + "/moved.json", "",
                                    OnMemory, 1);
    EXPECT_EQ(memory.code, c.code) << memory.message;
    EXPECT_TRUE(mirror_a->Requests().empty());
  }
  redirector.stop();
  serving.join();
}

}  // namespace
