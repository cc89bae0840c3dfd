// Hostile GIF data (records, extensions, colour tables, LZW data and frame placements): the decoder
// must stay inside the input and give either a failure or a whole, premultiplied image.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gif_decoder.h"
#include "tests/platform/gdiplus/decoded_image_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDecodedImage(image_decoding::DecodeGif(data, size));
  return 0;
}
