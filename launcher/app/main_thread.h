#pragma once

// The UI thread "MainThread" (kThreadUI), run on the start-up thread: it loads the launcher data,
// starts the worker, brings up the UI framework and the main window, and on the way out saves,
// stops the worker and starts the self-replacement when files are waiting. Lives on the stack of
// the entry point; Init and Cleanup run on that same thread.

#include <memory>

#include "base/framework_thread.h"

class MiscThread;

class MainThread : public tbase::FrameworkThread {
 public:
  static constexpr int64_t kPreDlcTimerMicroseconds = 500000;

  MainThread();
  ~MainThread() override;

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  void PostPreDlcTimer();
  void StopWorker();
  void StartPendingReplacement();

  std::unique_ptr<MiscThread> misc_thread_;
};
