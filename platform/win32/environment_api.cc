/*
 * Reads and changes environment variables, converting names and values between wide text and the
 * bytes the C library keeps.
 */
#include "platform/win32/environment_api.h"

#include <cstdlib>

#include "platform/win32/error_codes.h"
#include "platform/win32/native_path.h"

bool GetEnvironmentText(LPCWSTR name, std::wstring& value) {
  if (!name)
    return false;
  const char* text = std::getenv(Utf8FromWide(name).c_str());
  if (!text)
    return false;
  // Converted at once, since a later setenv may invalidate the pointer from getenv; value stays
  // untouched when the variable is not set.
  value = WideFromNative(text);
  return true;
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (!name || !name[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string key = Utf8FromWide(name);
  // The 1 lets setenv replace an existing value.
  int result = value ? setenv(key.c_str(), Utf8FromWide(value).c_str(), 1) : unsetenv(key.c_str());
  return result == 0 ? TRUE : FALSE;
}
