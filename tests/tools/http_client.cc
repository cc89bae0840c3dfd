/*
 * Performs one HTTP request with libcurl's easy interface and collects the answer in memory. Fetch
 * maps the request's fields to curl options, and during the transfer Append fills the body and
 * header strings of the result. Header then searches that raw header text without needing curl.
 */
#include "tests/tools/http_client.h"

#include <strings.h>

namespace {

// The data has no terminating zero, so its length is passed on. Returning any other count would
// make curl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

std::string HttpResult::Header(const std::string& name) const {
  std::string value;
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find("\r\n", start);
    if (end == std::string::npos)
      end = headers.size();
    std::string line = headers.substr(start, end - start);
    size_t colon = line.find(':');
    if (colon != std::string::npos && colon == name.size() &&
        strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
      value = line.substr(colon + 1);
      // For "Range: 5" this turns " 5" into "5"; a value of spaces alone finds npos and is erased
      // whole.
      value.erase(0, value.find_first_not_of(' '));
    }
    start = end + 2;
  }
  return value;
}

HttpResult Fetch(const HttpRequest& request) {
  HttpResult result;
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers)
    headers = curl_slist_append(headers, header.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (!request.ca_file.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file.c_str());
  if (!request.range.empty())
    curl_easy_setopt(curl, CURLOPT_RANGE, request.range.c_str());
  if (request.head)
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (request.post) {
    // Curl keeps only this pointer, so request.body must stay unchanged until the transfer ends.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  if (request.path_as_is)
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  if (headers)
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  result.code = curl_easy_perform(curl);
  // Status stays 0 when no response arrived; code tells why.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}
