/*
 * Converts paths and text between Windows-style wide strings and the UTF-8, slash-separated form
 * the file system takes. The wide NativePath goes through Utf8FromWide and then the narrow
 * overload, so the slash rule sits in one place.
 */
#include "platform/win32/native_path.h"

#include <algorithm>

#include "platform/win32/code_page.h"

std::string NativePath(const char* path) {
  std::string native = path ? path : "";
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::string NativePath(const wchar_t* path) {
  if (!path || !*path)
    return std::string();
  return NativePath(Utf8FromWide(path).c_str());
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty())
    return std::string();
  int length = static_cast<int>(text.size());
  // The first call only measures; the explicit length leaves out a terminator, so the string holds
  // just the text.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromNative(const std::string& path) {
  if (path.empty())
    return std::wstring();
  int size =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}
