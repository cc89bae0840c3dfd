/*
 * Flattens a window's premultiplied pixels onto a two-tone checkerboard and streams them to a PNG
 * through libpng. One row buffer is reused: each line is composited into it, then written, so no
 * second full image is held.
 */
#include "tools/skin_shot/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kCheckerCell = 8;

uint8_t Channel(uint32_t pixel, int shift) {
  return static_cast<uint8_t>((pixel >> shift) & 0xFF);
}

// Premultiplied source over an opaque background channel.
uint8_t Over(uint8_t source, uint8_t alpha, uint8_t background) {
  return static_cast<uint8_t>(source + background * (255 - alpha) / 255);
}

void CompositeRow(const uint32_t* row,
                  int width,
                  int y,
                  uint8_t constant_alpha,
                  std::vector<uint8_t>& rgb) {
  for (int x = 0; x < width; ++x) {
    uint32_t pixel = row[x];
    // The window-wide alpha scales the pixel's alpha and, below, its colours alike, which keeps
    // them premultiplied. Pixel 0x80808080 with constant alpha 128 gives 64 for both; over 0x90
    // that is 64 + 144 * 191 / 255 = 171.
    uint8_t alpha = static_cast<uint8_t>(Channel(pixel, 24) * constant_alpha / 255);
    uint8_t background = ((x / kCheckerCell + y / kCheckerCell) % 2) ? 0x60 : 0x90;
    for (int c = 0; c < 3; ++c) {
      // Shifts 16, 8 and 0 pick red, green and blue, the byte order PNG_COLOR_TYPE_RGB takes.
      uint8_t source = static_cast<uint8_t>(Channel(pixel, 16 - 8 * c) * constant_alpha / 255);
      rgb[static_cast<size_t>(x) * 3 + c] = Over(source, alpha, background);
    }
  }
}

}  // namespace

bool WritePresentedPng(const std::string& path,
                       const std::vector<uint32_t>& pixels,
                       int width,
                       int height,
                       uint8_t constant_alpha) {
  // Widened to size_t before multiplying, so large dimensions don't overflow int; surplus pixels
  // are ignored.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
    return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "wb"), fclose);
  if (!file)
    return false;
  // Made before the jump point: a libpng error must not skip a destructor.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // With no error handlers given, libpng reports a failure by jumping back here; the file closes
  // through its unique_ptr.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    CompositeRow(pixels.data() + static_cast<size_t>(y) * width, width, y, constant_alpha, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
