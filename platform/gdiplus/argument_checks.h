#pragma once

// Checks the drawing classes make on what callers pass, before anything reaches Cairo.

#include <cmath>
#include <initializer_list>

namespace gdiplus_internal {

inline bool AllFinite(std::initializer_list<double> values) {
  for (double value : values) {
    if (!std::isfinite(value))
      return false;
  }
  return true;
}

}  // namespace gdiplus_internal
