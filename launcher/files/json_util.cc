/*
 * Parses, searches and writes JSON with jsoncpp, and splits and formats small texts such as
 * versions and durations. The file functions go through the whole-file helpers, so a JSON file is
 * built as text in memory before anything is written. Lists of strings are made by turning scalars
 * into text and passing over arrays and objects. The searching and list-reading functions report
 * absence or failure through their return value.
 */
#include "launcher/files/json_util.h"

#include <climits>
#include <cwchar>
#include <sstream>

#include "base/string_printf.h"
#include "launcher/files/file_util.h"
#include "platform/win32/json_document.h"

namespace {

// A scalar's text as jsoncpp writes it; false for arrays and objects, which have none.
bool StringForm(const Json::Value& element, std::string& text) {
  // The test comes first because asString throws for arrays and objects. A null passes and gives
  // an empty text.
  if (element.isArray() || element.isObject())
    return false;
  text = element.asString();
  return true;
}

// With the separator "_", "a__b" gives "a", "" and "b", a leading separator gives an empty first
// part, and "a_" gives just "a".
template <typename Text>
int SplitString(const Text& text, const Text& separator, std::vector<Text>& parts) {
  parts.clear();
  if (text.empty() || separator.empty())
    return 0;
  size_t start = 0;
  for (size_t found = text.find_first_of(separator); found != Text::npos;
       found = text.find_first_of(separator, start)) {
    parts.push_back(text.substr(start, found - start));
    start = found + separator.size();
    if (start >= text.size())
      break;
  }
  if (start < text.size())
    parts.push_back(text.substr(start));
  return static_cast<int>(parts.size());
}

// A signed decimal at the start of part (blanks and a sign allowed); false when there is none
// or it does not fit in 32 bits.
bool LeadingNumber(const std::string& part, int& number) {
  size_t i = 0;
  while (i < part.size() && (part[i] == ' ' || (part[i] >= '\t' && part[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-'))
    negative = part[i++] == '-';
  if (i >= part.size() || part[i] < '0' || part[i] > '9')
    return false;
  long long value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    value = value * 10 + (part[i] - '0');
    // Checked after each digit, so value cannot overflow however long the number is. One more than
    // INT_MAX is let through because "-2147483648" needs it; without the minus sign the range test
    // below refuses it.
    if (value > static_cast<long long>(INT_MAX) + 1)
      return false;
  }
  value = negative ? -value : value;
  if (value > INT_MAX || value < INT_MIN)
    return false;
  // Text after the digits is ignored, so "12b" gives 12. The output is written only on success.
  number = static_cast<int>(value);
  return true;
}

}  // namespace

bool ParseJson(const std::string& text, Json::Value& value, std::string& errors) {
  if (text.empty())
    return false;
  return ParseJsonDocument(text, value, errors);
}

// Only arrays are searched further: an object held directly by a member is not entered, nor is an
// array inside an array. Members are taken in name order, so in {"a":[{"x":1}],"x":2} a search for
// "x" finds 1, since "a" is searched before "x" is reached. A null member of the right name does
// not end the search.
bool FindJsonMember(const Json::Value& value, const std::string& name, Json::Value& out) {
  if (!value.isObject())
    return false;
  for (const std::string& member : value.getMemberNames()) {
    const Json::Value& child = value[member];
    if (member == name && !child.isNull()) {
      out = child;
      return true;
    }
    if (!child.isArray())
      continue;
    for (const Json::Value& element : child) {
      if (FindJsonMember(element, name, out))
        return true;
    }
  }
  return false;
}

bool ParseJsonStringList(const Json::Value& value,
                         const std::string& key,
                         std::vector<std::string>& list) {
  list.clear();
  Json::Value member;
  if (!FindJsonMember(value, key, member))
    return false;
  std::string text;
  // A single scalar counts as a list of one, so callers need not care which form the JSON uses.
  if (!member.isArray()) {
    if (StringForm(member, text))
      list.push_back(text);
    return !list.empty();
  }
  for (const Json::Value& element : member) {
    if (StringForm(element, text))
      list.push_back(text);
  }
  return !list.empty();
}

std::string WriteJsonText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "\t";
  return Json::writeString(builder, value);
}

bool WriteJsonFile(const std::string& path, const Json::Value& value) {
  return WriteWholeFileA(path, WriteJsonText(value));
}

bool WriteStringListFile(const std::string& path, const std::vector<std::string>& list) {
  // Created as an array so that an empty list is written as [] and not as null.
  Json::Value array(Json::arrayValue);
  for (const std::string& entry : list)
    array.append(entry);
  return WriteJsonFile(path, array);
}

bool ReadStringListFile(const std::string& path, std::vector<std::string>& list) {
  std::string text;
  std::string errors;
  Json::Value value;
  // All three checks come before the list is touched, so a missing or malformed file leaves the
  // caller's entries alone.
  if (!ReadWholeFileA(path, text) || !ParseJson(text, value, errors) || !value.isArray())
    return false;
  std::string entry;
  for (const Json::Value& element : value) {
    if (StringForm(element, entry))
      list.push_back(entry);
  }
  return true;
}

int SplitStringA(const std::string& text,
                 const std::string& separator,
                 std::vector<std::string>& parts) {
  return SplitString(text, separator, parts);
}

int SplitStringW(const std::wstring& text,
                 const std::wstring& separator,
                 std::vector<std::wstring>& parts) {
  return SplitString(text, separator, parts);
}

// The parameter order is first, third, second: "1_2_3" sets first to 1, third to 3 and second to
// 2. Two or four parts are refused.
bool ParseVersionTriple(const std::string& text, int& first, int& third, int& second) {
  first = third = second = 0;
  std::vector<std::string> parts;
  if (SplitStringA(text, "_", parts) != 3)
    return false;
  // Parsed into a local array so that a bad part leaves all three outputs at 0, not some of them
  // set.
  int numbers[3];
  for (int i = 0; i < 3; ++i) {
    if (!LeadingNumber(parts[i], numbers[i]))
      return false;
  }
  first = numbers[0];
  third = numbers[2];
  second = numbers[1];
  return true;
}

// 7325 seconds is 2 hours with 125 left over, giving "02:02:05". The text is cut to fit: a size of
// 6 yields "02:02" plus the terminator and returns 5, as the terminator is not counted.
int FormatDuration(unsigned int seconds, wchar_t* buffer, size_t size) {
  unsigned int hours = seconds >= 3600 ? seconds / 3600 : 0;
  unsigned int rest = seconds - hours * 3600;
  std::wstring text = tbase::StringPrintf(L"%02u:%02u:%02u", hours, rest / 60, rest % 60);
  if (!buffer || size == 0)
    return 0;
  size_t length = std::min(text.size(), size - 1);
  std::wmemcpy(buffer, text.c_str(), length);
  buffer[length] = L'\0';
  return static_cast<int>(length);
}
