#pragma once

// The worker thread "MiscThread" (kThreadMisc): its tick drives the update flow, the pre-download
// and the download manager. Made, started and stopped by MainThread on the UI thread; Init, Tick
// and Cleanup run on the worker. While nothing has work at every tick, the worker sleeps until
// the next due work or posted task instead of ticking.

#include <cstdint>

#include "base/framework_thread.h"
#include "launcher/app/worker_tick_schedule.h"

class MiscThread : public tbase::FrameworkThread {
 public:
  static constexpr int64_t kTickMicroseconds = 2000;

  MiscThread();
  ~MiscThread() override;

  // One round of the worker's work; public so that a test can drive it on a thread of its own.
  static void Tick();
  // After a tick: the microseconds from its start until the next one is due, or
  // WorkerTickSchedule::kNoTickDue when only a posted task can bring work.
  static int64_t NextTickDelay();

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  WorkerTickSchedule schedule_;
};
