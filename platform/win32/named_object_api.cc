#include "platform/win32/named_object_api.h"

#include <fcntl.h>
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

std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/')
    return runtime;
  const char* temp = std::getenv("TMPDIR");
  return temp && temp[0] == '/' ? temp : "/tmp";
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

// Close-on-exec: an inherited descriptor would keep the lock alive in a child.
int OpenLockFile(LPCWSTR name) {
  if (!name || !IsSafeName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  int descriptor = open(NamedObjectLockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
  std::string file = Utf8FromWide(name);
  std::string folder = LockFolder();
  if (!std::getenv("XDG_RUNTIME_DIR"))
    file += "-" + std::to_string(getuid());  // the temp folder is shared between users
  return folder + "/" + file + ".lock";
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
