#pragma once

// Kernel handles. A HANDLE points to a KernelObject; CloseHandle destroys it.

#include "platform/win32/windows_types.h"

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Returns the object behind a handle, or null for a null or invalid handle.
KernelObject* KernelObjectFromHandle(HANDLE handle);
HANDLE HandleFromKernelObject(KernelObject* object);

BOOL CloseHandle(HANDLE handle);
