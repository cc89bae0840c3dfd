// Whole-file and folder operations: attributes, delete, create, move, copy, existence tests.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/file_attributes.h"
#include "platform/win32/native_path.h"

// Only the owner's write bit decides read-only. A folder with mode 0555 gives 0x11 (directory and
// read-only). A plain 0644 file sets no bit and gets FILE_ATTRIBUTE_ARCHIVE, so the result is
// never 0.
DWORD AttributesFromStat(const struct stat& info) {
  if (S_ISLNK(info.st_mode))
    return FILE_ATTRIBUTE_REPARSE_POINT;
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode))
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(info.st_mode & S_IWUSR))
    attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_ARCHIVE;
}

namespace {

// Takes the error as an argument because callers may have to save errno before cleaning up, or
// choose a value themselves. Returning FALSE lets them report and leave in one statement.
BOOL Fail(int error_number) {
  SetLastError(ErrorFromErrno(error_number));
  return FALSE;
}

// lstat looks at the link itself, so a link whose target is missing still has attributes.
DWORD GetAttributes(const std::string& path) {
  struct stat info;
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesFromStat(info);
}

BOOL SetAttributes(const std::string& path, DWORD attributes) {
  struct stat info;
  if (path.empty() || ::lstat(path.c_str(), &info) != 0)
    return Fail(path.empty() ? ENOENT : errno);
  if (S_ISLNK(info.st_mode))
    return TRUE;  // A link has no permissions of its own.
  // Keeps the permission, set-id and sticky bits and drops the file type, which chmod doesn't
  // take.
  mode_t mode = info.st_mode & 07777;
  // Setting read-only removes all three write bits, but clearing it gives back just the owner's:
  // 0664 becomes 0444, then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)
                                                : mode | S_IWUSR;
  if (::chmod(path.c_str(), mode) != 0)
    return Fail(errno);
  return TRUE;
}

BOOL DeleteNative(const std::string& path) {
  struct stat info;
  if (path.empty() || ::lstat(path.c_str(), &info) != 0)
    return Fail(path.empty() ? ENOENT : errno);
  // Linux would answer EISDIR to unlink on a folder; EACCES is chosen here before the call is
  // made.
  if (S_ISDIR(info.st_mode))
    return Fail(EACCES);
  // Windows refuses to delete a read-only file.
  if (!(info.st_mode & S_IWUSR) && !S_ISLNK(info.st_mode))
    return Fail(EACCES);
  if (::unlink(path.c_str()) != 0)
    return Fail(errno);
  return TRUE;
}

BOOL CreateNative(const std::string& path) {
  if (path.empty())
    return Fail(ENOENT);
  // Creates the last component only: the parent must exist, and a name already taken fails with
  // EEXIST.
  if (::mkdir(path.c_str(), 0755) != 0)
    return Fail(errno);
  return TRUE;
}

BOOL RemoveNative(const std::string& path) {
  struct stat info;
  if (path.empty() || ::lstat(path.c_str(), &info) != 0)
    return Fail(path.empty() ? ENOENT : errno);
  // A link to a folder is refused too, since lstat sees the link. A folder that still has entries
  // gets past this test and fails in rmdir.
  if (!S_ISDIR(info.st_mode))
    return Fail(ENOTDIR);
  if (::rmdir(path.c_str()) != 0)
    return Fail(errno);
  return TRUE;
}

// Copies the bytes in blocks and removes the target if a read, a write or the final close fails,
// so a broken copy isn't left behind. Times are not carried over.
BOOL CopyNative(const std::string& from, const std::string& to, BOOL fail_if_exists) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return Fail(errno);
  // A folder opens for reading on Linux; refuse it before the target is truncated.
  struct stat info;
  if (::fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
    int error_number = S_ISDIR(info.st_mode) ? EACCES : errno;
    ::close(in);
    return Fail(error_number);
  }
  // O_EXCL makes the existence test and the creation a single step, so no other process can create
  // the target in between.
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (fail_if_exists ? O_EXCL : 0);
  // The source's permission bits apply only when the target is created, and the umask reduces
  // them. An existing target keeps its own mode.
  int out = ::open(to.c_str(), flags, info.st_mode & 0777);
  if (out < 0) {
    // Saved first, because close() may overwrite errno.
    int error_number = errno;
    ::close(in);
    return Fail(error_number);
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    // One write may take part of the block: if 40000 of 65536 bytes go out, the next round starts
    // at offset 40000 with 25536 left.
    for (ssize_t done = 0; ok && done < got;) {
      ssize_t put = ::write(out, buffer + done, got - done);
      if (put < 0 && errno == EINTR)
        continue;
      ok = put > 0;
      done += put > 0 ? put : 0;
    }
    if (!ok)
      break;
  }
  int error_number = errno;
  ::close(in);
  // Some file systems report a failed write only at close, so a copy isn't complete until this
  // succeeds.
  if (::close(out) != 0)
    ok = false;
  if (!ok) {
    ::unlink(to.c_str());
    return Fail(error_number ? error_number : EIO);
  }
  return TRUE;
}

