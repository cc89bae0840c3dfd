#pragma once

#include <climits>
#include <cmath>

namespace ui {

// Truncated towards zero as a cast would, but defined for every double: the bar and slider
// geometry computes in double precision and must not overflow an int on absurd ranges.
inline int TruncateToInt(double value) {
  if (std::isnan(value))
    return 0;
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace ui
