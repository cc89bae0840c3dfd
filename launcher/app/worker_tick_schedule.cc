#include "launcher/app/worker_tick_schedule.h"

#include <algorithm>
#include <utility>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "base/tick_clock.h"
#include "base/time_delta.h"

WorkerTickSchedule::WorkerTickSchedule(std::function<void()> tick,
                                       std::function<int64_t()> next_delay,
                                       int64_t interval)
    : tick_(std::move(tick)), next_delay_(std::move(next_delay)), interval_(interval) {}

void WorkerTickSchedule::Start() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  loop_ = tbase::MessageLoop::Current();
  if (!loop_)
    return;
  loop_->AddTaskObserver(this);
  Arm(interval_);
}

void WorkerTickSchedule::Stop() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  if (loop_)
    loop_->RemoveTaskObserver(this);
  loop_ = nullptr;
  armed_time_ = kNoTickDue;
  ++generation_;
}

void WorkerTickSchedule::Arm(int64_t delay) {
  ArmAt(tbase::TickClockNowMicroseconds() + delay);
}

void WorkerTickSchedule::ArmAt(int64_t run_time) {
  if (!loop_)
    return;
  if (armed_time_ != kNoTickDue && armed_time_ <= run_time)
    return;
  armed_time_ = run_time;
  uint64_t generation = ++generation_;
  int64_t delay = std::max<int64_t>(run_time - tbase::TickClockNowMicroseconds(), 0);
  loop_->PostDelayedTask(
      ToWeakCallback(std::function<void()>([this, generation] { RunTick(generation); })),
      tbase::TimeDelta::FromMicroseconds(delay));
}

void WorkerTickSchedule::RunTick(uint64_t generation) {
  if (generation != generation_)
    return;
  armed_time_ = kNoTickDue;
  int64_t started = tbase::TickClockNowMicroseconds();
  tick_();
  int64_t next = next_delay_();
  if (next == kNoTickDue)
    return;
  // Busy: an interval after this tick ends, as a repeating task would. Asleep: the due time
  // counts from the tick's start, the moment the delay was reckoned from.
  if (next <= interval_) {
    Arm(interval_);
    return;
  }
  ArmAt(started + next);
}

// Armed before the task runs, so that whatever it starts finds the tick on its way. The tick's
// own task is due by now and so is never pushed back.
void WorkerTickSchedule::WillProcessTask() {
  Arm(interval_);
}
