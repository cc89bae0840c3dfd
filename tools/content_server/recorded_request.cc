/*
 * Searches the recorded pairs in order, so the first duplicate wins. Header and Param return an
 * empty string for a missing and for an empty value alike; HasParam separates the two.
 */
#include "tools/content_server/recorded_request.h"

#include <strings.h>

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0)
      return value;
  }
  return {};
}

std::string RecordedRequest::Param(const std::string& key) const {
  for (const auto& [name, value] : params) {
    if (name == key)
      return value;
  }
  return {};
}

bool RecordedRequest::HasParam(const std::string& key) const {
  for (const auto& entry : params) {
    if (entry.first == key)
      return true;
  }
  return false;
}
