#pragma once

// Decodes the images GDI+ bitmaps are made from, from a block of memory or from a file. The
// format comes from the data's first bytes: PNG, JPEG or GIF. Any thread may call these.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/decoded_image.h"

namespace image_decoding {

// Files larger than this are refused before they are read.
constexpr uint64_t kMaxImageFileBytes = uint64_t{256} << 20;

DecodeResult DecodeImage(const uint8_t* data, size_t size);
// Reads the whole file first; the path may use '\' separators.
DecodeResult DecodeImageFile(const wchar_t* path);

}  // namespace image_decoding
