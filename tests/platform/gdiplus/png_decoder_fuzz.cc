// Hostile PNG data (chunks, lengths, checksums, compressed rows and every colour type): the decoder
// must stay inside the input and give either a failure or a whole, premultiplied image.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/png_decoder.h"
#include "tests/platform/gdiplus/decoded_image_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDecodedImage(image_decoding::DecodePng(data, size));
  return 0;
}
