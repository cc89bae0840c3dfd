/*
 * Checks server addresses and encodes file names so that the two can be joined into a URL. Schemes
 * are compared without regard to case, and nothing here contacts a server.
 */
#include "launcher/update/server_url.h"

#include <curl/curl.h>

#include <cstring>

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return curl_strnequal(text.c_str(), prefix, std::strlen(prefix));
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

bool IsHttpsUrl(const std::string& url) {
  return StartsWithNoCase(url, "https:");
}

bool IsServerAddress(const std::string& address) {
  size_t host = 0;
  if (StartsWithNoCase(address, "https://"))
    host = 8;
  else if (StartsWithNoCase(address, "http://"))
    host = 7;
  else
    return false;
  if (host >= address.size() || address[host] == '/')
    return false;
  for (unsigned char c : address) {
    // Spaces and control characters are refused. The unsigned type keeps bytes above 0x7f from
    // looking negative and being refused too.
    if (c <= ' ' || c == 0x7f)
      return false;
  }
  return true;
}

std::vector<std::string> KeepServerAddresses(const std::vector<std::string>& list,
                                             std::vector<std::string>& refused) {
  std::vector<std::string> kept;
  for (const std::string& address : list) {
    if (IsServerAddress(address))
      kept.push_back(address);
    else
      refused.push_back(address);
  }
  return kept;
}

std::string EncodeUrlPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (unsigned char c : path) {
    if (IsUnreserved(c) || c == '/') {
      encoded.push_back(static_cast<char>(c));
      continue;
    }
    encoded.push_back('%');
    // The high four bits come first: a space, 0x20, becomes "%20". A "%" is encoded as well, so an
    // already encoded "%20" turns into "%2520"; pass plain names.
    encoded.push_back(kHex[c >> 4]);
    encoded.push_back(kHex[c & 15]);
  }
  return encoded;
}
