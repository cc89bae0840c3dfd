#pragma once

// What the drawing tests compare: expected canvases built from rectangles, exact source-over of
// premultiplied pixels, and the coverage of anti-aliased shapes. Pixels are 0xAARRGGBB words,
// premultiplied, as TestDib reads them.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/image_frame.h"

namespace drawing_checks {

struct Area {
  int left;
  int top;
  int right;  // exclusive
  int bottom;
};

// A canvas of `background` with each area filled with its colour, later areas on top.
inline std::vector<uint32_t> Canvas(int width,
                                    int height,
                                    uint32_t background,
                                    std::initializer_list<std::pair<Area, uint32_t>> areas) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, background);
  for (const auto& [area, colour] : areas) {
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x)
        pixels[static_cast<size_t>(y) * width + x] = colour;
    }
  }
  return pixels;
}

inline uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

// Premultiplied source over destination, each product rounded to the nearest.
inline uint32_t Over(uint32_t source, uint32_t destination) {
  uint32_t keep = 255 - Channel(source, 24);
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t channel = Channel(source, shift) + (Channel(destination, shift) * keep + 127) / 255;
    result |= channel << shift;
  }
  return result;
}

// Every byte scaled by alpha / 255, rounded to the nearest: a premultiplied pixel faded.
inline uint32_t Faded(uint32_t pixel, uint32_t alpha) {
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t channel = static_cast<uint32_t>(std::lround(Channel(pixel, shift) * alpha / 255.0));
    result |= channel << shift;
  }
  return result;
}

// The area an anti-aliased shape covers, in pixels.
inline double Coverage(const std::vector<uint32_t>& pixels) {
  double sum = 0;
  for (uint32_t pixel : pixels)
    sum += Channel(pixel, 24) / 255.0;
  return sum;
}

// The active frame's premultiplied pixels, row by row from the top.
inline std::vector<uint32_t> PixelsOf(const Gdiplus::Image& image) {
  std::shared_ptr<gdiplus_internal::ImageFrame> frame = image.ActiveFrame();
  const auto* words = reinterpret_cast<const uint32_t*>(frame->PixelsForReading());
  return std::vector<uint32_t>(words,
                               words + static_cast<size_t>(frame->width()) * frame->height());
}

}  // namespace drawing_checks
