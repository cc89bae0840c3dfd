/*
 * Trims, splits and replaces on standard strings. Trimming and replacing change the caller's
 * string in place, while splitting returns copies.
 */
#include "base/string_util.h"

namespace tbase {

namespace {

// Builds the result apart from the text, so inserted text is not searched again: "a" to "aa" in
// "aba" gives "aabaa" and 2. Without a match the text is not touched.
template <typename Text>
int ReplaceAll(const Text& find, const Text& replace, Text& text) {
  if (find.empty())
    return 0;
  int count = 0;
  Text result;
  size_t start = 0;
  for (size_t found = text.find(find); found != Text::npos; found = text.find(find, start)) {
    result.append(text, start, found - start);
    result += replace;
    start = found + find.size();
    ++count;
  }
  if (count == 0)
    return 0;
  result.append(text, start, Text::npos);
  text.swap(result);
  return count;
}

}  // namespace

std::wstring& StringTrimRight(std::wstring& text) {
  size_t end = text.size();
  // The blank is 32, outside the range test, so it needs its own. A text of blanks alone ends up
  // empty.
  while (end > 0 && (text[end - 1] == L' ' || static_cast<unsigned>(text[end - 1]) < 30))
    --end;
  text.erase(end);
  return text;
}

std::list<std::wstring> StringTokenize(const std::wstring& text, const std::wstring& delimiters) {
  std::list<std::wstring> tokens;
  size_t start = text.find_first_not_of(delimiters);
  while (start != std::wstring::npos) {
    size_t end = text.find_first_of(delimiters, start);
    // With no further delimiter, npos takes the rest of the text and ends the loop.
    tokens.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
    start = end == std::wstring::npos ? end : text.find_first_not_of(delimiters, end);
  }
  return tokens;
}

int StringReplaceAll(const std::string& find, const std::string& replace, std::string& text) {
  return ReplaceAll(find, replace, text);
}

int StringReplaceAll(const std::wstring& find, const std::wstring& replace, std::wstring& text) {
  return ReplaceAll(find, replace, text);
}

}  // namespace tbase
