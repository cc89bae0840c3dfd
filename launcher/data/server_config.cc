// save\setting.json: the server endpoints and remote switches of special deployments and tests.

#include <cmath>
#include <limits>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"

namespace {

// A scalar's JSON text ("42", "true"); false for objects and arrays.
bool TextOf(const Json::Value& value, std::string& text) {
  // The library's asString fails on arrays and objects, so they are turned away first.
  if (value.isArray() || value.isObject())
    return false;
  text = value.isNull() ? std::string() : value.asString();
  return true;
}

void TakeText(const Json::Value& value, std::string& field) {
  if (!value.isNull())
    TextOf(value, field);
}

// Accepts a list or a single scalar: "a" and ["a"] both add one entry. Entries are appended to
// what the list already holds, so loading twice would repeat them, and nested arrays or objects
// are passed over.
void TakeTextList(const Json::Value& value, std::vector<std::string>& list) {
  if (value.isNull())
    return;
  std::string text;
  if (!value.isArray()) {
    if (TextOf(value, text))
      list.push_back(text);
    return;
  }
  for (const Json::Value& element : value) {
    if (TextOf(element, text))
      list.push_back(text);
  }
}

// A number counts as true unless it is 0; text such as "true" matches neither branch and leaves
// the field unchanged.
void TakeFlag(const Json::Value& value, bool& field) {
  if (value.isBool())
    field = value.asBool();
  else if (value.isNumeric())
    field = value.asDouble() != 0;
}

void TakeInterval(const Json::Value& value, int& field) {
  if (value.isBool()) {
    field = value.asBool() ? 1 : 0;
  } else if (value.isInt()) {
    field = value.asInt();
  } else if (value.isDouble()) {
    // Fractions drop toward zero, so 2.9 gives 2. The range is checked before the cast because
    // converting an out-of-range double to int is undefined; 3000000000 therefore leaves the field
    // as it was.
    double number = std::trunc(value.asDouble());
    if (number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
      field = static_cast<int>(number);
    }
  }
}

}  // namespace

void LauncherData::LoadServerConfig() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  std::string text, errors;
  Json::Value root;
  std::wstring path = NormalizeDirPathW(GetSaveDirW(), true) + L"setting.json";
  if (!ReadWholeFileW(path, text) || !ParseJson(text, root, errors) || !root.isObject())
    return;
  // A missing key reads as null, which the helpers ignore, so the file needs to name only the
  // settings it changes.
  TakeText(root["GateKey"], gate_key);
  TakeTextList(root["GateURLs"], gate_urls);
  TakeFlag(root["QaGate"], qa_gate);
  TakeFlag(root["DisableAutoEnterGame"], disable_auto_enter_game);
  TakeTextList(root["DlcURLs"], dlc_urls);
  TakeText(root["ActivityURL"], activity_url);
  TakeInterval(root["RefreshInterval"], refresh_interval);
  TakeInterval(root["UpdateInterval"], update_interval);
  TakeText(root["TrackURL"], track_url);
  TakeText(root["CallbackURL"], callback_url);
  TakeText(root["PublicIpURL"], public_ip_url);
  TakeText(root["CaFile"], ca_file);
}
