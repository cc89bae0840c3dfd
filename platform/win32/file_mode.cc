/*
 * Gives a file one of two fixed modes, replacing its former permission bits, through one helper
 * behind the narrow and wide calls.
 */
#include "platform/win32/file_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/native_path.h"

namespace {

BOOL SetMode(const std::string& path, bool executable) {
  struct stat info;
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  // chmod follows links and would change the target's mode, so a link is skipped and still counts
  // as success.
  if (S_ISLNK(info.st_mode))
    return TRUE;
  if (::chmod(path.c_str(), executable ? 0755 : 0644) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL SetInstalledFileModeA(LPCSTR path, bool executable) {
  return SetMode(NativePath(path), executable);
}

BOOL SetInstalledFileModeW(LPCWSTR path, bool executable) {
  return SetMode(NativePath(path), executable);
}
