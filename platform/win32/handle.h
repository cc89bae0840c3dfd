#pragma once

// Kernel handles. A HANDLE points to a KernelObject; CloseHandle destroys it, and ScopedHandle
// closes the one it holds at the end of its scope.

#include "platform/win32/windows_types.h"

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Returns the object behind a handle, or null for a null or invalid handle.
KernelObject* KernelObjectFromHandle(HANDLE handle);
HANDLE HandleFromKernelObject(KernelObject* object);

BOOL CloseHandle(HANDLE handle);

// Closes the handle it holds when it goes.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Gives the handle up without closing it.
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  void Close() {
    if (valid())
      CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};
