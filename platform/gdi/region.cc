/*
 * Builds pixel regions and intersects them as bands of rectangles. FromRect and RoundRect cut
 * their input to the coordinate limit first, so later narrowing to LONG loses nothing. RoundRect
 * and Intersect produce bands strictly from top to bottom and pass them to AppendBand, which looks
 * only at the last band when it merges; feeding it out of order would break the banded form that
 * BandsOf, Intersect and Bounds depend on.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi_api.h"

namespace gdi {

namespace {

// The rectangles [begin, end) of one band.
struct Band {
  size_t begin;
  size_t end;
};

// Comparing tops is enough because two bands never share one: tops 0, 0, 5 give the bands [0, 2)
// and [2, 3).
std::vector<Band> BandsOf(const std::vector<RECT>& rects) {
  std::vector<Band> bands;
  for (size_t begin = 0; begin < rects.size();) {
    size_t end = begin + 1;
    while (end < rects.size() && rects[end].top == rects[begin].top)
      ++end;
    bands.push_back({begin, end});
    begin = end;
  }
  return bands;
}

void IntersectSpans(const RECT* a,
                    const RECT* a_end,
                    const RECT* b,
                    const RECT* b_end,
                    std::vector<RECT>* spans) {
  // Both lists run left to right without overlaps, so the span that ends first cannot meet
  // anything further and is passed. With 0..10 against 5..8 and 9..20 this yields 5..8 and 9..10.
  while (a != a_end && b != b_end) {
    LONG left = std::max(a->left, b->left);
    LONG right = std::min(a->right, b->right);
    if (left < right)
      spans->push_back({left, 0, right, 0});
    if (a->right <= b->right)
      ++a;
    else
      ++b;
  }
}

bool SameSpans(const RECT* band, const RECT* band_end, const std::vector<RECT>& spans) {
  // Equal counts are what keep the loop below from reading past the band.
  if (static_cast<size_t>(band_end - band) != spans.size())
    return false;
  for (const RECT& span : spans) {
    if (band->left != span.left || band->right != span.right)
      return false;
    ++band;
  }
  return true;
}

using Wide = __int128;

// Whether the centre of a corner pixel lies on or inside the corner ellipse. Coordinates are
// doubled and relative to the ellipse's centre, so that everything stays an integer.
bool InsideCornerEllipse(int64_t x, int64_t y, int64_t width, int64_t height) {
  // A width near 2^28 with a height of 65536 brings the products close to 2^88, far beyond 64
  // bits.
  Wide w = width;
  Wide h = height;
  // This is (x / w)^2 + (y / h)^2 <= 1 multiplied out. In doubled coordinates the half axes are
  // the full width and height.
  return Wide{x} * x * h * h + Wide{y} * y * w * w <= w * w * h * h;
}

// The pixels a corner row loses at each end: the first pixel from the end that is inside the
// ellipse or past its centre, found by halving since the distance to the centre only shrinks.
int64_t CornerRowInset(int64_t row, int64_t width, int64_t height) {
  // Twice the distance from the ellipse's centre to the middle of the row. For a 4 by 4 corner,
  // row 0 has y = -3: pixel 1 (x = -1) gives 160 <= 256 and is inside, pixel 0 (x = -3) gives 288
  // and is not, so the inset is 1.
  int64_t y = 2 * row + 1 - height;
  int64_t low = 0;
  // Also the answer when no pixel before the centre is inside, so an inset never exceeds half the
  // width.
  int64_t high = width / 2;
  while (low < high) {
    int64_t middle = (low + high) / 2;
    int64_t x = 2 * middle + 1 - width;
    if (x >= 0 || InsideCornerEllipse(x, y, width, height))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

}  // namespace

LONG ClampCoordinate(int64_t value) {
  return static_cast<LONG>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

Region Region::FromRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  RECT rect{ClampCoordinate(std::min(left, right)), ClampCoordinate(std::min(top, bottom)),
            ClampCoordinate(std::max(left, right)), ClampCoordinate(std::max(top, bottom))};
  Region region;
  // Empty rectangles are never stored. One lying wholly beyond the limit ends up here too, since
  // both of its sides clamp to the same value.
  if (rect.left < rect.right && rect.top < rect.bottom)
    region.rects_.push_back(rect);
  return region;
}

std::optional<Region> Region::RoundRect(int64_t left,
                                        int64_t top,
                                        int64_t right,
                                        int64_t bottom,
                                        int64_t corner_width,
                                        int64_t corner_height) {
  int64_t box_left = ClampCoordinate(std::min(left, right));
  int64_t box_top = ClampCoordinate(std::min(top, bottom));
  // The right and bottom edge are left out.
  int64_t box_right = ClampCoordinate(std::max(left, right)) - 1;
  int64_t box_bottom = ClampCoordinate(std::max(top, bottom)) - 1;
  if (box_right <= box_left || box_bottom <= box_top)
    return Region();
  // A corner ellipse no larger than the box keeps the top and bottom corner rows from overlapping.
  int64_t width = std::min(std::abs(corner_width), box_right - box_left);
  int64_t height = std::min(std::abs(corner_height), box_bottom - box_top);
  // Checked after the cut to the box, so a huge corner height on a low box still works. The limit
  // bounds the number of insets and bands.
  if (height > kMaxCornerRows)
    return std::nullopt;
  // An ellipse this thin cuts no pixel off the corners.
  if (width <= 1 || height <= 1)
    return FromRect(box_left, box_top, box_right, box_bottom);

  int64_t corner_rows = height / 2;
  std::vector<int64_t> insets(corner_rows);
  for (int64_t row = 0; row < corner_rows; ++row)
    insets[row] = CornerRowInset(row, width, height);

  Region region;
  auto append_row = [&](int64_t row_top, int64_t row_bottom, int64_t inset) {
    // Insets that meet in the middle leave nothing of the row.
    if (box_left + inset >= box_right - inset)
      return;
    region.AppendBand(
        static_cast<LONG>(row_top), static_cast<LONG>(row_bottom),
        {{static_cast<LONG>(box_left + inset), 0, static_cast<LONG>(box_right - inset), 0}});
  };
  for (int64_t row = 0; row < corner_rows; ++row)
    append_row(box_top + row, box_top + row + 1, insets[row]);
  // No straight part remains when an even corner height fills the whole box.
  if (box_top + corner_rows < box_bottom - corner_rows)
    append_row(box_top + corner_rows, box_bottom - corner_rows, 0);
  // The bottom mirrors the top, so the insets are used from the innermost row outwards; that keeps
  // the bands in descending order down the image.
  for (int64_t row = corner_rows - 1; row >= 0; --row)
    append_row(box_bottom - row - 1, box_bottom - row, insets[row]);
  return region;
}

Region Region::Intersect(const Region& other) const {
  Region result;
  std::vector<Band> bands = BandsOf(rects_);
  std::vector<Band> other_bands = BandsOf(other.rects_);
  std::vector<RECT> spans;
  size_t i = 0;
  size_t j = 0;
  while (i < bands.size() && j < other_bands.size()) {
    // Any rectangle can stand for its band, as they share top and bottom.
    const RECT& first = rects_[bands[i].begin];
    const RECT& second = other.rects_[other_bands[j].begin];
    LONG top = std::max(first.top, second.top);
    LONG bottom = std::min(first.bottom, second.bottom);
    if (top < bottom) {
      spans.clear();
      IntersectSpans(&rects_[bands[i].begin], rects_.data() + bands[i].end,
                     &other.rects_[other_bands[j].begin], other.rects_.data() + other_bands[j].end,
                     &spans);
      // A tall band cut by two bands that differ only outside it gives two pieces with equal
      // spans, which are joined again here.
      result.AppendBand(top, bottom, spans);
    }
    // The band that ends first has nothing left to meet. On equal bottoms the other one stays,
    // finds no overlap with the next band and is passed in its turn.
    if (first.bottom <= second.bottom)
      ++i;
    else
      ++j;
  }
  return result;
}

int Region::Type() const {
  if (rects_.empty())
    return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Bounds() const {
  if (rects_.empty())
    return RECT{0, 0, 0, 0};
  // The sort order gives the top and bottom directly; the left and right extremes can be in any
  // band.
  RECT bounds{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
  for (const RECT& rect : rects_) {
    bounds.left = std::min(bounds.left, rect.left);
    bounds.right = std::max(bounds.right, rect.right);
  }
  return bounds;
}

void Region::AppendBand(LONG top, LONG bottom, const std::vector<RECT>& spans) {
  if (spans.empty())
    return;
  // Bands with a gap between them stay apart even when their spans are equal.
  if (!rects_.empty() && rects_.back().bottom == top) {
    LONG last_top = rects_.back().top;
    size_t last_band = rects_.size();
    while (last_band > 0 && rects_[last_band - 1].top == last_top)
      --last_band;
    if (SameSpans(rects_.data() + last_band, rects_.data() + rects_.size(), spans)) {
      for (size_t i = last_band; i < rects_.size(); ++i)
        rects_[i].bottom = bottom;
      return;
    }
  }
  // Only left and right of a span are used; its own top and bottom are placeholders.
  for (const RECT& span : spans)
    rects_.push_back({span.left, top, span.right, bottom});
}

}  // namespace gdi
