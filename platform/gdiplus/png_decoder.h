#pragma once

// PNG through libpng: every colour type and depth becomes 8-bit premultiplied BGRA, while the
// pixel format names what the file holds.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/decoded_image.h"

namespace image_decoding {

DecodeResult DecodePng(const uint8_t* data, size_t size);

}  // namespace image_decoding
