/*
 * Creates, signals and waits on events through handles. Each call turns its handle back into an
 * object with a dynamic_cast, so a handle of the wrong kind fails with ERROR_INVALID_HANDLE. In a
 * wait, TryAcquire decides the outcome, and the object's descriptor only tells when to look again.
 */
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/descriptor_wait.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/event_object.h"
#include "platform/win32/sync_api.h"

namespace {

EventObject* EventFromHandle(HANDLE handle) {
  return dynamic_cast<EventObject*>(KernelObjectFromHandle(handle));
}

}  // namespace

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manual_reset, BOOL initial_state, LPCWSTR) {
  return HandleFromKernelObject(new EventObject(manual_reset != FALSE, initial_state != FALSE));
}

BOOL SetEvent(HANDLE handle) {
  EventObject* event = EventFromHandle(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  EventObject* event = EventFromHandle(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  event->Reset();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  WaitableObject* object = WaitableObjectFromHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  DWORD start = timeGetTime();
  std::vector<pollfd> descriptors{{object->descriptor(), POLLIN, 0}};
  for (;;) {
    // A readable descriptor is no promise: another thread may take an auto-reset event first, so
    // every wake-up leads back to this test.
    if (object->TryAcquire())
      return WAIT_OBJECT_0;
    if (!WaitForReadable(descriptors, milliseconds, start))
      return object->TryAcquire() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
}
