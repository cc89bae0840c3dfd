#pragma once

// GDI+'s exact integer rasterisation of non-anti-aliased lines and rectangles, in device pixels
// (pixel (x, y) covers x to x + 1). The results are rectangles of whole pixels, which Cairo then
// fills exactly with the brush, inside the clip. Any thread.

#include <cstdint>
#include <vector>

namespace gdiplus_internal {

struct PixelRect {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;  // exclusive
  int64_t bottom = 0;

  bool IsEmpty() const { return left >= right || top >= bottom; }
};

// The pixels whose centres lie in [left, right) x [top, bottom): the top-left rule of a fill.
PixelRect PixelsCoveredBy(double left, double top, double right, double bottom);

// A one-pixel line from the pixel holding (x0, y0) to the pixel holding (x1, y1), both included:
// one pixel per step along the longer axis, the other axis rounded to the nearest. Only the part
// within `limits` is produced, so a line of any length costs only what can be seen.
void AddOnePixelLine(double x0,
                     double y0,
                     double x1,
                     double y1,
                     const PixelRect& limits,
                     std::vector<PixelRect>* pixels);

// The outline of the rectangle from (x0, y0) to (x1, y1), x0 <= x1 and y0 <= y1, drawn with a pen
// `width` pixels wide centred on its edges; a width of 1 or less covers the pixels holding the
// corners and everything between them.
void AddRectangleOutline(double x0,
                         double y0,
                         double x1,
                         double y1,
                         double width,
                         std::vector<PixelRect>* pixels);

}  // namespace gdiplus_internal
