#pragma once

// Reads a top-down 32-bit surface's pixels back as 0xAARRGGBB words (premultiplied).

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <set>
#include <utility>

#include "ui/render/render_context.h"

namespace surface_pixels {

inline uint32_t PixelAt(const BYTE* bits, int width, int x, int y) {
  uint32_t pixel;
  std::memcpy(&pixel, bits + (static_cast<size_t>(y) * width + x) * 4, sizeof(pixel));
  return pixel;
}

inline uint32_t PixelAt(ui::IRenderContext& context, int x, int y) {
  return PixelAt(context.GetBits(), context.GetWidth(), x, y);
}

// The (x, y) of every pixel that is not all zero.
inline std::set<std::pair<int, int>> InkedPixels(ui::IRenderContext& context) {
  std::set<std::pair<int, int>> inked;
  for (int y = 0; y < context.GetHeight(); ++y) {
    for (int x = 0; x < context.GetWidth(); ++x) {
      if (PixelAt(context, x, y) != 0)
        inked.insert({x, y});
    }
  }
  return inked;
}

// Every pixel of [left, right) x [top, bottom).
inline std::set<std::pair<int, int>> PixelsIn(
    std::initializer_list<std::initializer_list<int>> areas) {
  std::set<std::pair<int, int>> pixels;
  for (const auto& area : areas) {
    const int* edge = area.begin();
    for (int y = edge[1]; y < edge[3]; ++y) {
      for (int x = edge[0]; x < edge[2]; ++x)
        pixels.insert({x, y});
    }
  }
  return pixels;
}

}  // namespace surface_pixels
