/*
 * Handles paths as plain strings and asks the file system only about modules and folders. Folder
 * creation splits a path into components that keep their separators, so joining them again yields
 * each parent in turn. The module folder is found by cutting the file name off the module's full
 * path.
 */
#include "base/file_path.h"

#include <vector>

#include "base/string_util.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace tbase {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool IsExistingFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring NormalizeFilePath(const std::wstring& path) {
  std::wstring normalized = path;
  if (normalized.empty())
    return normalized;
  // Slashes go first so that mixed runs also shrink: C:/a/\b becomes C:\a\\b and then C:\a\b.
  StringReplaceAll(L"/", L"\\", normalized);
  StringReplaceAll(L"\\\\", L"\\", normalized);
  return normalized;
}

std::wstring GetModuleFilePath(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0)
      return std::wstring();
    // A truncated result fills the buffer, so a length that comes this close to its size is
    // retried with twice the room: 260, 520, 1040 characters.
    if (length < buffer.size() - 1)
      return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);  // longer than the buffer: try again
  }
}

bool FilePathApartDirectory(const std::wstring& path, std::wstring& folder) {
  // Also keeps size() - 1 below from wrapping round on an empty path. On false, folder is left as
  // it was.
  if (path.size() < 2)
    return false;
  for (size_t i = path.size() - 1; i >= 1; --i) {
    if (IsSeparator(path[i])) {
      // For C:\a\b.txt the match is at index 4, which gives C:\a\.
      folder = path.substr(0, i + 1);
      return true;
    }
  }
  return false;
}

std::wstring GetCurrentModuleDirectory() {
  HMODULE module = nullptr;
  // This function's own address identifies the module it is linked into, whether that is the
  // executable or a DLL. The reference count is left unchanged, so there is no handle to release.
  auto* address = reinterpret_cast<LPCWSTR>(&GetCurrentModuleDirectory);
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          address, &module)) {
    return L".\\";
  }
  std::wstring folder;
  if (!FilePathApartDirectory(GetModuleFilePath(module), folder))
    return L".\\";
  return folder;
}

bool ParsePathComponents(const wchar_t* path, std::list<std::wstring>& components) {
  components.clear();
  if (!path)
    return false;
  std::wstring current;
  for (const wchar_t* p = path; *p; ++p) {
    if (!IsSeparator(*p)) {
      current += *p;
      continue;
    }
    if (current.empty() && components.empty() && p == path) {
      components.push_back(L"\\");
    } else if (!current.empty()) {
      components.push_back(current + L"\\");
    }
    current.clear();
  }
  if (!current.empty())
    components.push_back(current);
  return true;
}

bool CreateDirectoryTree(const std::wstring& path) {
  if (IsExistingFolder(path))
    return true;
  std::list<std::wstring> components;
  if (!ParsePathComponents(path.c_str(), components) || components.empty())
    return false;
  std::wstring prefix;
  for (const std::wstring& component : components) {
    prefix += component;
    if (IsExistingFolder(prefix))
      continue;
    if (CreateDirectoryW(prefix.c_str(), nullptr))
      continue;
    // Another thread or process may have created the folder since the check above; a file of that
    // name still fails. Folders already made are left in place.
    if (GetLastError() != ERROR_ALREADY_EXISTS || !IsExistingFolder(prefix))
      return false;
  }
  return true;
}

void CloseHandleIfSet(HANDLE& handle) {
  if (handle) {
    CloseHandle(handle);
    handle = nullptr;
  }
}

}  // namespace tbase
