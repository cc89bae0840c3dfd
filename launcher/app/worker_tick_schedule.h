#pragma once

// Runs the worker's tick on the worker's loop: an interval after each tick while anything has work
// at every tick, else not before the next due work, and at most an interval after any other task
// began, since a posted task may give the machine work. So an idle worker sleeps instead of waking
// every interval, and every tick still comes when the fixed interval would have brought it. Made by
// MiscThread; Start, Stop and everything else run on the worker thread.

#include <cstdint>
#include <functional>

#include "base/message_loop.h"
#include "base/weak_callback.h"

class WorkerTickSchedule : public tbase::MessageLoop::TaskObserver,
                           public tbase::SupportWeakCallback {
 public:
  static constexpr int64_t kNoTickDue = -1;

  // `next_delay` is asked after each tick for the microseconds from that tick's start until the
  // next one is due, or kNoTickDue; a delay up to `interval` means an interval after the tick.
  WorkerTickSchedule(std::function<void()> tick,
                     std::function<int64_t()> next_delay,
                     int64_t interval);

  // Watches the current loop's tasks and arms the first tick an interval from now.
  void Start();
  void Stop();

 private:
  void Arm(int64_t delay);
  void ArmAt(int64_t run_time);
  void RunTick(uint64_t generation);
  void WillProcessTask() override;
  void DidProcessTask() override {}

  std::function<void()> tick_;
  std::function<int64_t()> next_delay_;
  const int64_t interval_;
  tbase::MessageLoop* loop_ = nullptr;
  // The loop clock's time the armed tick runs at, or kNoTickDue. An earlier arming supersedes it;
  // the superseded post then finds its generation stale and does nothing.
  int64_t armed_time_ = kNoTickDue;
  uint64_t generation_ = 0;
};
