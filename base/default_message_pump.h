#pragma once

// The pump of worker threads: an event to be woken by and a timed wait for delayed work.
// Lives on the thread that runs its loop; ScheduleWork may come from any thread.

#include "base/message_pump.h"
#include "platform/win32/windows_types.h"

namespace tbase {

class DefaultMessagePump : public MessagePump {
 public:
  DefaultMessagePump();
  ~DefaultMessagePump() override;
  DefaultMessagePump(const DefaultMessagePump&) = delete;
  DefaultMessagePump& operator=(const DefaultMessagePump&) = delete;

  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(const int64_t& delayed_work_time) override;

 private:
  void WaitForWork();

  HANDLE event_;
  bool should_quit_ = false;
  int64_t delayed_work_time_ = 0;
};

}  // namespace tbase
