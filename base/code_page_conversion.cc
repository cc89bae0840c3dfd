/*
 * Calls each Windows conversion function twice, first without a buffer to learn the size and then
 * to fill an output string resized to it. The pointer forms let the API look for the terminator,
 * while the string forms pass an explicit length. The two functions that return a string wrap the
 * string forms and drop their status.
 */
#include "base/code_page_conversion.h"

#include <climits>

namespace tbase {

bool UTF8ToUTF16(const char* utf8, std::wstring& output) {
  output.clear();
  if (!utf8)
    return false;
  // With length -1 the size counts the terminator: "abc" gives 4 and is cut to 3 below, and ""
  // gives 1, so it succeeds with an empty result.
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (size <= 0)
    return false;
  output.resize(size);
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, output.data(), size);
  output.resize(size - 1);  // the terminator
  return true;
}

bool UTF16ToUTF8(const wchar_t* utf16, std::string& output) {
  output.clear();
  if (!utf16)
    return false;
  int size = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0)
    return false;
  output.resize(size);
  WideCharToMultiByte(CP_UTF8, 0, utf16, -1, output.data(), size, nullptr, nullptr);
  output.resize(size - 1);
  return true;
}

bool MBCSToUnicode(const std::string& input, std::wstring& output, UINT code_page) {
  output.clear();
  // The API rejects a zero length, so empty input has to succeed before the call.
  if (input.empty())
    return true;
  if (input.size() > INT_MAX)
    return false;
  int length = static_cast<int>(input.size());
  int size = MultiByteToWideChar(code_page, 0, input.data(), length, nullptr, 0);
  if (size <= 0)
    return false;
  output.resize(size);
  MultiByteToWideChar(code_page, 0, input.data(), length, output.data(), size);
  return true;
}

bool UnicodeToMBCS(const std::wstring& input, std::string& output, UINT code_page) {
  output.clear();
  if (input.empty())
    return true;
  if (input.size() > INT_MAX)
    return false;
  int length = static_cast<int>(input.size());
  // The last two arguments must stay null, because CP_UTF8 does not accept a default character.
  int size = WideCharToMultiByte(code_page, 0, input.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0)
    return false;
  output.resize(size);
  WideCharToMultiByte(code_page, 0, input.data(), length, output.data(), size, nullptr, nullptr);
  return true;
}

std::wstring UTF8ToUTF16(const std::string& utf8) {
  std::wstring output;
  MBCSToUnicode(utf8, output, CP_UTF8);
  return output;
}

std::string UTF16ToUTF8(const std::wstring& utf16) {
  std::string output;
  UnicodeToMBCS(utf16, output, CP_UTF8);
  return output;
}

}  // namespace tbase
