#pragma once

// Pictures as PNG files in memory, for the resources the tests register.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace test {

// Straight ARGB words, rows packed, as a PNG file.
inline std::vector<unsigned char> EncodePng(int width,
                                            int height,
                                            const std::vector<uint32_t>& argb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr));
  std::vector<unsigned char> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, argb.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

}  // namespace test
