#pragma once

// An operating-system thread whose body is Run. Made and destroyed by its controlling thread; the
// destructor waits for the thread to end.

#include <atomic>

#include "platform/win32/windows_types.h"

namespace tbase {

class Thread {
 public:
  Thread() = default;
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread at once; false when it could not be made.
  bool Create();

  DWORD thread_id() const { return thread_id_; }
  HANDLE thread_handle() const { return thread_handle_; }
  int priority() const { return priority_; }
  // 0 leaves the priority alone; 1 lowest, 2 below normal, 3 highest, 4 time critical.
  void set_priority(int priority) { priority_ = priority; }

 protected:
  virtual void Run() {}
  // Waits for the thread without time-out and closes its handle.
  void Join();

  // Written by the thread itself as well as by its controller.
  std::atomic<DWORD> thread_id_{0};
  HANDLE thread_handle_ = nullptr;
  int priority_ = 0;

 private:
  static UINT ThreadProc(void* argument);
};

}  // namespace tbase
