/*
 * Converts DevTools messages between text and values: parsing first checks size and bracket depth
 * with a plain scan, then runs a strict jsoncpp reader, and hands out the value only once it is
 * known to be an object.
 */
#include "platform/cef/devtools_json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <memory>

namespace cef_engine {

// For {"a":["]"]} the counter goes 1, 2, 1, 0 and the result is 2, as the quoted bracket is
// skipped.
int JsonNestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is passed over, so \" does not end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
      if (depth > deepest)
        deepest = depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

bool ParseDevToolsJson(std::string_view text, Json::Value& value) {
  if (text.size() > kMaxMessageBytes || JsonNestingDepth(text) > kMaxNesting)
    return false;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  builder["stackLimit"] = kMaxNesting + 1;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value parsed;
  std::string errors;
  // jsoncpp reports a passed stackLimit by throwing, not by returning false.
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors))
      return false;
  } catch (const std::exception&) {
    return false;
  }
  if (!parsed.isObject())
    return false;
  value = std::move(parsed);
  return true;
}

std::string JsonText(const Json::Value& value) {
  return value.isString() ? value.asString() : std::string();
}

std::string WriteDevToolsJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace cef_engine
