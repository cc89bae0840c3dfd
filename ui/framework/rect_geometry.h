#pragma once

// Rectangle arithmetic of control positions, with the system's rules: right and bottom are
// exclusive, and a rectangle without width or height is empty.

#include <algorithm>

#include "platform/win32/window_api.h"

namespace ui {

inline bool IsEmptyArea(const RECT& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

inline bool IsSameRect(const RECT& first, const RECT& second) {
  return first.left == second.left && first.top == second.top && first.right == second.right &&
         first.bottom == second.bottom;
}

inline RECT MovedRect(RECT rect, int dx, int dy) {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  return rect;
}

// The rectangle less `by` on each side: a box's content inside its padding, a control's area
// inside its margins.
inline RECT ShrunkRect(RECT rect, const RECT& by) {
  rect.left += by.left;
  rect.top += by.top;
  rect.right -= by.right;
  rect.bottom -= by.bottom;
  return rect;
}

inline RECT UnitedRect(const RECT& first, const RECT& second) {
  if (IsEmptyArea(first))
    return second;
  if (IsEmptyArea(second))
    return first;
  return {std::min(first.left, second.left), std::min(first.top, second.top),
          std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
}

// False, with result emptied, when the two do not overlap.
inline bool IntersectedRect(const RECT& first, const RECT& second, RECT& result) {
  RECT overlap = {std::max(first.left, second.left), std::max(first.top, second.top),
                  std::min(first.right, second.right), std::min(first.bottom, second.bottom)};
  if (IsEmptyArea(overlap)) {
    result = {0, 0, 0, 0};
    return false;
  }
  result = overlap;
  return true;
}

inline bool IsPointInside(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

}  // namespace ui
