#include "base/tick_clock.h"

#include "platform/win32/clock.h"
#include "platform/win32/sync_api.h"

namespace tbase {

namespace {

struct TickClockState {
  TickClockState() { InitializeCriticalSectionAndSpinCount(&lock, 2000); }
  CRITICAL_SECTION lock;
  DWORD last_reading = 0;
  int64_t high_part = 0;
};

}  // namespace

int64_t TickClockNowMicroseconds() {
  // Never destroyed: loops on other threads may read the clock while the process exits.
  static TickClockState* state = new TickClockState;
  EnterCriticalSection(&state->lock);
  DWORD reading = timeGetTime();
  if (reading < state->last_reading)
    state->high_part += int64_t{1} << 32;
  state->last_reading = reading;
  int64_t now = (state->high_part + reading) * 1000;
  LeaveCriticalSection(&state->lock);
  return now;
}

}  // namespace tbase
