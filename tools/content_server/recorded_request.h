#pragma once

// One request as the content server received it, kept for tests to read.

#include <string>
#include <utility>
#include <vector>

struct RecordedRequest {
  std::string method;
  std::string path;    // decoded, without the query
  std::string query;   // the raw text after "?", empty when there is none
  std::string target;  // the raw request target: path and query as sent
  std::vector<std::pair<std::string, std::string>> params;   // decoded query pairs, in order
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent
  std::string body;
  int status = 0;  // the status the server answered with

  // The first header of that name, compared without case; empty when missing.
  std::string Header(const std::string& name) const;
  // The first decoded query value of that key; empty when missing.
  std::string Param(const std::string& key) const;
  bool HasParam(const std::string& key) const;
};
