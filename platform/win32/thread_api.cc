/*
 * Runs each started routine on a detached POSIX thread. BeginThreadEx makes one event that the new
 * thread and the returned handle's ThreadObject share, so either side may go away first; the
 * thread sets it as its last thread-local object is destroyed. Ids come from a single counter,
 * both for threads started here and for others when they first ask.
 */
#include <pthread.h>

#include <atomic>
#include <memory>
#include <utility>

#include "platform/win32/error_codes.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/thread_object.h"

namespace {

std::atomic<DWORD> next_thread_id{1};

// Zero means that no id has been given yet, which is why the counter starts at 1.
DWORD& CurrentThreadIdSlot() {
  thread_local DWORD id = 0;
  return id;
}

// Destroyed last of the thread's thread-local objects (it is made first), so that a waiter sees the
// thread ended only after its message queue and records are gone.
class EndedSignal {
 public:
  void Arm(std::shared_ptr<EventObject> ended) { ended_ = std::move(ended); }
  ~EndedSignal() {
    if (ended_)
      ended_->Set();
  }

 private:
  std::shared_ptr<EventObject> ended_;
};

struct ThreadStart {
  ThreadStartRoutine routine;
  void* argument;
  DWORD id;
  std::shared_ptr<EventObject> ended;
};

void* ThreadEntry(void* raw) {
  // The thread owns the start record from here on and frees it when the routine returns.
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  thread_local EndedSignal signal;
  signal.Arm(std::move(start->ended));
  CurrentThreadIdSlot() = start->id;
  start->routine(start->argument);
  return nullptr;
}

ThreadObject* ThreadFromHandle(HANDLE handle) {
  return dynamic_cast<ThreadObject*>(KernelObjectFromHandle(handle));
}

}  // namespace

uintptr_t BeginThreadEx(SECURITY_ATTRIBUTES*,
                        UINT,
                        ThreadStartRoutine routine,
                        void* argument,
                        UINT flags,
                        UINT* thread_id) {
  // The thread runs as soon as it is created, so a suspended start is refused.
  if (!routine || (flags & CREATE_SUSPENDED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto ended = std::make_shared<EventObject>(true, false);
  DWORD id = next_thread_id.fetch_add(1);
  auto* start = new ThreadStart{routine, argument, id, ended};
  pthread_t thread;
  // On failure ThreadEntry never runs, so the record must be freed here.
  if (pthread_create(&thread, nullptr, ThreadEntry, start) != 0) {
    delete start;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // Nothing joins the thread; its end is seen through the event.
  pthread_detach(thread);
  if (thread_id)
    *thread_id = id;
  return reinterpret_cast<uintptr_t>(HandleFromKernelObject(new ThreadObject(id, ended)));
}

DWORD GetCurrentThreadId() {
  DWORD& id = CurrentThreadIdSlot();
  if (id == 0)
    id = next_thread_id.fetch_add(1);
  return id;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
  ThreadObject* thread = ThreadFromHandle(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The value is only kept for GetThreadPriority.
  thread->set_priority(priority);
  return TRUE;
}

int GetThreadPriority(HANDLE handle) {
  ThreadObject* thread = ThreadFromHandle(handle);
  return thread ? thread->priority() : THREAD_PRIORITY_NORMAL;
}

BOOL TerminateThread(HANDLE, DWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}
