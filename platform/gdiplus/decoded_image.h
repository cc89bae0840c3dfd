#pragma once

// What the image decoders give the GDI+ bitmaps: the source's pixel format and every frame as
// premultiplied BGRA, or a short reason why the data could not be decoded. The decoders keep no
// state between calls and may run on any thread.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/gdiplus/pixel_format.h"

namespace image_decoding {

// One decoded image holds at most this many pixels over all its frames (1 GiB of BGRA would
// otherwise be one small hostile header away).
constexpr uint64_t kMaxDecodedPixels = uint64_t{64} << 20;
constexpr size_t kMaxFrames = 1024;

struct DecodedImage {
  Gdiplus::PixelFormat pixel_format = 0;
  // For an indexed format: an entry of the palette is not opaque.
  bool palette_has_alpha = false;
  // For an indexed format: its colours as 0xAARRGGBB, not premultiplied. A GIF's are those of its
  // first frame.
  std::vector<uint32_t> palette;
  uint32_t width = 0;
  uint32_t height = 0;
  // Bytes blue, green, red, alpha with the colours premultiplied; stride width * 4.
  std::vector<std::vector<uint8_t>> frames;
  // Hundredths of a second as the file gives them, one per frame; empty for a single frame.
  std::vector<uint32_t> frame_delays;
};

// What kind of failure a decode met, for callers that answer with a status.
enum class DecodeFailureKind {
  kBroken,         // the data is not a well-formed image, or one too large to decode
  kUnknownFormat,  // the first bytes name no format we read
  kNoFile,         // the file cannot be opened
  kUnreadableFile,
  kOutOfMemory,  // also a file too large to read
};

struct DecodeResult {
  bool ok() const { return error.empty(); }

  DecodedImage image;
  std::string error;
  DecodeFailureKind failure = DecodeFailureKind::kBroken;
};

DecodeResult DecodeFailure(std::string reason, DecodeFailureKind kind = DecodeFailureKind::kBroken);

// True when frames of width x height fit the pixel budget; zero sizes never do.
bool FitsPixelBudget(uint64_t width, uint64_t height, uint64_t frames);

// Multiplies blue, green and red by alpha / 255, rounded to nearest.
void PremultiplyBgra(std::vector<uint8_t>& pixels);

// Runs a decode, turning an allocation that fails into a failed result.
template <typename Decode>
DecodeResult DecodeWithinMemory(Decode decode) {
  try {
    return decode();
  } catch (const std::bad_alloc&) {
    return DecodeFailure("not enough memory to decode the image", DecodeFailureKind::kOutOfMemory);
  }
}

}  // namespace image_decoding
