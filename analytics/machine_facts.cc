/*
 * Answers each fact by asking a system helper at the time of the call; this class caches nothing.
 * The UI language and the game check come instead from functions handed in at start-up and kept in
 * one holder behind a mutex. The country is derived in two steps: a locale name from the
 * environment, then its country part.
 */
#include "analytics/machine_facts.h"

#include <chrono>
#include <mutex>

#include "analytics/local_ip_address.h"
#include "base/code_page_conversion.h"
#include "base/file_path.h"
#include "launcher/files/file_util.h"
#include "launcher/system/device_id.h"
#include "launcher/system/registry_helpers.h"
#include "launcher/system/system_info.h"
#include "platform/win32/environment_api.h"

namespace {

struct Sources {
  std::mutex mutex;
  std::function<std::wstring()> ui_language;
  std::function<bool()> game_running;
};

Sources& GetSources() {
  // Built on first use, so a setter may be called before any MachineFacts exists. The language
  // guarantees that concurrent first calls build it once.
  static Sources sources;
  return sources;
}

// The locale the system formats with: the first of the usual variables that is set.
std::string SystemLocaleName() {
  // The order gives the precedence: LC_ALL wins over LC_CTYPE, which wins over LANG. A variable
  // that is set but empty is passed over.
  for (const wchar_t* name : {L"LC_ALL", L"LC_CTYPE", L"LANG"}) {
    std::wstring value;
    if (GetEnvironmentText(name, value) && !value.empty())
      return tbase::UTF16ToUTF8(value);
  }
  return "";
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void SetUiLanguageSource(std::function<std::wstring()> source) {
  Sources& sources = GetSources();
  std::lock_guard<std::mutex> guard(sources.mutex);
  // Replaces any earlier source; an empty function brings back the default language.
  sources.ui_language = std::move(source);
}

void SetGameRunningCheck(std::function<bool()> check) {
  Sources& sources = GetSources();
  std::lock_guard<std::mutex> guard(sources.mutex);
  sources.game_running = std::move(check);
}

bool CountryOfLocaleName(const std::string& locale, std::string& country) {
  size_t underscore = locale.find('_');
  if (underscore == std::string::npos)
    return false;
  // For "de_DE.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters are
  // taken: "DE". Without a "." or "@" the rest of the name is taken.
  size_t end = locale.find_first_of(".@", underscore);
  std::string part = locale.substr(
      underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
  // Only two-letter countries pass, so "es_419" and "zh_Hans" give false, and country keeps its
  // old value.
  if (part.size() != 2 || !IsAsciiLetter(part[0]) || !IsAsciiLetter(part[1]))
    return false;
  // "en_us" and "en_US" both give "US".
  for (char& c : part) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  country = part;
  return true;
}

std::string MachineFacts::MachineGuid() {
  return ReadHklmString(L"SOFTWARE\\Microsoft\\Cryptography\\", "MachineGuid");
}

std::string MachineFacts::DeviceId() {
  return GetDeviceId();
}

std::string MachineFacts::CpuName() {
  return GetCpuName();
}

std::string MachineFacts::OsVersion() {
  return GetOsVersionString();
}

std::string MachineFacts::ProductName() {
  return ReadHklmString(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\", "ProductName");
}

bool MachineFacts::CountryCode(std::string& code) {
  return CountryOfLocaleName(SystemLocaleName(), code);
}

void MachineFacts::UtcDateTime(std::string& date, std::string& time) {
  GetUtcDateTimeStrings(date, time);
}

int64_t MachineFacts::SecondsSinceEpoch() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // The cast drops the fraction of a second.
  return std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
}

std::wstring MachineFacts::LauncherFolder() {
  return tbase::GetCurrentModuleDirectory();
}

bool MachineFacts::FreeBytes(const std::wstring& path, uint64_t& free) {
  // The helper also fills in the total size, which is not passed on.
  uint64_t total = 0;
  return GetDriveSpaceW(path, total, free);
}

bool MachineFacts::IsGameRunning() {
  // The check is copied under the mutex and called after its release. The mutex is not recursive,
  // so a check that called a setter while it was held would deadlock, and a slow one would block
  // the setters.
  std::function<bool()> check;
  {
    Sources& sources = GetSources();
    std::lock_guard<std::mutex> guard(sources.mutex);
    check = sources.game_running;
  }
  // An unset check means not running; calling an empty std::function would throw.
  return check && check();
}

std::wstring MachineFacts::UiLanguage() {
  std::function<std::wstring()> source;
  {
    Sources& sources = GetSources();
    std::lock_guard<std::mutex> guard(sources.mutex);
    // Copied out for the same reason as in IsGameRunning.
    source = sources.ui_language;
  }
  return source ? source() : L"zh_CN";
}

std::string MachineFacts::LocalIpAddress() {
  return GetLocalIpAddress();
}
