#pragma once

// Drives the framework's timers by the test clock on the test's own thread, which makes the timer
// manager and so owns its window: a test advances the clock, waits until the multimedia timer has
// posted whatever fell due, and handles the posted messages as the UI thread would.

#include <gtest/gtest.h>

#include "platform/win32/clock.h"
#include "platform/win32/multimedia_timer_api.h"
#include "platform/win32/window_api.h"
#include "tests/support/timer_marker.h"
#include "ui/framework/timer_manager.h"

namespace test {

class TimerTestClock : public testing::Test {
 protected:
  static constexpr DWORD kStart = 1000000;
  // Past every due time a test uses, so that tear-down finds them all due.
  static constexpr DWORD kFarAhead = 2000000;

  void SetUp() override {
    InstallTestClock(kStart);
    // Drops what earlier tests left and re-arms the multimedia timer by this clock.
    ui::TimerManager::GetInstance().Poll();
  }

  void TearDown() override {
    AdvanceTestClock(kFarAhead);
    ui::TimerManager::GetInstance().Poll();
    PumpMessages();
    RemoveTestClock();
  }

  // Advances the clock and returns once the multimedia timer thread has run every timer due by
  // then: a one-shot marker due at the new time runs after them.
  static void AdvanceAndWait(DWORD milliseconds) { TimerMarker::AdvanceAndWait(milliseconds); }

  // Advances the clock and handles the polls it caused.
  static void Settle(DWORD milliseconds) {
    AdvanceAndWait(milliseconds);
    PumpMessages();
  }

  static void PumpMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
  }
};

}  // namespace test
