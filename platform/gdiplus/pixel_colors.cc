/*
 * Converts colours between ARGB words and premultiplied pixels stored as blue, green, red, alpha,
 * and runs a colour matrix over such pixels. ApplyColorMatrix picks one of two paths: a pure alpha
 * scale multiplies the bytes directly, while other matrices take each pixel through
 * unpremultiplying, the matrix and premultiplying again.
 */
#include "platform/gdiplus/pixel_colors.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/color.h"
#include "platform/gdiplus/image_attributes.h"

namespace gdiplus_internal {
namespace {

// Adding 127 rounds to the nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain division
// would give 100.
uint8_t Premultiply(unsigned channel, unsigned alpha) {
  return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

// Zero alpha holds no colour to recover and would divide by zero. The cap covers a channel larger
// than its alpha.
uint8_t Unpremultiply(unsigned channel, unsigned alpha) {
  if (alpha == 0)
    return 0;
  return static_cast<uint8_t>(std::min(255u, (channel * 255 + alpha / 2) / alpha));
}

uint8_t ByteOf(double unit) {
  return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255));
}

// The identity but for m[3][3].
bool OnlyScalesAlpha(const Gdiplus::ColorMatrix& matrix) {
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      if (row == 3 && column == 3)
        continue;
      if (matrix.m[row][column] != (row == column ? 1.0f : 0.0f))
        return false;
    }
  }
  // A negative scale must take the general path, which clamps to 0; ScaleEveryByte limits only the
  // upper end.
  return matrix.m[3][3] >= 0;
}

// Premultiplied colours already contain alpha, so all four bytes scale alike: {100, 50, 0, 200} at
// 0.5 becomes {50, 25, 0, 100}.
void ScaleEveryByte(double scale, uint8_t* pixels, size_t count) {
  for (size_t at = 0; at < count * 4; ++at)
    pixels[at] = static_cast<uint8_t>(std::lround(std::min(255.0, pixels[at] * scale)));
}

void TransformPixel(const Gdiplus::ColorMatrix& matrix, uint8_t* pixel) {
  unsigned alpha = pixel[3];
  // Red, green, blue, alpha, 1: the row vector the matrix multiplies.
  double in[5] = {Unpremultiply(pixel[2], alpha) / 255.0, Unpremultiply(pixel[1], alpha) / 255.0,
                  Unpremultiply(pixel[0], alpha) / 255.0, alpha / 255.0, 1.0};
  double out[4] = {};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 5; ++row)
      out[column] += in[row] * matrix.m[row][column];
  }
  // Premultiplying by the rounded alpha that is stored keeps every colour byte at or below it.
  uint8_t out_alpha = ByteOf(out[3]);
  pixel[0] = Premultiply(ByteOf(out[2]), out_alpha);
  pixel[1] = Premultiply(ByteOf(out[1]), out_alpha);
  pixel[2] = Premultiply(ByteOf(out[0]), out_alpha);
  pixel[3] = out_alpha;
}

}  // namespace

Bgra PremultipliedFromArgb(Gdiplus::ARGB argb) {
  Gdiplus::Color color(argb);
  unsigned alpha = color.GetAlpha();
  return {Premultiply(color.GetBlue(), alpha), Premultiply(color.GetGreen(), alpha),
          Premultiply(color.GetRed(), alpha), static_cast<uint8_t>(alpha)};
}

Gdiplus::ARGB ArgbFromPremultiplied(Bgra pixel) {
  return Gdiplus::Color::MakeARGB(pixel.alpha, Unpremultiply(pixel.red, pixel.alpha),
                                  Unpremultiply(pixel.green, pixel.alpha),
                                  Unpremultiply(pixel.blue, pixel.alpha));
}

void ApplyColorMatrix(const Gdiplus::ColorMatrix& matrix, uint8_t* pixels, size_t count) {
  if (OnlyScalesAlpha(matrix)) {
    ScaleEveryByte(matrix.m[3][3], pixels, count);
    return;
  }
  for (size_t at = 0; at < count; ++at)
    TransformPixel(matrix, pixels + at * 4);
}

}  // namespace gdiplus_internal
