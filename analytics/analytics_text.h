#pragma once

// The constants and text forms shared by every analytics document and the attribution query.

#include <cstdint>
#include <string>

#include <json/value.h>

inline constexpr char kAnalyticsGameId[] = "10043";
inline constexpr char kAnalyticsPackageId[] = "com.quillfengames.zor.pc.int";

// One compact line, keys in byte order, non-ASCII text as raw UTF-8.
std::string SerializeAnalyticsBody(const Json::Value& document);

// Only ASCII letters change; every other byte stays.
std::string AsciiLower(std::string text);

// A byte rate in MiB/s and a byte count in GiB, scaled in single precision, "%.3f".
std::string MebibytesPerSecondText(uint64_t bytes_per_second);
std::string GibibytesText(uint64_t bytes);

// Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as "%" and two uppercase hex digits.
std::string PercentEncode(const std::string& text);
