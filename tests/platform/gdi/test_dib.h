#pragma once

// A memory DC holding a 32-bit DIB section, both freed when the test ends. Pixels are read and
// written as 0xAARRGGBB, at image coordinates (y from the top) whichever way the rows are stored.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gdi/gdi_api.h"

inline BITMAPINFO DibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// An opaque pixel that names its place, for x and y below 16.
inline uint32_t IndexPixel(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>(x << 4 | y);
}

class TestDib {
 public:
  TestDib(int width, int height, bool top_down = true)
      : width_(width), height_(height), top_down_(top_down) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info = DibInfo(width, top_down ? -height : height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint8_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    EXPECT_NE(bitmap_, nullptr);
    EXPECT_NE(previous_, nullptr);
  }
  ~TestDib() {
    SelectObject(dc_, previous_);
    EXPECT_TRUE(DeleteObject(bitmap_));
    EXPECT_TRUE(DeleteDC(dc_));
  }
  TestDib(const TestDib&) = delete;
  TestDib& operator=(const TestDib&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint8_t* bits() const { return bits_; }

  uint32_t At(int x, int y) const {
    uint32_t pixel;
    std::memcpy(&pixel, Address(x, y), 4);
    return pixel;
  }
  void Set(int x, int y, uint32_t pixel) { std::memcpy(Address(x, y), &pixel, 4); }
  void Fill(uint32_t pixel) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x)
        Set(x, y, pixel);
    }
  }
  // Every pixel, row by row from the top.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x)
        pixels.push_back(At(x, y));
    }
    return pixels;
  }
  std::vector<uint32_t> Expected(const std::function<uint32_t(int, int)>& pixel) const {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x)
        pixels.push_back(pixel(x, y));
    }
    return pixels;
  }
  void FillWithIndexes() {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x)
        Set(x, y, IndexPixel(x, y));
    }
  }

 private:
  uint8_t* Address(int x, int y) const {
    int stored_row = top_down_ ? y : height_ - 1 - y;
    return bits_ + (static_cast<size_t>(stored_row) * width_ + x) * 4;
  }

  int width_;
  int height_;
  bool top_down_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint8_t* bits_ = nullptr;
};
