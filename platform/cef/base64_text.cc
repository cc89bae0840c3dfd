/*
 * Decodes padded base64 in groups of four characters, each giving up to three bytes. The result is
 * built aside and moved to the caller at the end, so refused text leaves bytes unchanged; empty
 * text is accepted and gives no bytes.
 */
#include "platform/cef/base64_text.h"

#include <cstdint>

namespace cef_engine {

namespace {

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

}  // namespace

bool DecodeBase64(std::string_view text, std::string& bytes) {
  if (text.size() % 4 != 0)
    return false;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=')
    padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  std::string decoded;
  decoded.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int value[4];
    for (size_t j = 0; j < 4; ++j) {
      // Padding counts as zero bits only at the end of the last group; elsewhere '=' gets -1 from
      // SextetOf and is refused. "TWE=" has values 19, 22, 4, 0 and padding 1, so it yields the
      // two bytes "Ma".
      bool padded = last && j >= 4 - padding;
      value[j] = padded ? 0 : SextetOf(text[i + j]);
      if (value[j] < 0)
        return false;
    }
    uint32_t group = (value[0] << 18) | (value[1] << 12) | (value[2] << 6) | value[3];
    decoded.push_back(static_cast<char>(group >> 16));
    if (!last || padding < 2)
      decoded.push_back(static_cast<char>((group >> 8) & 0xff));
    if (!last || padding < 1)
      decoded.push_back(static_cast<char>(group & 0xff));
  }
  bytes = std::move(decoded);
  return true;
}

}  // namespace cef_engine
