#pragma once

// Conversions between GDI+'s ARGB words and the premultiplied BGRA pixels everything is drawn in,
// and the colour matrix applied to such pixels. Any thread.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {
struct ColorMatrix;
}  // namespace Gdiplus

namespace gdiplus_internal {

struct Bgra {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t alpha = 0;
};

// Rounded to the nearest.
Bgra PremultipliedFromArgb(Gdiplus::ARGB argb);
Gdiplus::ARGB ArgbFromPremultiplied(Bgra pixel);

// In place over count pixels. A matrix that only scales alpha (a fade) scales every byte of the
// premultiplied pixel; any other works on the colours unpremultiplied, each result held to 0..1.
void ApplyColorMatrix(const Gdiplus::ColorMatrix& matrix, uint8_t* pixels, size_t count);

}  // namespace gdiplus_internal
