// Open files as handles: CreateFile, ReadFile, WriteFile and friends.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win32/atomic_file.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/native_path.h"

namespace {

// Owns the descriptor: destroying the object closes it, so the descriptor must not be closed
// elsewhere once it is wrapped.
class FileObject : public KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Gives -1 for a handle that is not a file, such as an event. Callers test for that before any
// system call and report ERROR_INVALID_HANDLE.
int FileDescriptor(HANDLE handle) {
  auto* file = dynamic_cast<FileObject*>(KernelObjectFromHandle(handle));
  return file ? file->fd() : -1;
}

// Combines access and disposition into open() flags. Read and write access with CREATE_ALWAYS
// gives O_RDWR | O_CREAT | O_TRUNC, plus O_CLOEXEC so that child programs don't inherit the file.
// Without GENERIC_WRITE the file opens read-only.
int OpenFlags(DWORD access, DWORD disposition) {
  int flags = O_CLOEXEC;
  bool reads = access & GENERIC_READ;
  bool writes = access & GENERIC_WRITE;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW:
      return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS:
      return flags | O_CREAT;
    case TRUNCATE_EXISTING:
      return flags | O_TRUNC;
    // OPEN_EXISTING ends here: with no O_CREAT, a missing file is an error.
    default:
      return flags;
  }
}

HANDLE OpenNative(const std::string& path, DWORD access, DWORD disposition) {
  // Dispositions run from 1 to 5 without gaps, so this range test leaves OPEN_EXISTING as the one
  // value for the default case in OpenFlags.
  if (path.empty() || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int fd = ::open(path.c_str(), OpenFlags(access, disposition), 0644);
  if (fd < 0) {
    // EEXIST comes from O_EXCL, that is, from CREATE_NEW on a name already taken.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  // Linux opens a folder for reading without complaint, so the type is checked on the open
  // descriptor, which can't be swapped for another file in between.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return HandleFromKernelObject(new FileObject(fd));
}

// The descriptor from CreateTemporarySibling passes to a FileObject, so the result is read,
// written and closed like any other file handle.
HANDLE OpenTemporarySibling(const std::string& path, std::string& temporary) {
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int fd = CreateTemporarySibling(path, temporary);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return HandleFromKernelObject(new FileObject(fd));
}

}  // namespace

HANDLE CreateTemporarySiblingA(LPCSTR path, std::string& temporary) {
  return OpenTemporarySibling(NativePath(path), temporary);
}

HANDLE CreateTemporarySiblingW(LPCWSTR path, std::wstring& temporary) {
  std::string native;
  HANDLE file = OpenTemporarySibling(NativePath(path), native);
  // On failure the caller's string keeps its old value.
  if (file != INVALID_HANDLE_VALUE)
    temporary = WideFromNative(native);
  return file;
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
  return OpenNative(NativePath(path), access, disposition);
}

// Share mode, security, flags and template file are ignored; just the path, access and disposition
// have an effect.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
  return OpenNative(NativePath(path), access, disposition);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, void*) {
  int fd = FileDescriptor(file);
  if (read)
    *read = 0;
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD total = 0;
  auto* bytes = static_cast<char*>(buffer);
  // read() may return fewer bytes than asked before the end of the file, so the loop goes on until
  // count is reached or a read gives 0. EINTR means that a signal came before any data, and the
  // same read is repeated.
  while (total < count) {
    ssize_t got = ::read(fd, bytes + total, count - total);
    if (got < 0 && errno == EINTR)
      continue;
    // After an error *read stays 0, even if earlier rounds had put bytes in the buffer.
    if (got < 0) {
      SetLastError(ErrorFromErrno(errno));
      return FALSE;
    }
    if (got == 0)
      break;
    total += static_cast<DWORD>(got);
  }
  if (read)
    *read = total;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* written, void*) {
  int fd = FileDescriptor(file);
  if (written)
    *written = 0;
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD total = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (total < count) {
    ssize_t put = ::write(fd, bytes + total, count - total);
    if (put < 0 && errno == EINTR)
      continue;
    // A write that takes nothing would repeat forever, so 0 counts as a full disk. Unlike
    // ReadFile, a failure here reports the bytes that did get written.
    if (put <= 0) {
      SetLastError(put < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
      if (written)
        *written = total;
      return FALSE;
    }
    total += static_cast<DWORD>(put);
  }
  if (written)
    *written = total;
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  struct stat info;
  int fd = FileDescriptor(file);
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
    return FALSE;
  }
  size->QuadPart = info.st_size;
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method) {
  int fd = FileDescriptor(file);
  // Any method other than FILE_CURRENT and FILE_END counts from the start of the file.
  int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
  off_t result = fd < 0 ? -1 : ::lseek(fd, distance.QuadPart, whence);
  // A target before the start of the file fails: distance -10 from FILE_BEGIN gives
  // ERROR_INVALID_PARAMETER and leaves the position where it was.
  if (result < 0) {
    SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (position)
    position->QuadPart = result;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
  int fd = FileDescriptor(file);
  // The current position becomes the new length. After a seek to 100, a 300-byte file is cut to
  // 100 bytes and a 40-byte file grows to 100, the gap reading as zeros.
  off_t here = fd < 0 ? -1 : ::lseek(fd, 0, SEEK_CUR);
  if (here < 0 || ::ftruncate(fd, here) != 0) {
    SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  int fd = FileDescriptor(file);
  if (fd < 0 || ::fsync(fd) != 0) {
    SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
