#pragma once

// Small images written by libpng, libjpeg and giflib for the decoders to read back, and the
// header edits the tests make to them.

#include <gif_lib.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

// Before jpeglib.h, whose TRUE and FALSE macros would break the platform's constants. jpeglib.h
// needs FILE and size_t declared first.
#include "platform/gdiplus/decoded_image.h"

#include <jpeglib.h>

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;
using Bgra = std::array<uint8_t, 4>;

struct PngSpec {
  uint32_t width = 1;
  uint32_t height = 1;
  int color_type = PNG_COLOR_TYPE_RGBA;
  int bit_depth = 8;
  bool interlaced = false;
  // Row after row, packed as the colour type and depth store them (16-bit samples big-endian).
  Bytes rows;
  std::vector<png_color> palette;
  // tRNS: the alphas of the first palette entries, or the colour that is transparent.
  Bytes palette_alphas;
  std::optional<png_color_16> transparent_color;
};
Bytes EncodePng(const PngSpec& spec);

struct JpegSpec {
  uint32_t width = 1;
  uint32_t height = 1;
  J_COLOR_SPACE color_space = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
  // Samples row after row; CMYK stored inverted, as Adobe's files keep it.
  Bytes samples;
  bool progressive = false;
};
// Quality 95, no chroma subsampling.
Bytes EncodeJpeg(const JpegSpec& spec);

struct GifFrameSpec {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  // Row after row in screen order; written in interlaced order when interlaced.
  Bytes indices;
  bool interlaced = false;
  int delay = 0;
  int disposal = 0;
  int transparent_index = -1;
  bool graphics_control = true;
  std::vector<GifColorType> palette;  // local colour table when not empty
};

struct GifSpec {
  int width = 1;
  int height = 1;
  std::vector<GifColorType> palette;  // global colour table when not empty
  std::vector<GifFrameSpec> frames;
};
Bytes EncodeGif(const GifSpec& spec);

// The same file with other dimensions in its header (the PNG's IHDR checksum redone).
Bytes WithPngSize(Bytes png, uint32_t width, uint32_t height);
Bytes WithJpegSize(Bytes jpeg, uint16_t width, uint16_t height);
Bytes WithGifSize(Bytes gif, uint16_t width, uint16_t height);
// Offset of the first byte after a JPEG start-of-frame marker's length, or 0.
size_t JpegFrameHeaderOffset(const Bytes& jpeg);

Bgra PixelAt(const image_decoding::DecodedImage& image, size_t frame, uint32_t x, uint32_t y);

}  // namespace image_fixtures
