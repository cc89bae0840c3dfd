/*
 * Checks the server over TLS with certificates made afresh for each test. SetUp writes one file
 * and a set of certificates, and Options picks either the pair from the test authority or the
 * wrong pair. The client then succeeds or fails depending on which pair is served and whether it
 * is given the authority's file.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/http_client.h"
#include "tools/content_server/content_server.h"
#include "tools/content_server/test_certificates.h"

namespace {

class ContentServerHttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.WriteFile("version_map.txt", "{}");
    std::string error;
    ASSERT_TRUE(MakeTestCertificates(certificates_dir_.path(), certificates_, error)) << error;
  }

  ContentServerOptions Options(bool wrong) const {
    ContentServerOptions options;
    options.root = root_.path();
    // Certificate and key are switched together, since a mismatched pair keeps the server from
    // starting.
    options.cert_file = wrong ? certificates_.wrong_cert_file : certificates_.server_cert_file;
    options.key_file = wrong ? certificates_.wrong_key_file : certificates_.server_key_file;
    return options;
  }

  TempDir root_;
  TempDir certificates_dir_;
  TestCertificates certificates_;
};

TEST_F(ContentServerHttpsTest, TheRunsAuthorityIsAcceptedForBothNames) {
  ContentServer server(Options(false));
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  ASSERT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
  const std::string port = std::to_string(server.port());
  // curl checks the host in the URL against the certificate, so it must cover both the address and
  // the name.
  for (const std::string& base : {"https://127.0.0.1:" + port, "https://localhost:" + port}) {
    SCOPED_TRACE(base);
    HttpRequest request;
    request.url = base + "/version_map.txt";
    request.ca_file = certificates_.ca_file;
    HttpResult result = Fetch(request);
    EXPECT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "{}");
  }
  HttpRequest range;
  range.url = server.BaseUrl() + "version_map.txt";
  // Byte 1 of the two-byte file is the closing brace.
  range.range = "1-1";
  range.ca_file = certificates_.ca_file;
  EXPECT_EQ(Fetch(range).body, "}");
}

TEST_F(ContentServerHttpsTest, UntrustedCertificatesAreRefused) {
  struct Case {
    const char* name;
    bool wrong_certificate;
    bool give_authority;
  };
  // Each row breaks trust in one way: a certificate the given authority did not sign, or a proper
  // one whose authority the client is not told.
  const Case cases[] = {
      {"self-signed, not from the authority", true, true},
      {"the authority not given", false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new server per row starts with no recorded requests, which the last check relies on.
    ContentServer server(Options(test.wrong_certificate));
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    HttpRequest request;
    request.url = server.BaseUrl() + "version_map.txt";
    if (test.give_authority)
      request.ca_file = certificates_.ca_file;
    HttpResult result = Fetch(request);
    EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(result.body, "");
    // The refused handshake never reaches a handler.
    EXPECT_TRUE(server.Requests().empty());
  }
}

TEST_F(ContentServerHttpsTest, AnUnusableCertificateFailsTheStart) {
  ContentServerOptions options = Options(false);
  options.key_file = certificates_.wrong_key_file;  // not the certificate's key
  // The mismatch must surface in Start, with an error text, not at the first connection.
  ContentServer server(options);
  std::string error;
  EXPECT_FALSE(server.Start(error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
