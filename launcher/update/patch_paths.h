#pragma once

// The file calls the patch wrappers make, for narrow (UTF-8) and wide paths alike, so that each
// wrapper is written once.

#include <string>

#include "base/code_page_conversion.h"
#include "platform/win32/file_api.h"

namespace patch_paths {

inline HANDLE OpenExisting(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}
inline HANDLE OpenExisting(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

inline HANDLE CreateFresh(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}
inline HANDLE CreateFresh(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline void Delete(const std::string& path) {
  DeleteFileA(path.c_str());
}
inline void Delete(const std::wstring& path) {
  DeleteFileW(path.c_str());
}

inline bool Replace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}
inline bool Replace(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

inline std::string Utf8(const std::string& path) {
  return path;
}
inline std::string Utf8(const std::wstring& path) {
  return tbase::UTF16ToUTF8(path);
}

// Where the patched bytes go until they are complete and checked.
inline std::string OutputTempPath(const std::string& new_path) {
  return new_path + ".patch_tmp";
}
inline std::wstring OutputTempPath(const std::wstring& new_path) {
  return new_path + L".patch_tmp";
}

// The same file by name, once '\' and '/' are alike and "." and ".." are resolved.
inline bool SameFile(const std::string& a, const std::string& b) {
  char full_a[4096];
  char full_b[4096];
  DWORD length_a = GetFullPathNameA(a.c_str(), sizeof(full_a), full_a, nullptr);
  DWORD length_b = GetFullPathNameA(b.c_str(), sizeof(full_b), full_b, nullptr);
  return length_a > 0 && length_a < sizeof(full_a) && length_b > 0 && length_b < sizeof(full_b) &&
         std::string(full_a, length_a) == std::string(full_b, length_b);
}
inline bool SameFile(const std::wstring& a, const std::wstring& b) {
  return SameFile(Utf8(a), Utf8(b));
}

}  // namespace patch_paths
