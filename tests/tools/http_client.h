#pragma once

// A small libcurl client for the content server's tests: one request, the whole answer.

#include <curl/curl.h>

#include <string>
#include <vector>

struct HttpRequest {
  std::string url;
  std::string range;  // CURLOPT_RANGE, e.g. "0-99"
  bool head = false;
  bool post = false;
  std::string body;  // sent when post is set
  std::vector<std::string> headers;
  std::string ca_file;      // trusted instead of the system's authorities
  bool path_as_is = false;  // sends ".." segments unchanged
};

struct HttpResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::string headers;  // the raw header block

  // The value of the last header of that name, compared without case; empty when missing.
  std::string Header(const std::string& name) const;
};

// Verification stays on: peer and host name are always checked.
HttpResult Fetch(const HttpRequest& request);
inline HttpResult Fetch(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return Fetch(request);
}
