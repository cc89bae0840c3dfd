/*
 * Checks that the performance counter runs at one billion ticks a second and agrees with
 * timeGetTime, first on the real clock and then on an installed test clock.
 */
#include <gtest/gtest.h>

#include "platform/win32/clock.h"
#include "platform/win32/performance_counter_api.h"

namespace {

constexpr LONGLONG kTicksPerMillisecond = 1000000;

LONGLONG Counter() {
  LARGE_INTEGER counter{};
  EXPECT_TRUE(QueryPerformanceCounter(&counter));
  return counter.QuadPart;
}

TEST(PerformanceCounterApiTest, CountsNanosecondsOfTheMillisecondClock) {
  LARGE_INTEGER frequency{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1000000000);
  DWORD before = timeGetTime();
  LONGLONG counter = Counter();
  DWORD after = timeGetTime();
  DWORD counter_milliseconds = static_cast<DWORD>(counter / kTicksPerMillisecond);
  // The counter is read between two clock readings. Unsigned differences from the first keep the
  // check right even if the 32-bit milliseconds wrap in between.
  EXPECT_LE(counter_milliseconds - before, after - before);
  EXPECT_GE(Counter(), counter);
}

TEST(PerformanceCounterApiTest, FollowsTheTestClockPastTheMillisecondWrap) {
  InstallTestClock(0xFFFFFF00);
  EXPECT_EQ(Counter(), 0xFFFFFF00LL * kTicksPerMillisecond);
  LONGLONG before_wrap = Counter();
  // 0xFFFFFF00 plus 0x200 passes the 32-bit limit and would wrap to 0x100, yet the counter must
  // still rise by 512 milliseconds' worth of ticks.
  AdvanceTestClock(0x200);
  EXPECT_EQ(Counter() - before_wrap, 0x200 * kTicksPerMillisecond);
  InstallTestClock(7);
  EXPECT_EQ(Counter(), 7 * kTicksPerMillisecond);
  RemoveTestClock();
}

}  // namespace
