/*
 * Asks the system to compare its version with 6.minor, service pack 0.
 */
#include "ui/core/windows_version.h"

#include "platform/win32/version_api.h"

namespace ui {

bool IsWindowsVersionOrLater(int minor) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = 6;
  info.dwMinorVersion = static_cast<DWORD>(minor);
  info.wServicePackMajor = 0;
  ULONGLONG mask = 0;
  // The three fields are compared in order of weight, so a higher major version passes whatever
  // its minor number is.
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            mask) != FALSE;
}

}  // namespace ui
