/*
 * Converts packed MS-DOS date and time words, and local file times, to FILETIME values. Both
 * conversions work on one signed 64-bit count of 100 ns ticks, which Ticks joins from the two
 * halves and SetTicks splits again. The DOS conversion applies no time zone, so a local DOS time
 * needs LocalFileTimeToFileTime afterwards.
 */
#include "platform/win32/file_time.h"

#include <ctime>

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969, day
  // 306, in era 4: 584388 + 135080 - 719468 = 0.
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<int64_t>(day_of_era) - 719468;
}

void SetTicks(int64_t ticks, FILETIME* file_time) {
  file_time->dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  file_time->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
}

int64_t Ticks(const FILETIME* file_time) {
  return static_cast<int64_t>((static_cast<uint64_t>(file_time->dwHighDateTime) << 32) |
                              file_time->dwLowDateTime);
}

}  // namespace

BOOL DosDateTimeToFileTime(WORD dos_date, WORD dos_time, FILETIME* file_time) {
  unsigned day = dos_date & 0x1F;
  unsigned month = (dos_date >> 5) & 0x0F;
  // The top seven bits count years from 1980: 0x2821 is year 20, month 1, day 1, so 2000-01-01.
  int64_t year = 1980 + (dos_date >> 9);
  // Stored in steps of two seconds. Five bits reach 62, hence the range test below.
  unsigned seconds = (dos_time & 0x1F) * 2;
  unsigned minutes = (dos_time >> 5) & 0x3F;
  unsigned hours = dos_time >> 11;
  if (!file_time || day == 0 || month == 0 || month > 12 || hours > 23 || minutes > 59 ||
      seconds > 59) {
    return FALSE;
  }
  int64_t unix_seconds =
      DaysFromCivil(year, month, day) * 86400 + hours * 3600 + minutes * 60 + seconds;
  SetTicks((unix_seconds + kSecondsFrom1601To1970) * kTicksPerSecond, file_time);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local_time, FILETIME* file_time) {
  if (!local_time || !file_time) {
    return FALSE;
  }
  int64_t ticks = Ticks(local_time);
  time_t wall = static_cast<time_t>(ticks / kTicksPerSecond - kSecondsFrom1601To1970);
  struct tm local {};
  if (!localtime_r(&wall, &local)) {
    return FALSE;
  }
  // tm_gmtoff is seconds east of UTC, so it is subtracted: 12:00 at +3600 becomes 11:00. Working
  // on the original ticks keeps the fraction of a second.
  SetTicks(ticks - static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond, file_time);
  return TRUE;
}
