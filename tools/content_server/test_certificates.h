#pragma once

// A certificate authority made afresh for one run, so that HTTPS is tested with verification
// on: the authority's certificate, a server certificate for 127.0.0.1 and localhost signed by
// it, and a "wrong" self-signed certificate for the same names that no client should accept.

#include <string>

struct TestCertificates {
  std::string ca_file;  // give this to the client ("CaFile")
  std::string server_cert_file;
  std::string server_key_file;
  std::string wrong_cert_file;
  std::string wrong_key_file;
};

// Writes ca.pem, server.pem, server.key, wrong.pem and wrong.key as PEM into folder, which must
// exist.
bool MakeTestCertificates(const std::string& folder,
                          TestCertificates& certificates,
                          std::string& error);
