#pragma once

// The loop clock: the 32-bit millisecond tick extended to 64 bits, in microseconds.

#include <cstdint>

namespace tbase {

int64_t TickClockNowMicroseconds();

}  // namespace tbase
