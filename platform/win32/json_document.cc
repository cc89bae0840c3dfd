/*
 * Parses JSON text with jsoncpp under a nesting limit and hands the result over only on full
 * success, so a failed parse leaves the caller's `value` as it was.
 */
#include "platform/win32/json_document.h"

#include <exception>
#include <memory>

bool ParseJsonDocument(const std::string& text, Json::Value& value, std::string& errors) {
  errors.clear();
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kJsonNestingLimit;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value parsed;
  try {
    bool ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    // A parse that succeeds but leaves a message is refused too.
    if (!ok || !errors.empty()) {
      if (errors.empty())
        errors = "not valid JSON";
      return false;
    }
  } catch (const std::exception& exception) {
    errors = exception.what();
    return false;
  }
  value.swap(parsed);
  return true;
}
