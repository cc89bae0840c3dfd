/*
 * Encodes each wide character as UTF-8 while noting the byte at which it starts, then answers
 * lookups from that table alone. The table has one more entry than the text has characters and
 * rises strictly, since every character takes at least one byte; the binary search in CharOf
 * depends on that order.
 */
#include "platform/textserv/utf8_index.h"

#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t ScalarValue(wchar_t character) {
  // Where wchar_t is signed, a negative value becomes a huge one here and so fails the range
  // check.
  auto value = static_cast<char32_t>(character);
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kReplacement;
  return value;
}

void Append(char32_t value, std::string* utf8) {
  if (value < 0x80) {
    utf8->push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    utf8->push_back(static_cast<char>(0xC0 | (value >> 6)));
    utf8->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    utf8->push_back(static_cast<char>(0xE0 | (value >> 12)));
    utf8->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    utf8->push_back(static_cast<char>(0xF0 | (value >> 18)));
    utf8->push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

}  // namespace

Utf8Index::Utf8Index(const std::wstring& text) {
  utf8_.reserve(text.size());
  byte_of_char_.reserve(text.size() + 1);
  for (wchar_t character : text) {
    byte_of_char_.push_back(static_cast<int>(utf8_.size()));
    // A NUL would end Pango's text early; it is no character a line shows.
    Append(character == L'\0' ? kReplacement : ScalarValue(character), &utf8_);
  }
  byte_of_char_.push_back(static_cast<int>(utf8_.size()));
}

int Utf8Index::ByteOf(size_t character) const {
  return byte_of_char_[std::min(character, chars())];
}

size_t Utf8Index::CharOf(int byte) const {
  if (byte <= 0)
    return 0;
  // With characters of one and two bytes the table is 0, 1, 3: byte 2 finds the entry 3 at index 2
  // and steps back to character 1. Byte 9 finds no entry and gives 3 - 1 = 2, which is chars().
  auto after = std::upper_bound(byte_of_char_.begin(), byte_of_char_.end(), byte);
  return std::min(static_cast<size_t>(after - byte_of_char_.begin()) - 1, chars());
}
