#pragma once

// A framework thread registered under an id for the length of a test, standing in for the UI or
// the worker thread of the launcher.

#include <functional>

#include "base/framework_thread.h"

class TestThread : public tbase::FrameworkThread {
 public:
  TestThread(const char* name, int id) : tbase::FrameworkThread(name), id_(id) {}
  ~TestThread() override { Stop(); }

  bool Start() { return StartWithLoop(kDefaultLoop); }
  // Runs the closure on the thread and returns once it has run.
  void RunSync(const std::function<void()>& closure);
  // Returns once every task posted to the thread before the call has run.
  void Flush() {
    RunSync([] {});
  }

 protected:
  void Init() override;
  void Cleanup() override;

 private:
  int id_;
};
