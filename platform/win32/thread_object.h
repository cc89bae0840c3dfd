#pragma once

// A thread's handle: signalled once the thread has ended. The ended signal is an event shared with
// the thread itself, so that closing the handle early is safe.

#include <memory>

#include "platform/win32/event_object.h"

class ThreadObject : public WaitableObject {
 public:
  ThreadObject(DWORD id, std::shared_ptr<EventObject> ended);

  int descriptor() const override { return ended_->descriptor(); }
  bool TryAcquire() override { return ended_->TryAcquire(); }
  DWORD id() const { return id_; }
  int priority() const { return priority_; }
  void set_priority(int priority) { priority_ = priority; }

 private:
  const DWORD id_;
  std::shared_ptr<EventObject> ended_;
  int priority_ = 0;
};
