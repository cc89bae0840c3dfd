/*
 * Runs a virtual Run on a system thread. A non-null handle marks a thread still to be joined:
 * Create sets it, and Join waits, closes it and clears it, so a second Join returns at once.
 */
#include "base/thread.h"

#include "platform/win32/sync_api.h"

namespace tbase {

namespace {

int OperatingSystemPriority(int priority) {
  switch (priority) {
    case 1:
      return THREAD_PRIORITY_LOWEST;
    case 2:
      return THREAD_PRIORITY_BELOW_NORMAL;
    case 3:
      return THREAD_PRIORITY_HIGHEST;
    case 4:
      return THREAD_PRIORITY_TIME_CRITICAL;
    default:
      return THREAD_PRIORITY_BELOW_NORMAL;
  }
}

}  // namespace

Thread::~Thread() {
  Join();
}

bool Thread::Create() {
  UINT id = 0;
  uintptr_t handle = BeginThreadEx(nullptr, 0, ThreadProc, this, 0, &id);
  // Both 0 and 1 count as failure.
  if (handle < 2) {
    thread_id_ = 0;
    thread_handle_ = nullptr;
    return false;
  }
  // The new thread may already be inside Run here, so Run cannot count on the handle being set or
  // the priority applied.
  thread_handle_ = reinterpret_cast<HANDLE>(handle);
  thread_id_ = id;
  if (priority_ >= 1)
    SetThreadPriority(thread_handle_, OperatingSystemPriority(priority_));
  return true;
}

void Thread::Join() {
  if (!thread_handle_)
    return;
  if (WaitForSingleObject(thread_handle_, INFINITE) != WAIT_OBJECT_0)
    TerminateThread(thread_handle_, 0);
  CloseHandle(thread_handle_);
  thread_handle_ = nullptr;
  thread_id_ = 0;
}

UINT Thread::ThreadProc(void* argument) {
  static_cast<Thread*>(argument)->Run();
  return 0;
}

}  // namespace tbase
