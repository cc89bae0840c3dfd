/*
 * Works on magnitudes and restores the sign at the end, so that rounding is symmetric about zero.
 */
#include "platform/win32/arithmetic_api.h"

#include <climits>
#include <cstdint>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0)
    return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  uint64_t magnitude = product < 0 ? static_cast<uint64_t>(-product) : product;
  uint64_t divisor =
      denominator < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(denominator)) : denominator;
  // Half the divisor is added to round: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
  uint64_t quotient = (magnitude + divisor / 2) / divisor;
  // The negative side reaches one further, to INT_MIN.
  if (quotient > (negative ? static_cast<uint64_t>(INT_MAX) + 1 : INT_MAX))
    return -1;
  return negative ? static_cast<int>(-static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}
