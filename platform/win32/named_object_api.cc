#include "platform/win32/named_object_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/native_path.h"

namespace {

class NamedLock : public KernelObject {
 public:
  explicit NamedLock(int descriptor) : descriptor_(descriptor) {}
  ~NamedLock() override { close(descriptor_); }

 private:
  int descriptor_;
};

bool IsWritableFolder(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

struct LockFolder {
  std::string path;
  bool in_temp = false;
};

// The runtime folder is often unset or gone (after su, under cron, over ssh); then a folder of the
// user's own in the temp folder stands in, so that the locks still tell one process from another.
LockFolder FindLockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && IsWritableFolder(runtime))
    return {runtime, false};
  const char* temp = std::getenv("TMPDIR");
  std::string base = temp && temp[0] == '/' ? temp : "/tmp";
  return {base + "/zor-launcher-" + std::to_string(::getuid()), true};
}

// The temp folder is shared: the stand-in must be a real folder (no link), the user's, and closed
// to everyone else, or another user could hold the locks first. Checked on the opened folder
// itself, so that nothing can be swapped in between.
int OpenLockFolder(const LockFolder& folder) {
  if (!folder.in_temp)
    return ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::mkdir(folder.path.c_str(), 0700);
  int descriptor = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0)
    return -1;
  struct stat info;
  if (::fstat(descriptor, &info) == 0 && info.st_uid == ::getuid() && (info.st_mode & 077) == 0)
    return descriptor;
  ::close(descriptor);
  return -1;
}

bool IsSafeName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..")
    return false;
  for (wchar_t c : name) {
    if (c == L'/' || c == L'\\' || c < 0x20)
      return false;
  }
  return true;
}

std::string LockFileName(LPCWSTR name) {
  return Utf8FromWide(name) + ".lock";
}

// Close-on-exec: an inherited descriptor would keep the lock alive in a child.
int OpenLockFile(LPCWSTR name) {
  if (!name || !IsSafeName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  int folder = OpenLockFolder(FindLockFolder());
  if (folder < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  std::string file = LockFileName(name);
  int descriptor = ::openat(folder, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  ::close(folder);
  if (descriptor < 0)
    SetLastError(ERROR_ACCESS_DENIED);
  return descriptor;
}

struct flock WholeFileWriteLock() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return lock;
}

HANDLE TakeLock(int descriptor) {
  struct flock lock = WholeFileWriteLock();
  bool taken = fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
  SetLastError(taken ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return HandleFromKernelObject(new NamedLock(descriptor));
}

}  // namespace

std::string NamedObjectLockPath(LPCWSTR name) {
  return FindLockFolder().path + "/" + LockFileName(name);
}

HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES*, LONG, LONG, LPCWSTR name) {
  int descriptor = OpenLockFile(name);
  if (descriptor < 0)
    return nullptr;
  return TakeLock(descriptor);
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initial_owner, LPCWSTR name) {
  int descriptor = OpenLockFile(name);
  if (descriptor < 0)
    return nullptr;
  if (initial_owner)
    return TakeLock(descriptor);
  struct flock lock = WholeFileWriteLock();
  bool held = fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  SetLastError(held ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return HandleFromKernelObject(new NamedLock(descriptor));
}
