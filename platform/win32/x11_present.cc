/*
 * Builds the block of pixels to show for a changed part of a window. The changed rectangle is
 * first clipped to the stored pixels, and a non-empty result is then used to copy that part out
 * and apply opacity, constant alpha and region, in that order. The second step does no bounds
 * checks of its own and relies on the clipping. The window state is only read; all changes are
 * made to the copy.
 */
#include "platform/win32/x11_present.h"

#include <algorithm>

#include "platform/win32/window_state.h"

namespace {

// Scales one byte with rounding and leaves it in its place in the word: 200 at alpha 128 gives
// (25600 + 127) / 255 = 100.
uint32_t ScaleChannel(uint32_t pixel, int shift, uint32_t alpha) {
  uint32_t channel = (pixel >> shift) & 0xFF;
  return ((channel * alpha + 127) / 255) << shift;
}

// Alpha is scaled along with the colours, which keeps the pixel premultiplied.
uint32_t ScalePixel(uint32_t pixel, uint32_t alpha) {
  return ScaleChannel(pixel, 0, alpha) | ScaleChannel(pixel, 8, alpha) |
         ScaleChannel(pixel, 16, alpha) | ScaleChannel(pixel, 24, alpha);
}

void CopyArea(const WindowState& state, const RECT& area, std::vector<uint32_t>& out) {
  int width = area.right - area.left;
  for (LONG y = area.top; y < area.bottom; ++y) {
    const uint32_t* row = state.pixels.data() + static_cast<size_t>(y) * state.pixel_width;
    std::copy(row + area.left, row + area.right,
              out.begin() + static_cast<size_t>(y - area.top) * width);
  }
}

// Clears what lies outside every span of the region.
void ApplyRegion(const WindowState& state, const RECT& area, std::vector<uint32_t>& pixels) {
  // No region leaves the pixels alone, but a region without spans clears them all.
  if (!state.has_region)
    return;
  int width = area.right - area.left;
  std::vector<uint32_t> kept(pixels.size(), 0);
  // Spans are in the window's pixel coordinates and are cut to the area first. Copying what is
  // kept, rather than clearing the rest, lets spans overlap or come in any order.
  for (const RECT& span : state.region) {
    LONG left = std::max(span.left, area.left), right = std::min(span.right, area.right);
    LONG top = std::max(span.top, area.top), bottom = std::min(span.bottom, area.bottom);
    for (LONG y = top; y < bottom; ++y) {
      size_t row = static_cast<size_t>(y - area.top) * width;
      for (LONG x = left; x < right; ++x)
        kept[row + (x - area.left)] = pixels[row + (x - area.left)];
    }
  }
  pixels.swap(kept);
}

}  // namespace

RECT PresentableArea(const WindowState& state, const RECT& dirty) {
  RECT area{std::max<LONG>(dirty.left, 0), std::max<LONG>(dirty.top, 0),
            std::min<LONG>(dirty.right, state.pixel_width),
            std::min<LONG>(dirty.bottom, state.pixel_height)};
  // A buffer smaller than the stated size makes the area empty, so no row is read past its end.
  bool stored = state.pixels.size() >=
                static_cast<size_t>(state.pixel_width) * static_cast<size_t>(state.pixel_height);
  if (!stored || area.left >= area.right || area.top >= area.bottom)
    return RECT{0, 0, 0, 0};
  return area;
}

std::vector<uint32_t> PresentedPixels(const WindowState& state, const RECT& area) {
  size_t width = area.right - area.left, height = area.bottom - area.top;
  std::vector<uint32_t> pixels(width * height);
  CopyArea(state, area, pixels);
  // This has to come before the scaling: an opaque pixel at constant alpha 128 must end with alpha
  // 128, not 255.
  if (!state.per_pixel_alpha) {
    for (uint32_t& pixel : pixels)
      pixel |= 0xFF000000u;
  }
  if (state.constant_alpha < 255) {
    for (uint32_t& pixel : pixels)
      pixel = ScalePixel(pixel, state.constant_alpha);
  }
  ApplyRegion(state, area, pixels);
  return pixels;
}
