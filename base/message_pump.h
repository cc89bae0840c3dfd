#pragma once

// The waiting part of a thread's loop: it calls the delegate's work operations while they find
// work and otherwise sleeps until woken or until delayed work is due.

#include <cstdint>

namespace tbase {

class MessagePump {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // Each returns true when it ran a task.
    virtual bool DoWork() = 0;
    // `next_delayed_work_time` is the loop-clock time of the next delayed task, 0 for none.
    virtual bool DoDelayedWork(int64_t& next_delayed_work_time) = 0;
    virtual bool DoIdleWork() = 0;
  };

  virtual ~MessagePump() = default;
  virtual void Run(Delegate* delegate) = 0;
  virtual void Quit() = 0;
  // Any thread.
  virtual void ScheduleWork() = 0;
  // The pump's own thread.
  virtual void ScheduleDelayedWork(const int64_t& delayed_work_time) = 0;
};

}  // namespace tbase
