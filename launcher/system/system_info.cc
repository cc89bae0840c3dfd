/*
 * Builds short texts about the machine and the clock. The version and processor texts are read
 * from the registry afresh on each call, and the current time goes through the same formatter as a
 * given moment, so both have one layout.
 */
#include "launcher/system/system_info.h"

#include <chrono>

#include "base/string_printf.h"
#include "launcher/system/registry_helpers.h"

namespace {

constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";
constexpr wchar_t kProcessorKey[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\";

}  // namespace

std::string GetOsVersionString() {
  // Joined as text: "10", "0" and "19045" give "10.0.19045".
  return ReadHklmDwordText(kCurrentVersionKey, "CurrentMajorVersionNumber") + "." +
         ReadHklmDwordText(kCurrentVersionKey, "CurrentMinorVersionNumber") + "." +
         ReadHklmString(kCurrentVersionKey, "CurrentBuild");
}

std::string GetCpuName() {
  return ReadHklmString(kProcessorKey, "ProcessorNameString");
}

void FormatUtcDateTime(int64_t epoch_seconds, std::string& date, std::string& time) {
  using namespace std::chrono;
  sys_seconds moment{std::chrono::seconds(epoch_seconds)};
  // floor rounds down even before 1970, so the time of day stays positive: -1 gives 1969-12-31 and
  // 23:59:59, where truncation would give 1970-01-01 and a negative remainder.
  sys_days day = floor<days>(moment);
  year_month_day ymd{day};
  hh_mm_ss<std::chrono::seconds> clock{moment - day};
  date = tbase::StringPrintf("%4d-%02d-%02d", static_cast<int>(ymd.year()),
                             static_cast<int>(static_cast<unsigned>(ymd.month())),
                             static_cast<int>(static_cast<unsigned>(ymd.day())));
  time = tbase::StringPrintf("%02d:%02d:%02d", static_cast<int>(clock.hours().count()),
                             static_cast<int>(clock.minutes().count()),
                             static_cast<int>(clock.seconds().count()));
}

bool GetUtcDateTimeStrings(std::string& date, std::string& time) {
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  FormatUtcDateTime(now.time_since_epoch().count(), date, time);
  return true;
}
