/*
 * Stores a delay as microseconds; the named factories scale into that unit, and reading
 * milliseconds back divides toward zero, so 1999 microseconds give 1 and -1999 give -1.
 */
#pragma once

// A delay: a signed count of microseconds.

#include <cstdint>

namespace tbase {

class TimeDelta {
 public:
  constexpr TimeDelta() = default;

  static constexpr TimeDelta FromMicroseconds(int64_t microseconds) {
    return TimeDelta(microseconds);
  }
  static constexpr TimeDelta FromMilliseconds(int64_t milliseconds) {
    return TimeDelta(milliseconds * 1000);
  }
  static constexpr TimeDelta FromSeconds(int64_t seconds) { return TimeDelta(seconds * 1000000); }

  constexpr int64_t ToMicroseconds() const { return microseconds_; }
  constexpr int64_t ToMilliseconds() const { return microseconds_ / 1000; }

  friend constexpr bool operator==(TimeDelta, TimeDelta) = default;

 private:
  // Private and explicit, so a bare number cannot become a delay without naming its unit.
  constexpr explicit TimeDelta(int64_t microseconds) : microseconds_(microseconds) {}

  int64_t microseconds_ = 0;
};

}  // namespace tbase
