#include "platform/cef/cef_string.h"

#include <climits>

#include "platform/win32/code_page.h"

namespace {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX)
    return std::wstring();
  int length = static_cast<int>(utf8.size());
  int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
  return wide;
}

}  // namespace

CefString::CefString(const std::string& utf8) : text_(Widen(utf8)) {}

CefString::CefString(const char* utf8) : text_(Widen(utf8 ? std::string(utf8) : std::string())) {}

std::string CefString::ToString() const {
  if (text_.empty() || text_.size() > INT_MAX / 4)
    return std::string();
  int length = static_cast<int>(text_.size());
  int needed = WideCharToMultiByte(CP_UTF8, 0, text_.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0)
    WideCharToMultiByte(CP_UTF8, 0, text_.data(), length, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}
