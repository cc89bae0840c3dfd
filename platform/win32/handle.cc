/*
 * Converts between handles and object pointers by plain casts; CloseHandle deletes the object, so
 * every copy of that handle is dead afterwards.
 */
#include "platform/win32/handle.h"

#include "platform/win32/error_codes.h"

KernelObject* KernelObjectFromHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
    return nullptr;
  return static_cast<KernelObject*>(handle);
}

HANDLE HandleFromKernelObject(KernelObject* object) {
  return static_cast<HANDLE>(object);
}

BOOL CloseHandle(HANDLE handle) {
  KernelObject* object = KernelObjectFromHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete object;
  return TRUE;
}
