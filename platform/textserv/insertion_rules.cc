/*
 * Filters text one character at a time for a single-line field; unwanted characters are skipped,
 * while a line break or zero ends the text.
 */
#include "platform/textserv/insertion_rules.h"

bool IsLineBreak(wchar_t character) {
  return character == L'\r' || character == L'\n' || character == 0x2028 || character == 0x2029;
}

bool IsInsertable(wchar_t character, bool digits_only) {
  if (digits_only)
    return character >= L'0' && character <= L'9';
  auto value = static_cast<char32_t>(character);
  if (value < 0x20 || value == 0x7F || (value >= 0x80 && value < 0xA0))
    return false;
  // Surrogate halves are refused even in pairs; a pair has to be combined into one character
  // before it comes here.
  if (value >= 0xD800 && value <= 0xDFFF)
    return false;
  return value <= 0x10FFFF;
}

std::wstring TakeInsertable(const wchar_t* text, size_t max_scan, size_t room, bool digits_only) {
  std::wstring taken;
  if (!text)
    return taken;
  // max_scan counts the characters read, room those taken: digits only with room 3, "12a34" gives
  // "123".
  for (size_t at = 0; at < max_scan && taken.size() < room; ++at) {
    wchar_t character = text[at];
    if (character == L'\0' || IsLineBreak(character))
      break;
    if (IsInsertable(character, digits_only))
      taken.push_back(character);
  }
  return taken;
}

std::wstring FirstLine(const std::wstring& text) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (IsLineBreak(text[at]))
      return text.substr(0, at);
  }
  return text;
}
