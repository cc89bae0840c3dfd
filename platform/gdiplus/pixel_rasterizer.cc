#include "platform/gdiplus/pixel_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gdiplus_internal {
namespace {

// Far beyond any surface, small enough that twice the product of two differences fits 64 bits.
constexpr double kCoordinateLimit = double{1 << 29};

int64_t Whole(double value) {
  return static_cast<int64_t>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// The pixel holding the coordinate.
int64_t PixelOf(double coordinate) {
  return Whole(std::floor(coordinate));
}

// The first pixel whose centre is at or past the coordinate.
int64_t FirstCentreFrom(double coordinate) {
  return Whole(std::ceil(coordinate - 0.5));
}

// numerator / denominator rounded half up, for a positive denominator.
int64_t RoundedQuotient(int64_t numerator, int64_t denominator) {
  int64_t twice = 2 * numerator + denominator;
  int64_t quotient = twice / (2 * denominator);
  if (twice % (2 * denominator) < 0)
    --quotient;
  return quotient;
}

// Steps along one axis from `from` to `to` (from <= to), the other axis following the slope;
// consecutive pixels on one row (or column) merge into one rectangle.
void AddSteps(int64_t from,
              int64_t to,
              int64_t cross_from,
              int64_t cross_to,
              int64_t low,
              int64_t high,
              bool steps_in_x,
              std::vector<PixelRect>* pixels) {
  int64_t length = to - from;
  int64_t first = std::max(from, low);
  int64_t last = std::min(to, high);
  auto cross_at = [&](int64_t step) {
    if (length == 0)
      return cross_from;
    return cross_from + RoundedQuotient((step - from) * (cross_to - cross_from), length);
  };
  for (int64_t step = first; step <= last;) {
    int64_t cross = cross_at(step);
    int64_t run_end = step + 1;
    while (run_end <= last && cross_at(run_end) == cross)
      ++run_end;
    if (steps_in_x)
      pixels->push_back({step, cross, run_end, cross + 1});
    else
      pixels->push_back({cross, step, cross + 1, run_end});
    step = run_end;
  }
}

void AddIfNotEmpty(const PixelRect& rect, std::vector<PixelRect>* pixels) {
  if (!rect.IsEmpty())
    pixels->push_back(rect);
}

}  // namespace

PixelRect PixelsCoveredBy(double left, double top, double right, double bottom) {
  return {FirstCentreFrom(left), FirstCentreFrom(top), FirstCentreFrom(right),
          FirstCentreFrom(bottom)};
}

void AddOnePixelLine(double x0,
                     double y0,
                     double x1,
                     double y1,
                     const PixelRect& limits,
                     std::vector<PixelRect>* pixels) {
  int64_t start_x = PixelOf(x0);
  int64_t start_y = PixelOf(y0);
  int64_t end_x = PixelOf(x1);
  int64_t end_y = PixelOf(y1);
  bool steps_in_x = std::llabs(end_x - start_x) >= std::llabs(end_y - start_y);
  if (!steps_in_x) {
    std::swap(start_x, start_y);
    std::swap(end_x, end_y);
  }
  if (end_x < start_x) {
    std::swap(start_x, end_x);
    std::swap(start_y, end_y);
  }
  // One pixel beyond the limits on the stepping axis, so that no visible pixel is lost.
  int64_t low = (steps_in_x ? limits.left : limits.top) - 1;
  int64_t high = steps_in_x ? limits.right : limits.bottom;
  AddSteps(start_x, end_x, start_y, end_y, low, high, steps_in_x, pixels);
}

void AddRectangleOutline(double x0,
                         double y0,
                         double x1,
                         double y1,
                         double width,
                         std::vector<PixelRect>* pixels) {
  if (width <= 1) {
    int64_t left = PixelOf(x0);
    int64_t top = PixelOf(y0);
    int64_t right = PixelOf(x1) + 1;
    int64_t bottom = PixelOf(y1) + 1;
    AddIfNotEmpty({left, top, right, top + 1}, pixels);
    AddIfNotEmpty({left, bottom - 1, right, bottom}, pixels);
    AddIfNotEmpty({left, top + 1, left + 1, bottom - 1}, pixels);
    AddIfNotEmpty({right - 1, top + 1, right, bottom - 1}, pixels);
    return;
  }
  double half = width / 2;
  PixelRect outer = PixelsCoveredBy(x0 - half, y0 - half, x1 + half, y1 + half);
  PixelRect inner = PixelsCoveredBy(x0 + half, y0 + half, x1 - half, y1 - half);
  if (inner.IsEmpty()) {
    AddIfNotEmpty(outer, pixels);
    return;
  }
  AddIfNotEmpty({outer.left, outer.top, outer.right, inner.top}, pixels);
  AddIfNotEmpty({outer.left, inner.bottom, outer.right, outer.bottom}, pixels);
  AddIfNotEmpty({outer.left, inner.top, inner.left, inner.bottom}, pixels);
  AddIfNotEmpty({inner.right, inner.top, outer.right, inner.bottom}, pixels);
}

}  // namespace gdiplus_internal
