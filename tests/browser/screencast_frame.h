#pragma once

// A frame as the engine's screencast sends it: a PNG file in base64 text.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/png_bytes.h"

namespace test {

inline std::string Base64(const std::vector<unsigned char>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t count = std::min<size_t>(3, bytes.size() - i);
    uint32_t chunk = 0;
    for (size_t k = 0; k < 3; ++k)
      chunk = (chunk << 8) | (k < count ? bytes[i + k] : 0);
    for (size_t digit = 0; digit < 4; ++digit)
      text += digit <= count ? kDigits[(chunk >> (18 - 6 * digit)) & 63] : '=';
  }
  return text;
}

// Straight ARGB words, rows packed.
inline std::string ScreencastFrame(int width, int height, const std::vector<uint32_t>& argb) {
  return Base64(EncodePng(width, height, argb));
}

}  // namespace test
