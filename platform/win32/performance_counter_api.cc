/*
 * Answers counter queries from CLOCK_MONOTONIC or, while one is installed, from the test clock,
 * both scaled to the one fixed frequency.
 */
#include "platform/win32/performance_counter_api.h"

#include <time.h>

#include "platform/win32/clock.h"

namespace {

constexpr LONGLONG kTicksPerSecond = 1000000000;
constexpr LONGLONG kTicksPerMillisecond = kTicksPerSecond / 1000;

LONGLONG MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<LONGLONG>(now.tv_sec) * kTicksPerSecond + now.tv_nsec;
}

}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency)
    return FALSE;
  frequency->QuadPart = kTicksPerSecond;
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter)
    return FALSE;
  if (TestClockInstalled()) {
    // Milliseconds become nanosecond ticks here: 16 ms gives 16,000,000, which is 0.016 s at the
    // reported frequency.
    counter->QuadPart = static_cast<LONGLONG>(TestClockMilliseconds()) * kTicksPerMillisecond;
    return TRUE;
  }
  counter->QuadPart = MonotonicNanoseconds();
  return TRUE;
}
