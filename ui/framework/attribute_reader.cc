/*
 * Parses skin attribute text into numbers and the Win32 structures built from them. Everything
 * numeric goes through ReadAttributeInt; the list readers call it repeatedly through
 * ReadAttributeInts, which uses the reported end position to find the next number. Missing or
 * malformed numbers come out as 0, so callers cannot tell them from a real 0.
 */
#include "ui/framework/attribute_reader.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "ui/framework/place_holder.h"

namespace ui {
namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

// Reads `count` numbers, each starting one character after the previous one ended; the ones past
// the end of the text are 0.
std::vector<int> ReadAttributeInts(const std::wstring& text, size_t count) {
  std::vector<int> numbers;
  size_t start = 0;
  while (numbers.size() < count) {
    size_t end = start;
    numbers.push_back(ReadAttributeInt(text, start, &end));
    // Steps over one separator: in "10,20" the first number ends at 2, so the second starts at 3.
    // A missing number also moves on by one character.
    start = end + 1;
  }
  return numbers;
}

}  // namespace

int ReadAttributeInt(const std::wstring& text, size_t start, size_t* end) {
  // A failed read reports the start itself, even after blanks or a sign were skipped.
  if (end)
    *end = start;
  size_t at = start;
  while (at < text.size() && IsBlank(text[at]))
    ++at;
  bool negative = at < text.size() && text[at] == L'-';
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
    ++at;
  if (at >= text.size() || !IsDigit(text[at]))
    return 0;
  // Accumulated as a magnitude with room for INT_MIN; larger values stay clamped.
  constexpr int64_t kLimit = static_cast<int64_t>(INT_MAX) + 1;
  int64_t magnitude = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    // Stopping once past the limit keeps the int64_t from overflowing however many digits follow.
    if (magnitude <= kLimit)
      magnitude = magnitude * 10 + (text[at] - L'0');
  }
  if (end)
    *end = at;
  if (negative)
    return magnitude >= kLimit ? INT_MIN : static_cast<int>(-magnitude);
  return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

SIZE ReadAttributeSize(const std::wstring& text) {
  std::vector<int> numbers = ReadAttributeInts(text, 2);
  return {numbers[0], numbers[1]};
}

POINT ReadAttributePoint(const std::wstring& text) {
  std::vector<int> numbers = ReadAttributeInts(text, 2);
  return {numbers[0], numbers[1]};
}

RECT ReadAttributeRect(const std::wstring& text) {
  std::vector<int> numbers = ReadAttributeInts(text, 4);
  return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

int ReadAttributeDimension(const std::wstring& text) {
  if (text == L"stretch")
    return kDimensionStretch;
  if (text == L"auto")
    return kDimensionAuto;
  return ReadAttributeInt(text);
}

bool ReadAttributeBool(const std::wstring& text) {
  return text == L"true";
}

}  // namespace ui
