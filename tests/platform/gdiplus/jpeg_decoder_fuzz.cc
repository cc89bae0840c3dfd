// Hostile JPEG data (markers, tables, scans and colour spaces): the decoder must stay inside the
// input and give either a failure or a whole, premultiplied image.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/jpeg_decoder.h"
#include "tests/platform/gdiplus/decoded_image_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDecodedImage(image_decoding::DecodeJpeg(data, size));
  return 0;
}
