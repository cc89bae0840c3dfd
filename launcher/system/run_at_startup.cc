/*
 * Turns the launcher's start with Windows on or off through one value in the machine's Run key.
 * The 32-bit key path is preferred, and the plain path is used when that one cannot be opened.
 */
#include "launcher/system/run_at_startup.h"

#include "base/file_path.h"
#include "launcher/system/registry_helpers.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/registry_api.h"

namespace {

constexpr wchar_t kRunKey32[] = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValueName[] = L"ZORLauncher";

bool DeleteRunValue(const wchar_t* key_path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return false;
  // The result is ignored: an absent value still counts as handled, and false means that the key
  // could not be opened, which sends DisableRunAtStartup to the other path.
  RegDeleteValueW(key, kRunValueName);
  RegCloseKey(key);
  return true;
}

}  // namespace

bool EnableRunAtStartup() {
  std::wstring executable = tbase::GetModuleFilePath(nullptr);
  return WriteHklmStringIfChanged(kRunKey32, kRunKey, kRunValueName, executable) >= 0;
}

void DisableRunAtStartup() {
  if (!DeleteRunValue(kRunKey32))
    DeleteRunValue(kRunKey);
}
