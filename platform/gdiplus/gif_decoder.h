#pragma once

// GIF through giflib: every frame is composited onto the logical screen, honouring each frame's
// transparent index and disposal, and given as the whole screen; reported as 8bppIndexed.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/decoded_image.h"

namespace image_decoding {

DecodeResult DecodeGif(const uint8_t* data, size_t size);

}  // namespace image_decoding
