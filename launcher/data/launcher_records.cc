// The settings, the download record, gid.txt and extra_config.txt in the save folder.

#include <cmath>
#include <limits>

#include "base/code_page_conversion.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"

namespace {

std::wstring SaveFile(const wchar_t* name) {
  return NormalizeDirPathW(GetSaveDirW(), true) + name;
}

// False covers an unreadable file and bad JSON alike, so a damaged EnvConfig.json leads to a first
// run just as a missing one does. Valid JSON that is not an object still gives true; callers test
// for that themselves.
bool ReadJsonObject(const std::wstring& path, Json::Value& root) {
  std::string text, errors;
  return ReadWholeFileW(path, text) && ParseJson(text, root, errors);
}

// An integer in the signed 32-bit range, or a real with such an integral value.
void TakeInt32(const Json::Value& value, int32_t& field) {
  if (value.isInt()) {
    field = value.asInt();
    return;
  }
  if (!value.isDouble())
    return;
  double number = value.asDouble();
  // The range is tested before the cast, since converting an out-of-range double is undefined. So
  // 2.0 is stored as 2, while 2.5 and 3000000000 leave the field as it was.
  if (std::trunc(number) == number && number >= std::numeric_limits<int32_t>::min() &&
      number <= std::numeric_limits<int32_t>::max()) {
    field = static_cast<int32_t>(number);
  }
}

// A non-negative integer up to 2^64 - 1, or a real with such an integral value.
void TakeUint64(const Json::Value& value, std::atomic<uint64_t>& field) {
  if (value.isUInt64()) {
    field = value.asUInt64();
    return;
  }
  if (!value.isDouble())
    return;
  double number = value.asDouble();
  // The upper bound is 2^64 with a strict comparison, because a double cannot hold 2^64 - 1
  // exactly and would round it up to 2^64.
  if (std::trunc(number) == number && number >= 0 && number < 18446744073709551616.0)
    field = static_cast<uint64_t>(number);
}

// Numbers and strings are not converted: 1 or "true" leaves the field unchanged.
void TakeBool(const Json::Value& value, bool& field) {
  if (value.isBool())
    field = value.asBool();
}

// The keys must match those LoadSettings reads. The language code is left out because
// ApplyStartupLanguage derives it from languageType at each start.
Json::Value SettingsJson(const LauncherSettings& settings) {
  Json::Value root(Json::objectValue);
  root["languageType"] = settings.languageType;
  root["gamePath"] = tbase::UTF16ToUTF8(settings.gamePath);
  root["closeToHide"] = settings.closeToHide;
  root["autoUpdate"] = settings.autoUpdate;
  root["downloadLimit"] = settings.downloadLimit;
  root["downloadSpeed"] = settings.downloadSpeed;
  root["predlcLimit"] = settings.predlcLimit;
  root["predlcSpeed"] = settings.predlcSpeed;
  root["automaticStart"] = settings.automaticStart;
  return root;
}

}  // namespace

bool LauncherData::LoadSettings() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  Json::Value root;
  if (!ReadJsonObject(SaveFile(L"EnvConfig.json"), root))
    return false;
  // Looking up a name in an array or a number is an error in JsonCpp, so such a file counts as
  // loaded and changes nothing.
  if (!root.isObject())
    return true;
  // Taken after the file has been read, since no file may be touched under this lock. A missing
  // key yields a null value, which the type checks below reject, so that field keeps its value.
  std::lock_guard<std::recursive_mutex> guard(lock);
  TakeInt32(root["languageType"], settings.languageType);
  TakeInt32(root["downloadSpeed"], settings.downloadSpeed);
  TakeInt32(root["predlcSpeed"], settings.predlcSpeed);
  if (root["gamePath"].isString())
    settings.gamePath = tbase::UTF8ToUTF16(root["gamePath"].asString());
  TakeBool(root["closeToHide"], settings.closeToHide);
  TakeBool(root["downloadLimit"], settings.downloadLimit);
  TakeBool(root["predlcLimit"], settings.predlcLimit);
  TakeBool(root["automaticStart"], settings.automaticStart);
  TakeBool(root["autoUpdate"], settings.autoUpdate);
  return true;
}

void LauncherData::SaveSettings() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  // Works on a copy so that the lock is free again while the file is written.
  LauncherSettings copy = GetSettings();
  WriteJsonFile(tbase::UTF16ToUTF8(SaveFile(L"EnvConfig.json")), SettingsJson(copy));
}

bool LauncherData::LoadDownloadRecord() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  Json::Value root;
  if (!ReadJsonObject(SaveFile(L"Log.json"), root))
    return false;
  if (!root.isObject())
    return true;
  // TakeBool needs a plain bool, so the atomic flag goes through a local that starts with its
  // present value and keeps it when the key is missing.
  bool first_install = download_record.firstInstall;
  TakeBool(root["firstInstall"], first_install);
  download_record.firstInstall = first_install;
  TakeUint64(root["downloadSize"], download_record.downloadSize);
  TakeUint64(root["downloadSpeed"], download_record.downloadSpeed);
  TakeUint64(root["downloadTime"], download_record.downloadTime);
  if (root["downloadVersion"].isString())
    download_record.downloadVersion = root["downloadVersion"].asString();
  return true;
}

void LauncherData::SaveDownloadRecord() {
  Json::Value root(Json::objectValue);
  root["firstInstall"] = download_record.firstInstall.load();
  root["downloadSize"] = static_cast<Json::Int64>(download_record.downloadSize.load());
  root["downloadSpeed"] = static_cast<Json::Int64>(download_record.downloadSpeed.load());
  root["downloadTime"] = static_cast<Json::Int64>(download_record.downloadTime.load());
  root["downloadVersion"] = download_record.downloadVersion;
  WriteJsonFile(tbase::UTF16ToUTF8(SaveFile(L"Log.json")), root);
}

// The copy in the save folder wins; the one under the game folder is a fallback. That path comes
// from the settings, so they have to be loaded first. The text is stored without trimming, and
// failure is not reported.
void LauncherData::LoadGid() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  gid.clear();
  if (ReadWholeFileW(SaveFile(L"gid.txt"), gid))
    return;
  std::wstring game_save = NormalizeDirPathW(GetGamePath(), true) + L"save\\gid.txt";
  ReadWholeFileW(game_save, gid);
}

// True means that the file parsed, not that it named a package type; without one the member keeps
// its value. Load clears it only on false.
bool LauncherData::LoadExtraConfig() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  Json::Value root;
  if (!ReadJsonObject(SaveFile(L"extra_config.txt"), root))
    return false;
  if (root.isObject() && root["install_package_type"].isString())
    install_package_type = root["install_package_type"].asString();
  return true;
}

std::wstring LauncherData::GetGamePath() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return settings.gamePath;
}

// The result is copied before the guard unlocks, so all fields belong to the same moment. The
// mutex is re-entrant, so a caller may already hold it.
LauncherSettings LauncherData::GetSettings() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return settings;
}
