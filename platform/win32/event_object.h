#pragma once

// An event: signalled state kept under a lock, mirrored in an eventfd for poll().

#include <mutex>

#include "platform/win32/waitable_object.h"

class EventObject : public WaitableObject {
 public:
  EventObject(bool manual_reset, bool initial_state);
  ~EventObject() override;

  int descriptor() const override { return descriptor_; }
  bool TryAcquire() override;
  void Set();
  void Reset();

 private:
  const bool manual_reset_;
  const int descriptor_;
  std::mutex lock_;
  bool signalled_ = false;
};
