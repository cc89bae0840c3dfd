#pragma once

// Advances the test clock and returns once the multimedia timer thread has run every timer due
// by then: a one-shot marker due at the new time runs after them. Any thread.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/win32/clock.h"
#include "platform/win32/multimedia_timer_api.h"

namespace test {

class TimerMarker {
 public:
  static void AdvanceAndWait(DWORD milliseconds) {
    TimerMarker marker;
    ASSERT_NE(
        timeSetEvent(milliseconds, 1, Record, reinterpret_cast<DWORD_PTR>(&marker), TIME_ONESHOT),
        0u);
    AdvanceTestClock(milliseconds);
    ASSERT_TRUE(marker.Wait());
  }

 private:
  static void Record(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* marker = reinterpret_cast<TimerMarker*>(user);
    std::lock_guard<std::mutex> hold(marker->lock_);
    marker->called_ = true;
    marker->changed_.notify_all();
  }

  bool Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(30), [this] { return called_; });
  }

  std::mutex lock_;
  std::condition_variable changed_;
  bool called_ = false;
};

}  // namespace test
