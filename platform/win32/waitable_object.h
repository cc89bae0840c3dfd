#pragma once

// A kernel object that WaitForSingleObject and MsgWaitForMultipleObjectsEx can wait on. Its
// descriptor is readable while the object is signalled; TryAcquire takes the signal (an auto-reset
// event resets, a thread or a manual-reset event stays signalled).

#include "platform/win32/handle.h"

class WaitableObject : public KernelObject {
 public:
  virtual int descriptor() const = 0;
  virtual bool TryAcquire() = 0;
};

// The waitable object behind a handle, or null when the handle is not one.
WaitableObject* WaitableObjectFromHandle(HANDLE handle);
