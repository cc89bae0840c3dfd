#pragma once

// The performance counter, for any thread. It counts CLOCK_MONOTONIC in nanoseconds; while the test
// clock (clock.h) is installed it counts that clock's milliseconds in the same unit instead, so
// that a test drives animations by hand.

#include "platform/win32/windows_types.h"

// Always 1e9 ticks a second.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
