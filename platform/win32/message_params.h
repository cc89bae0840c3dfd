#pragma once

// Windows' packing of two 16-bit values into a message parameter, and the unpacking.

#include "platform/win32/window_api.h"

inline LPARAM PackWords(int low, int high) {
  uint32_t packed =
      static_cast<uint16_t>(low) | (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
  return static_cast<LPARAM>(packed);
}

inline LPARAM PackPoint(POINT point) {
  return PackWords(point.x, point.y);
}

inline int LowWordSigned(LPARAM value) {
  return static_cast<int16_t>(value & 0xFFFF);
}

inline int HighWordSigned(LPARAM value) {
  return static_cast<int16_t>((value >> 16) & 0xFFFF);
}

inline POINT UnpackPoint(LPARAM value) {
  return POINT{LowWordSigned(value), HighWordSigned(value)};
}
