#pragma once

// The worker thread "MiscThread" (kThreadMisc): its tick drives the update flow, the pre-download
// and the download manager. Made, started and stopped by MainThread on the UI thread; Init, Tick
// and Cleanup run on the worker.

#include "base/framework_thread.h"

class MiscThread : public tbase::FrameworkThread {
 public:
  static constexpr int64_t kTickMicroseconds = 2000;

  MiscThread();
  ~MiscThread() override;

  // One round of the worker's work; public so that a test can drive it on a thread of its own.
  static void Tick();

 protected:
  void Init() override;
  void Cleanup() override;
};
