#pragma once

// The machine's description for the analytics documents: operating-system version, processor
// name and the UTC date and time texts. Keeps no state.

#include <cstdint>
#include <string>

// Major version, ".", minor version, ".", build.
std::string GetOsVersionString();
std::string GetCpuName();
// "%4d-%02d-%02d" and "%02d:%02d:%02d" of the current UTC time. Always true.
bool GetUtcDateTimeStrings(std::string& date, std::string& time);
// The same texts for a moment given as seconds since 1970-01-01 UTC.
void FormatUtcDateTime(int64_t seconds, std::string& date, std::string& time);
