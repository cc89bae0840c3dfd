/*
 * Builds failed results, checks image sizes against the pixel limit and premultiplies colours in
 * place.
 */
#include "platform/gdiplus/decoded_image.h"

#include <utility>

namespace image_decoding {

DecodeResult DecodeFailure(std::string reason, DecodeFailureKind kind) {
  DecodeResult result;
  // ok() looks only at this text, so an empty reason would count as success.
  result.error = std::move(reason);
  result.failure = kind;
  return result;
}

bool FitsPixelBudget(uint64_t width, uint64_t height, uint64_t frames) {
  if (width == 0 || height == 0 || frames == 0) {
    return false;
  }
  // Each factor is checked before it multiplies, so no product can wrap.
  if (width > kMaxDecodedPixels || height > kMaxDecodedPixels / width) {
    return false;
  }
  // One frame of 8192 x 8192 fills the budget exactly; two are refused.
  return frames <= kMaxDecodedPixels / (width * height);
}

void PremultiplyBgra(std::vector<uint8_t>& pixels) {
  for (size_t at = 0; at + 3 < pixels.size(); at += 4) {
    unsigned alpha = pixels[at + 3];
    if (alpha == 255) {
      continue;
    }
    for (size_t channel = 0; channel < 3; ++channel) {
      // For 201 at alpha 128, (25728 + 127) / 255 gives 101.
      pixels[at + channel] = static_cast<uint8_t>((pixels[at + channel] * alpha + 127) / 255);
    }
  }
}

}  // namespace image_decoding
