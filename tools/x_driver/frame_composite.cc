/*
 * Blends each premultiplied pixel over one desktop colour, channel by channel, and forces the
 * result's alpha to full.
 */
#include "tools/x_driver/frame_composite.h"

namespace {

uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

// A premultiplied channel over an opaque one, rounded; values the source over-saturates clamp.
uint32_t Over(uint32_t source, uint32_t alpha, uint32_t desktop) {
  // Adding 127 rounds to nearest: source 64, alpha 128, desktop 140 gives 64 + 17907 / 255 = 134.
  // Without the clamp, a sum above 255 would spill into the next channel when shifted.
  uint32_t value = source + (desktop * (255 - alpha) + 127) / 255;
  return value > 255 ? 255 : value;
}

}  // namespace

std::vector<uint32_t> CompositeOver(const std::vector<uint32_t>& premultiplied_argb,
                                    uint32_t desktop_rgb) {
  std::vector<uint32_t> opaque;
  opaque.reserve(premultiplied_argb.size());
  for (uint32_t pixel : premultiplied_argb) {
    uint32_t alpha = Channel(pixel, 24);
    uint32_t result = 0xFF000000u;
    for (int shift : {16, 8, 0})
      result |= Over(Channel(pixel, shift), alpha, Channel(desktop_rgb, shift)) << shift;
    opaque.push_back(result);
  }
  return opaque;
}
