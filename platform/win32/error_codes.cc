/*
 * Holds the last-error value and translates errno values into Windows codes. Setting and reading
 * must happen on the same thread, and a success does not clear an earlier error by itself.
 */
#include "platform/win32/error_codes.h"

#include <cerrno>

namespace {
// One value per thread, so a failure elsewhere cannot overwrite it between a call and its check.
thread_local DWORD last_error = ERROR_SUCCESS;
}

DWORD GetLastError() {
  return last_error;
}

void SetLastError(DWORD error) {
  last_error = error;
}

DWORD ErrorFromErrno(int error_number) {
  switch (error_number) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    // Windows refuses to open a directory as a plain file with access denied, so EISDIR belongs to
    // this group.
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EILSEQ:
      return ERROR_NO_UNICODE_TRANSLATION;
    // An errno without an entry still becomes an error, so a failure is not mistaken for success.
    default:
      return ERROR_ACCESS_DENIED;
  }
}
