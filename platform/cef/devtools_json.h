#pragma once

// Reading and writing the engine's JSON messages. Everything that arrives from the engine's pipe
// is untrusted: a message larger than the cap or nested deeper than the limit is refused before
// the parser sees it, so neither memory nor the stack grows with what the peer sends.

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace cef_engine {

constexpr size_t kMaxMessageBytes = 16 * 1024 * 1024;
constexpr int kMaxNesting = 64;

// True when text is one JSON object within the limits; value then holds it.
bool ParseDevToolsJson(std::string_view text, Json::Value& value);
// The deepest nesting of arrays and objects in text, counting only brackets outside strings.
int JsonNestingDepth(std::string_view text);
// The string value, or empty when value is no string.
std::string JsonText(const Json::Value& value);
// Compact text of value.
std::string WriteDevToolsJson(const Json::Value& value);

}  // namespace cef_engine
