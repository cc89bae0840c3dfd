/*
 * Looks up the error name of a failed load in a fixed table and returns the number that handlers
 * expect.
 */
#include "platform/cef/net_error_code.h"

#include <map>

namespace cef_engine {

cef_errorcode_t NetErrorCode(const std::string& error_text) {
  // Built on the first call and only read after that; C++ makes other threads wait while one
  // initialises a function's static.
  static const std::map<std::string, cef_errorcode_t> codes = {
      {"net::ERR_FAILED", ERR_FAILED},
      {"net::ERR_ABORTED", ERR_ABORTED},
      {"net::ERR_INVALID_ARGUMENT", ERR_INVALID_ARGUMENT},
      {"net::ERR_FILE_NOT_FOUND", ERR_FILE_NOT_FOUND},
      {"net::ERR_TIMED_OUT", ERR_TIMED_OUT},
      {"net::ERR_ACCESS_DENIED", ERR_ACCESS_DENIED},
      {"net::ERR_BLOCKED_BY_CLIENT", ERR_BLOCKED_BY_CLIENT},
      {"net::ERR_BLOCKED_BY_RESPONSE", ERR_BLOCKED_BY_RESPONSE},
      {"net::ERR_CONNECTION_CLOSED", ERR_CONNECTION_CLOSED},
      {"net::ERR_CONNECTION_RESET", ERR_CONNECTION_RESET},
      {"net::ERR_CONNECTION_REFUSED", ERR_CONNECTION_REFUSED},
      {"net::ERR_CONNECTION_ABORTED", ERR_CONNECTION_ABORTED},
      {"net::ERR_CONNECTION_FAILED", ERR_CONNECTION_FAILED},
      {"net::ERR_NAME_NOT_RESOLVED", ERR_NAME_NOT_RESOLVED},
      {"net::ERR_INTERNET_DISCONNECTED", ERR_INTERNET_DISCONNECTED},
      {"net::ERR_SSL_PROTOCOL_ERROR", ERR_SSL_PROTOCOL_ERROR},
      {"net::ERR_ADDRESS_UNREACHABLE", ERR_ADDRESS_UNREACHABLE},
      {"net::ERR_CONNECTION_TIMED_OUT", ERR_CONNECTION_TIMED_OUT},
      {"net::ERR_CERT_COMMON_NAME_INVALID", ERR_CERT_COMMON_NAME_INVALID},
      {"net::ERR_CERT_DATE_INVALID", ERR_CERT_DATE_INVALID},
      {"net::ERR_CERT_AUTHORITY_INVALID", ERR_CERT_AUTHORITY_INVALID},
      {"net::ERR_INVALID_URL", ERR_INVALID_URL},
      {"net::ERR_DISALLOWED_URL_SCHEME", ERR_DISALLOWED_URL_SCHEME},
      {"net::ERR_UNKNOWN_URL_SCHEME", ERR_UNKNOWN_URL_SCHEME},
      {"net::ERR_TOO_MANY_REDIRECTS", ERR_TOO_MANY_REDIRECTS},
      {"net::ERR_EMPTY_RESPONSE", ERR_EMPTY_RESPONSE},
  };
  // The whole string must match, case and "net::" prefix included: "ERR_TIMED_OUT" without the
  // prefix gives ERR_FAILED, and so does an empty text. A caller that must tell an unknown name
  // from a real net::ERR_FAILED has to keep the text, as the load error callback does by passing
  // both.
  auto found = codes.find(error_text);
  return found == codes.end() ? ERR_FAILED : found->second;
}

}  // namespace cef_engine
