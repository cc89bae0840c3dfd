#pragma once

// A set of pixels kept as y-x banded rectangles: sorted by top, then left; the rectangles of one
// band share their top and bottom and neither touch nor overlap; bands never overlap, and two
// touching bands with the same spans are one. Every coordinate lies within GDI's 27 bits.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/win32/windows_types.h"

namespace gdi {

// GDI keeps coordinates within 27 bits; everything here is cut to that.
constexpr int64_t kCoordinateLimit = int64_t{1} << 27;
LONG ClampCoordinate(int64_t value);

class Region {
 public:
  Region() = default;

  // Corners are put in order.
  static Region FromRect(int64_t left, int64_t top, int64_t right, int64_t bottom);
  // See CreateRoundRectRgn; nothing when the corner is taller than kMaxCornerRows.
  static std::optional<Region> RoundRect(int64_t left,
                                         int64_t top,
                                         int64_t right,
                                         int64_t bottom,
                                         int64_t corner_width,
                                         int64_t corner_height);
  static constexpr int64_t kMaxCornerRows = 65536;

  Region Intersect(const Region& other) const;

  bool IsEmpty() const { return rects_.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Type() const;
  // All zero when empty.
  RECT Bounds() const;
  const std::vector<RECT>& rects() const { return rects_; }

 private:
  // Appends one band; merges it into the last one when they touch with the same spans.
  void AppendBand(LONG top, LONG bottom, const std::vector<RECT>& spans);

  std::vector<RECT> rects_;
};

}  // namespace gdi
