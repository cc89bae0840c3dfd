/*
 * Reads and writes single values under HKEY_LOCAL_MACHINE, opening and closing the key within each
 * call. OpenHklm asks for the 64-bit view throughout, so 32-bit and 64-bit builds see the same
 * keys. Failures become plain results: empty text, "0" or -1.
 */
#include "launcher/system/registry_helpers.h"

#include <cstring>
#include <cwchar>

#include "platform/win32/error_codes.h"
#include "platform/win32/registry_api.h"

namespace {

// Counts wide characters in StoredStringEquals but bytes in ReadHklmString.
constexpr DWORD kValueBufferSize = 260;

HKEY OpenHklm(const std::wstring& key, REGSAM access) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, access | KEY_WOW64_64KEY, &handle) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  return handle;
}

// The alternate is tried when the first key cannot be opened with the requested access; a value
// missing from an opened key does not lead there.
HKEY OpenEither(const std::wstring& key, const std::wstring& alternate_key, REGSAM access) {
  HKEY handle = OpenHklm(key, access);
  if (!handle && !alternate_key.empty())
    handle = OpenHklm(alternate_key, access);
  return handle;
}

// A stored value too long for the buffer makes the query fail and counts as different, so it is
// written again. The bounded length is needed because registry strings may lack a terminating NUL.
bool StoredStringEquals(HKEY handle, const std::wstring& value_name, const std::wstring& value) {
  wchar_t buffer[kValueBufferSize] = {};
  DWORD size = sizeof(buffer);
  if (RegQueryValueExW(handle, value_name.c_str(), nullptr, nullptr,
                       reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
    return false;
  }
  return std::wstring(buffer, wcsnlen(buffer, kValueBufferSize)) == value;
}

}  // namespace

std::string ReadHklmString(const std::wstring& key, const std::string& value_name) {
  HKEY handle = OpenHklm(key, KEY_READ);
  if (!handle)
    return {};
  char buffer[kValueBufferSize] = {};
  DWORD size = sizeof(buffer);
  LSTATUS status = RegQueryValueExA(handle, value_name.c_str(), nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  // A value of more than 260 bytes fails the query and gives empty text, not a cut one.
  if (status != ERROR_SUCCESS)
    return {};
  return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

std::string ReadHklmDwordText(const std::wstring& key, const std::string& value_name) {
  DWORD number = 0;
  HKEY handle = OpenHklm(key, KEY_READ);
  if (handle) {
    DWORD size = sizeof(number);
    if (RegQueryValueExA(handle, value_name.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS) {
      // A failed query may have left something in number, so it is cleared again.
      number = 0;
    }
    RegCloseKey(handle);
  }
  return std::to_string(number);
}

int WriteHklmStringIfChanged(const std::wstring& key,
                             const std::wstring& alternate_key,
                             const std::wstring& value_name,
                             const std::wstring& value) {
  // Reading first means that an unchanged value needs no write access. The later open for writing
  // chooses between the keys anew.
  HKEY handle = OpenEither(key, alternate_key, KEY_READ);
  if (handle) {
    bool unchanged = StoredStringEquals(handle, value_name, value);
    RegCloseKey(handle);
    if (unchanged)
      return 0;
  }
  handle = OpenEither(key, alternate_key, KEY_SET_VALUE);
  if (!handle)
    return -1;
  // The size is in bytes and includes the NUL: "ab" takes three wide characters.
  auto size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  LSTATUS status = RegSetValueExW(handle, value_name.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(value.c_str()), size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS ? 1 : -1;
}
