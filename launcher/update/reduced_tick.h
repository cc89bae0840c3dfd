#pragma once

// The update engine's tick: GetTickCount() modulo 2147483647, the form every stored tick and every
// interval of the engine is compared in.

#include <cstdint>

#include "platform/win32/clock.h"

inline uint32_t ReducedTickCount() {
  return GetTickCount() % 2147483647u;
}
