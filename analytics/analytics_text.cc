/*
 * Turns report values into the text that goes into JSON bodies and query strings.
 */
#include "analytics/analytics_text.h"

#include <json/writer.h>

#include "base/string_printf.h"

std::string SerializeAnalyticsBody(const Json::Value& document) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  builder["indentation"] = "";
  return Json::writeString(builder, document);
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string MebibytesPerSecondText(uint64_t bytes_per_second) {
  // Example: 1572864 bytes per second scale to 1.5 and print as "1.500". A float holds about seven
  // significant digits, so large values are rounded.
  float value = static_cast<float>(bytes_per_second) * (1.0f / 1048576.0f);
  return tbase::StringPrintf("%.3f", static_cast<double>(value));
}

std::string GibibytesText(uint64_t bytes) {
  float value = static_cast<float>(bytes) * (1.0f / 1073741824.0f);
  return tbase::StringPrintf("%.3f", static_cast<double>(value));
}

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  // The unsigned type keeps bytes above 127 positive, so that the shift below gives an index from
  // 0 to 15: byte 0xE4 becomes "%E4".
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
      continue;
    }
    encoded += '%';
    encoded += kHex[c >> 4];
    encoded += kHex[c & 15];
  }
  return encoded;
}
