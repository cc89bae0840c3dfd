#pragma once

// The millisecond clocks and Sleep. Both clocks read CLOCK_MONOTONIC, or a test clock that a test
// installs and advances by hand: timed waits, timers and Sleep then end by that clock, so that no
// test waits for real time to pass.

#include "platform/win32/windows_types.h"

DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Replaces the clocks by a hand-driven one reading `start` until it is advanced.
void InstallTestClock(DWORD start);
// Moves the test clock forward and wakes every timed wait so that it looks at the clock again.
void AdvanceTestClock(DWORD milliseconds);
void RemoveTestClock();
bool TestClockInstalled();
// The test clock's reading without the 32-bit wrap of timeGetTime, for the performance counter.
ULONGLONG TestClockMilliseconds();
