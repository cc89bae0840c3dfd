#pragma once

// Conversions between MS-DOS date and time words, file times (100 ns steps since 1601, UTC)
// and local file times.

#include "platform/win32/windows_types.h"

// Fields out of range (month 0, day 0, ...) fail as on Windows.
BOOL DosDateTimeToFileTime(WORD dos_date, WORD dos_time, FILETIME* file_time);
// Takes the local file time as the zone's wall-clock time at that moment.
BOOL LocalFileTimeToFileTime(const FILETIME* local_time, FILETIME* file_time);
