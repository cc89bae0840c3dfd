/*
 * Checks which bitmaps CreateDIBSection makes, how their pixels lie in memory and which requests
 * it refuses. A pixel takes 4 bytes, rows follow each other without gaps, and the sign of the
 * height decides whether the top or the bottom row comes first. The bits pointer and the Cairo
 * surface are two views of the same memory, so Cairo has to be flushed before the bytes are read.
 * The refusal cases also expect the caller's bits pointer to be set to null.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/dc_internals.h"
#include "platform/gdi/gdi_api.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/support/case_name.h"

namespace {

// Goes by position in memory, not by image row, which is what makes the row order visible. The
// copy avoids reading bytes through a uint32_t pointer, which the aliasing rules do not allow in
// general.
uint32_t StoredPixel(const uint8_t* bits, int index) {
  uint32_t pixel;
  std::memcpy(&pixel, bits + index * 4, 4);
  return pixel;
}

TEST(DibSectionTest, StartsClearWithRowsOfWidthTimesFour) {
  TestDib dib(3, 2);
  for (int i = 0; i < 3 * 2 * 4; ++i)
    ASSERT_EQ(dib.bits()[i], 0) << i;
}

// A blit writes image rows; where they land in memory tells the row order.
TEST(DibSectionTest, StoresRowsTopDownForANegativeHeightAndBottomUpOtherwise) {
  TestDib source(2, 3);
  source.FillWithIndexes();
  TestDib top_down(2, 3, true);
  TestDib bottom_up(2, 3, false);
  ASSERT_TRUE(BitBlt(top_down.dc(), 0, 0, 2, 3, source.dc(), 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(bottom_up.dc(), 0, 0, 2, 3, source.dc(), 0, 0, SRCCOPY));

  for (int row = 0; row < 3; ++row) {
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(StoredPixel(top_down.bits(), row * 2 + x), IndexPixel(x, row));
      // A bottom-up DIB stores the last image row first: of 3 rows, memory row 0 holds image row 2
      // - 0 = 2.
      EXPECT_EQ(StoredPixel(bottom_up.bits(), row * 2 + x), IndexPixel(x, 2 - row));
    }
  }
  BITMAP description{};
  ASSERT_EQ(GetObjectW(bottom_up.bitmap(), sizeof(description), &description), sizeof(BITMAP));
  EXPECT_EQ(description.bmHeight, 3);
  EXPECT_EQ(description.bmBits, bottom_up.bits());
}

// Bytes blue, green, red, alpha: Cairo's premultiplied ARGB32 on this machine.
TEST(DibSectionTest, IsACairoSurfaceOverTheSamePixels) {
  TestDib dib(4, 2);
  gdi::DcDrawingTarget target;
  ASSERT_TRUE(gdi::GetDcDrawingTarget(dib.dc(), &target));
  ASSERT_NE(target.surface, nullptr);
  EXPECT_EQ(cairo_image_surface_get_data(target.surface), dib.bits());
  // 4 pixels of 4 bytes, with no padding after them.
  EXPECT_EQ(cairo_image_surface_get_stride(target.surface), 16);
  EXPECT_EQ(cairo_image_surface_get_format(target.surface), CAIRO_FORMAT_ARGB32);

  cairo_t* cairo = cairo_create(target.surface);
  cairo_set_source_rgba(cairo, 1.0, 0.0, 0.0, 0.5);
  cairo_rectangle(cairo, 1, 1, 1, 1);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  // Cairo may hold drawing back until the flush, so the pixels are read only after it.
  cairo_surface_flush(target.surface);

  // Premultiplied: alpha 0.5 is stored as 0x80, and red as 1.0 x 0.5, also 0x80, not as 0xFF.
  EXPECT_EQ(dib.At(1, 1), 0x80800000u);
  // Pixel (1, 1) has index 1 * 4 + 1 = 5 and starts at byte 20; red is its third byte, 22.
  EXPECT_EQ(dib.bits()[(1 * 4 + 1) * 4 + 2], 0x80);
  EXPECT_EQ(dib.At(0, 0), 0u);
}

// A request that has to fail. All fields but `usage` go into the bitmap header; `usage` is passed
// as an argument.
struct RefusedDibCase {
  const char* what;
  LONG width;
  LONG height;
  WORD planes;
  WORD bit_count;
  DWORD compression;
  DWORD header_size;
  UINT usage;
};

class RefusedDibTest : public testing::TestWithParam<RefusedDibCase> {};

TEST_P(RefusedDibTest, GivesNoBitmapAndNoBits) {
  const RefusedDibCase& test = GetParam();
  BITMAPINFO info = DibInfo(test.width, test.height);
  info.bmiHeader.biPlanes = test.planes;
  info.bmiHeader.biBitCount = test.bit_count;
  info.bmiHeader.biCompression = test.compression;
  info.bmiHeader.biSize = test.header_size;
  int marker = 0;
  // Points at something real beforehand, so the test can tell a pointer set to null from one left
  // alone.
  void* bits = &marker;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, test.usage, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

constexpr DWORD kHeader = sizeof(BITMAPINFOHEADER);
constexpr DWORD kBitFields = 3;

// 16384 x 4096 is exactly 64 Mi pixels, so 4097 rows are the first too many. INT_MAX x INT_MAX
// pixels of 4 bytes overflow even a signed 64-bit size, and INT_MIN has no positive counterpart in
// 32 bits, so it cannot simply be negated to get the number of rows.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RefusedDibTest,
    testing::Values(
        RefusedDibCase{"ZeroWidth", 0, 4, 1, 32, BI_RGB, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"ZeroHeight", 4, 0, 1, 32, BI_RGB, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"NegativeWidth", -4, 4, 1, 32, BI_RGB, kHeader, DIB_RGB_COLORS},
        // One row more than 64 Mi pixels.
        RefusedDibCase{"PastTheCap", 16384, -4097, 1, 32, BI_RGB, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"OverflowingSize", INT_MAX, INT_MAX, 1, 32, BI_RGB, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"LowestHeight", 1, INT_MIN, 1, 32, BI_RGB, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"TwentyFourBits", 4, 4, 1, 24, BI_RGB, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"BitFields", 4, 4, 1, 32, kBitFields, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"TwoPlanes", 4, 4, 2, 32, BI_RGB, kHeader, DIB_RGB_COLORS},
        RefusedDibCase{"ShortHeader", 4, 4, 1, 32, BI_RGB, 12, DIB_RGB_COLORS},
        RefusedDibCase{"PaletteColours", 4, 4, 1, 32, BI_RGB, kHeader, 1}),
    CaseWhat());

// The limit itself is allowed: 2^14 x 2^12 = 2^26 pixels, which takes 256 MiB while the test runs.
TEST(DibSectionTest, TakesUpTo64MiPixels) {
  BITMAPINFO info = DibInfo(16384, -4096);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_NE(bits, nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DibSectionTest, RefusesFileMappingsAndBadArguments) {
  BITMAPINFO info = DibInfo(2, 2);
  void* bits = nullptr;
  // Its address serves as a section handle that is not null. A section and an offset are each
  // refused on their own.
  int section = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, &section, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 8), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // The DC may be null, but a live handle of another kind in its place is refused.
  HRGN not_a_dc = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(
      CreateDIBSection(reinterpret_cast<HDC>(not_a_dc), &info, DIB_RGB_COLORS, &bits, nullptr, 0),
      nullptr);
  EXPECT_TRUE(DeleteObject(not_a_dc));
  // The bits pointer may be left out.
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
