#pragma once

// JPEG through libjpeg: grey, colour and CMYK files become opaque BGRA, reported as 24bppRGB.
// Data that the library would patch over with grey (a cut file, a corrupt scan) is a failure.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/decoded_image.h"

namespace image_decoding {

DecodeResult DecodeJpeg(const uint8_t* data, size_t size);

}  // namespace image_decoding