BOOL MoveNative(const std::string& from, const std::string& to, DWORD flags) {
  struct stat info;
  // rename() replaces an existing target silently, so the name has to be tested beforehand. lstat
  // makes a dangling link count as taken.
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::lstat(to.c_str(), &info) == 0)
    return Fail(EEXIST);
  if (::rename(from.c_str(), to.c_str()) == 0)
    return TRUE;
  // EXDEV means that the two paths are on different file systems, where rename can't work. Only
  // then, and only if the caller allows it, is the file copied instead.
  if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED))
    return Fail(errno);
  // CopyNative has already set the last error. The source is removed only after the whole copy has
  // succeeded.
  if (!CopyNative(from, to, FALSE))
    return FALSE;
  ::unlink(from.c_str());
  return TRUE;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder here, although GetAttributes
  // reports it as a reparse point.
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info;
  // A link with a missing target exists by this test.
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string NativeMode(const std::string& mode) {
  // "rb" becomes "rbe", and a mode that already has an 'e' stays as it is.
  return mode.find('e') == std::string::npos ? mode + "e" : mode;  // close on exec
}

// As on Windows, a folder never opens as a stream: Linux would hand out one that reads nothing.
FILE* OpenStream(const std::string& path, const std::string& mode) {
  FILE* stream = std::fopen(path.c_str(), NativeMode(mode).c_str());
  if (!stream)
    return nullptr;
  struct stat info;
  if (::fstat(::fileno(stream), &info) == 0 && !S_ISDIR(info.st_mode))
    return stream;
  std::fclose(stream);
  // Set after fclose, which may change errno; fopen_s returns this value.
  errno = EACCES;
  return nullptr;
}

}  // namespace

// From here to PathFileExistsW, the narrow and wide versions differ only in how NativePath
// converts their paths; the shared helper does the work.
DWORD GetFileAttributesA(LPCSTR path) {
  return GetAttributes(NativePath(path));
}
DWORD GetFileAttributesW(LPCWSTR path) {
  return GetAttributes(NativePath(path));
}
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  return SetAttributes(NativePath(path), attributes);
}
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  return SetAttributes(NativePath(path), attributes);
}
BOOL DeleteFileA(LPCSTR path) {
  return DeleteNative(NativePath(path));
}
BOOL DeleteFileW(LPCWSTR path) {
  return DeleteNative(NativePath(path));
}
BOOL CreateDirectoryA(LPCSTR path, void*) {
  return CreateNative(NativePath(path));
}
BOOL CreateDirectoryW(LPCWSTR path, void*) {
  return CreateNative(NativePath(path));
}
BOOL RemoveDirectoryA(LPCSTR path) {
  return RemoveNative(NativePath(path));
}
BOOL RemoveDirectoryW(LPCWSTR path) {
  return RemoveNative(NativePath(path));
}
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  return MoveNative(NativePath(from), NativePath(to), flags);
}
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  return MoveNative(NativePath(from), NativePath(to), flags);
}
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL fail_if_exists) {
  return CopyNative(NativePath(from), NativePath(to), fail_if_exists);
}
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
  return CopyNative(NativePath(from), NativePath(to), fail_if_exists);
}
BOOL PathIsDirectoryA(LPCSTR path) {
  return IsDirectory(NativePath(path));
}
BOOL PathIsDirectoryW(LPCWSTR path) {
  return IsDirectory(NativePath(path));
}
BOOL PathFileExistsA(LPCSTR path) {
  return Exists(NativePath(path));
}
BOOL PathFileExistsW(LPCWSTR path) {
  return Exists(NativePath(path));
}

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  // The mode passes through NativePath as well, simply to make it a narrow string.
  return OpenStream(NativePath(path), NativePath(mode));
}

int fopen_s(FILE** file, const char* path, const char* mode) {
  *file = OpenStream(NativePath(path), mode ? mode : "");
  // errno still holds the reason, because OpenStream leaves it set on every failure.
  return *file ? 0 : errno;
}
