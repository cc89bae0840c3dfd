/*
 * Checks the pixels that BitBlt, StretchBlt and AlphaBlend write, and the calls they refuse. The
 * usual path is to fill a source with known pixels and a destination with a marker colour, set
 * origin, clip or mode on the device contexts, make the call, and compare the whole destination.
 * Comparing everything catches stray writes as well as wrong values. Scaling and blending
 * arithmetic sits in tables of cases, and refused calls are followed by a check that nothing was
 * drawn.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/support/case_name.h"

namespace {

// Marks destination pixels that a call must leave alone.
constexpr uint32_t kUntouched = 0x11223344;

// Opaque grey with the value in all three colours: 10 gives 0xFF0A0A0A.
uint32_t Gray(uint8_t value) {
  return 0xFF000000u | value << 16 | value << 8 | value;
}

// By default the source's own alpha counts; passing format 0 leaves only the constant alpha.
BLENDFUNCTION Blend(BYTE constant_alpha, BYTE format = AC_SRC_ALPHA) {
  return BLENDFUNCTION{AC_SRC_OVER, 0, constant_alpha, format};
}

TEST(BitBltTest, CopiesToDeviceCoordinatesInsideTheClip) {
  TestDib source(4, 4);
  source.FillWithIndexes();
  TestDib dest(8, 8);
  dest.Fill(kUntouched);
  // Logical (0, 0) is device (2, 1) in the destination and (0, 0) in the source.
  ASSERT_TRUE(SetWindowOrgEx(dest.dc(), -2, -1, nullptr));
  // Device is logical minus origin. Logical (1, 1) in the source is therefore its first pixel, and
  // logical 0 in the destination is 0 - (-2) = column 2.
  ASSERT_TRUE(SetWindowOrgEx(source.dc(), 1, 1, nullptr));
  // Device columns 2 to 4.
  ASSERT_EQ(IntersectClipRect(dest.dc(), 0, 0, 3, 8), SIMPLEREGION);

  // The copy would cover device columns 2 to 5 and rows 1 to 4. The clip ends before column 3 + 2
  // = 5, so the last column is dropped while all four rows stay.
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 1, 1, SRCCOPY));

  EXPECT_EQ(dest.Pixels(), dest.Expected([](int x, int y) {
    return x >= 2 && x < 5 && y >= 1 && y < 5 ? IndexPixel(x - 2, y - 1) : kUntouched;
  }));
}

TEST(BitBltTest, CutsTheSourceToItsBitmap) {
  TestDib source(2, 2);
  source.FillWithIndexes();
  TestDib dest(4, 4);
  dest.Fill(kUntouched);

  // Source column and row -1 lie outside the bitmap, so destination 0 gets nothing; source 0 and 1
  // land on 1 and 2, and 3 has no source left. The call still succeeds.
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 4, source.dc(), -1, -1, SRCCOPY));

  EXPECT_EQ(dest.Pixels(), dest.Expected([](int x, int y) {
    return x >= 1 && x < 3 && y >= 1 && y < 3 ? IndexPixel(x - 1, y - 1) : kUntouched;
  }));
}

TEST(BitBltTest, CopiesOverlappingAreasOfOneBitmapAsTheyWereBefore) {
  TestDib column(1, 4);
  column.FillWithIndexes();
  // Moves three rows down by one. A plain copy from the top would read rows it had just written
  // and repeat row 0 all the way down.
  ASSERT_TRUE(BitBlt(column.dc(), 0, 1, 1, 3, column.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(column.Pixels(), (std::vector<uint32_t>{IndexPixel(0, 0), IndexPixel(0, 0),
                                                    IndexPixel(0, 1), IndexPixel(0, 2)}));

  TestDib row(4, 1);
  row.FillWithIndexes();
  // The opposite direction, left by one, where copying from the right would smear. The last pixel
  // is not written and keeps its value.
  ASSERT_TRUE(BitBlt(row.dc(), 0, 0, 3, 1, row.dc(), 1, 0, SRCCOPY));
  EXPECT_EQ(row.Pixels(), (std::vector<uint32_t>{IndexPixel(1, 0), IndexPixel(2, 0),
                                                 IndexPixel(3, 0), IndexPixel(3, 0)}));
}

TEST(BitBltTest, RefusesWhatItCannotDoAndDrawsNothing) {
  TestDib source(2, 2);
  source.FillWithIndexes();
  TestDib dest(2, 2);
  dest.Fill(kUntouched);
  HDC screen = GetDC(nullptr);
  // A new memory device context holds only the stock bitmap.
  HDC empty_memory = CreateCompatibleDC(nullptr);

  constexpr DWORD kBlackness = 0x00000042;
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, kBlackness));
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, -2, 2, source.dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, -2, source.dc(), 0, 0, SRCCOPY));
  // Neither the screen nor the stock bitmap has pixels to read.
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, 2, screen, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 2, 2, empty_memory, 0, 0, SRCCOPY));
  // One check covers the five refusals above, since any of them that drew would leave a trace.
  EXPECT_EQ(dest.Pixels(), dest.Expected([](int, int) { return kUntouched; }));

  // Drawing on them shows nothing, as on a screen nobody sees.
  EXPECT_TRUE(BitBlt(screen, 0, 0, 2, 2, source.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(empty_memory, 0, 0, 2, 2, source.dc(), 0, 0, SRCCOPY));
  // An empty area is a success with nothing to do, unlike the negative sizes above.
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 0, 0, source.dc(), 0, 0, SRCCOPY));

  // A device context from GetDC is released; one from CreateCompatibleDC is deleted.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_TRUE(DeleteDC(empty_memory));
}

// `source` and `expected` hold grey values row by row, so their lengths must be width times height
// of their side.
struct StretchCase {
  const char* what;
  int mode;
  int source_width;
  int source_height;
  std::vector<uint8_t> source;
  int dest_width;
  int dest_height;
  std::vector<uint8_t> expected;
};

class StretchBltTest : public testing::TestWithParam<StretchCase> {};

TEST_P(StretchBltTest, GivesExactPixels) {
  const StretchCase& test = GetParam();
  TestDib source(test.source_width, test.source_height);
  // Index i becomes column i % width and row i / width: with width 4, index 5 is (1, 1).
  for (int i = 0; i < test.source_width * test.source_height; ++i)
    source.Set(i % test.source_width, i / test.source_width, Gray(test.source[i]));
  TestDib dest(test.dest_width, test.dest_height);
  dest.Fill(kUntouched);
  // The mode is read from the destination's device context, not the source's.
  SetStretchBltMode(dest.dc(), test.mode);

  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, test.dest_width, test.dest_height, source.dc(), 0, 0,
                         test.source_width, test.source_height, SRCCOPY));

  std::vector<uint32_t> expected;
  for (uint8_t value : test.expected)
    expected.push_back(Gray(value));
  // The comparison includes the alpha byte, so scaling has to keep 0xFF there.
  EXPECT_EQ(dest.Pixels(), expected);
}

// In NearestHalfDown each destination pixel spans two source pixels: the centres 0.5 and 1.5 map
// to 1 and 3, which hold 2 and 4. In HalftoneThreeIntoTwo each spans one and a half, so the middle
// value counts half as much as the outer one.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    StretchBltTest,
    testing::Values(
        StretchCase{"HalftoneTwiceUp",
                    HALFTONE,
                    2,
                    1,
                    {10, 50},
                    4,
                    2,
                    {10, 10, 50, 50, 10, 10, 50, 50}},
        // Each 2 x 2 block's mean, halves rounded up: 11.5 -> 12, 101 -> 101.
        StretchCase{"HalftoneHalfDown",
                    HALFTONE,
                    4,
                    2,
                    {10, 11, 100, 102, 12, 13, 100, 102},
                    2,
                    1,
                    {12, 101}},
        // Three into two: (0 * 2 + 30) / 3 and (30 + 60 * 2) / 3.
        StretchCase{"HalftoneThreeIntoTwo", HALFTONE, 3, 1, {0, 30, 60}, 2, 1, {10, 50}},
        StretchCase{"NearestTwiceUp", COLORONCOLOR, 2, 1, {10, 50}, 4, 1, {10, 10, 50, 50}},
        // The source pixel under each destination pixel's centre.
        StretchCase{"NearestHalfDown", COLORONCOLOR, 4, 1, {1, 2, 3, 4}, 2, 1, {2, 4}},
        StretchCase{"SameSizeCopies", HALFTONE, 2, 1, {7, 9}, 2, 1, {7, 9}}),
    CaseWhat());

TEST(StretchBltModeTest, DrawsOnlyInsideTheClipAndKeepsItsSource) {
  TestDib source(2, 2);
  source.FillWithIndexes();
  TestDib dest(4, 4);
  dest.Fill(kUntouched);
  // Returns the mode before, which is BLACKONWHITE on a new device context. The two values outside
  // the range return 0.
  EXPECT_EQ(SetStretchBltMode(dest.dc(), HALFTONE), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dest.dc(), 0), 0);
  EXPECT_EQ(SetStretchBltMode(dest.dc(), HALFTONE + 1), 0);
  ASSERT_EQ(IntersectClipRect(dest.dc(), 0, 0, 4, 2), SIMPLEREGION);

  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
  // The scale is 2, so rows 0 and 1 come from source row 0. Rows 2 and 3 would show source row 1,
  // but the clip cuts them off.
  EXPECT_EQ(dest.Pixels(),
            dest.Expected([](int x, int y) { return y < 2 ? IndexPixel(x / 2, 0) : kUntouched; }));

  // The source must lie inside its bitmap.
  EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 1, 0, 2, 2, SRCCOPY));
  // A negative source width is refused, not treated as mirroring.
  EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, -2, 2, SRCCOPY));
  EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, 0x00000042));
}

// One blend of a single pixel; with AC_SRC_ALPHA the source colours are expected to be already
// multiplied by their alpha.
struct BlendCase {
  const char* what;
  uint32_t source;
  uint32_t dest;
  BYTE constant_alpha;
  BYTE format;
  uint32_t expected;
};

class AlphaBlendTest : public testing::TestWithParam<BlendCase> {};

TEST_P(AlphaBlendTest, BlendsOnePixel) {
  const BlendCase& test = GetParam();
  TestDib source(1, 1);
  source.Set(0, 0, test.source);
  TestDib dest(1, 1);
  dest.Set(0, 0, test.dest);

  // Each channel, alpha too, is source * constant / 255 plus dest * (255 - scaled alpha) / 255.
  // HalfSourceAtHalf scales alpha to 64: red is 64 + 191 = 255, green 0 + 191 = 0xBF. In
  // ConstantAlphaOnlyAtHalf the weight is 128 as if opaque, but the alpha byte blended is 0, so
  // the result is 0 + 127 = 0x7F.
  ASSERT_TRUE(AlphaBlend(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 1, 1,
                         Blend(test.constant_alpha, test.format)));
  EXPECT_EQ(dest.At(0, 0), test.expected) << std::hex << dest.At(0, 0);
}

// Pixels are 0xAARRGGBB; every division by 255 rounds to the nearest integer.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    AlphaBlendTest,
    testing::Values(
        BlendCase{"OpaqueSourceReplaces", 0xFF102030, 0xFF405060, 255, AC_SRC_ALPHA, 0xFF102030},
        BlendCase{"ClearSourceKeeps", 0x00000000, 0xFF405060, 255, AC_SRC_ALPHA, 0xFF405060},
        // dest * (255 - 128) / 255 = 127 added to the source.
        BlendCase{"HalfSource", 0x80800000, 0xFFFFFFFF, 255, AC_SRC_ALPHA, 0xFFFF7F7F},
        // 128 * 128 / 255 = 64.25 -> 64; the destination keeps 191 / 255.
        BlendCase{"HalfSourceAtHalf", 0x80800000, 0xFFFFFFFF, 128, AC_SRC_ALPHA, 0xFFFFBFBF},
        // 200 * 200 / 255 = 156.86 rounds up to 157.
        BlendCase{"RoundsTheSourceUp", 0xFFC8C8C8, 0x00000000, 200, AC_SRC_ALPHA, 0xC89D9D9D},
        // 128 * 191 / 255 = 95.87 rounds up to 96.
        BlendCase{"RoundsTheDestinationUp", 0x40000000, 0xFF808080, 255, AC_SRC_ALPHA, 0xFF606060},
        // 100 * 100 / 255 = 39.2 rounds down to 39.
        BlendCase{"RoundsDown", 0xFF646464, 0xFF000000, 100, AC_SRC_ALPHA, 0xFF272727},
        // Without per-pixel alpha the source counts as opaque, its alpha byte included.
        BlendCase{"ConstantAlphaOnly", 0x00FF0000, 0xFF0000FF, 255, 0, 0x00FF0000},
        BlendCase{"ConstantAlphaOnlyAtHalf", 0x00FF0000, 0xFF0000FF, 128, 0, 0x7F80007F},
        // A colour above its alpha is held to 255.
        BlendCase{"NotPremultipliedIsHeld", 0x10FF0000, 0xFFFFFFFF, 255, AC_SRC_ALPHA, 0xFFFFEFEF}),
    CaseWhat());

TEST(AlphaBlendStretchTest, SamplesTheNearestPixelInsideTheClipAtTheOrigin) {
  TestDib source(2, 1);
  source.FillWithIndexes();
  TestDib dest(6, 1);
  dest.Fill(kUntouched);
  // Set to show that it makes no difference: the blend still takes the nearest pixel and averages
  // nothing.
  SetStretchBltMode(dest.dc(), HALFTONE);
  ASSERT_TRUE(SetWindowOrgEx(dest.dc(), -1, 0, nullptr));
  ASSERT_EQ(IntersectClipRect(dest.dc(), 0, 0, 3, 1), SIMPLEREGION);

  // Two pixels stretched to four give 0, 0, 1, 1 on device columns 1 to 4. The clip covers columns
  // 1 to 3, so the last one is cut.
  ASSERT_TRUE(AlphaBlend(dest.dc(), 0, 0, 4, 1, source.dc(), 0, 0, 2, 1, Blend(255)));

  EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{kUntouched, IndexPixel(0, 0), IndexPixel(0, 0),
                                                  IndexPixel(1, 0), kUntouched, kUntouched}));
}

// `width` is the destination's; its height is fixed at 2 in the test.
struct RefusedBlendCase {
  const char* what;
  int source_x;
  int source_y;
  int source_width;
  int source_height;
  int width;
  BLENDFUNCTION blend;
};

class AlphaBlendRefusalTest : public testing::TestWithParam<RefusedBlendCase> {};

TEST_P(AlphaBlendRefusalTest, FailsAndDrawsNothing) {
  const RefusedBlendCase& test = GetParam();
  TestDib source(4, 4);
  // Opaque black, so a blend that got through would change the destination.
  source.Fill(0xFF000000);
  TestDib dest(4, 4);
  dest.Fill(kUntouched);

  EXPECT_FALSE(AlphaBlend(dest.dc(), 0, 0, test.width, 2, source.dc(), test.source_x, test.source_y,
                          test.source_width, test.source_height, test.blend));
  EXPECT_EQ(dest.Pixels(), dest.Expected([](int, int) { return kUntouched; }));
}

// Each case breaks one rule. The bitmap is 4 x 4, so 1 + 4 = 5 passes the right edge and 3 + 2 = 5
// the bottom. Unlike BitBlt, AlphaBlend does not cut the source to its bitmap but fails.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    AlphaBlendRefusalTest,
    testing::Values(RefusedBlendCase{"SourcePastTheRight", 1, 0, 4, 2, 2, Blend(255)},
                    RefusedBlendCase{"SourcePastTheBottom", 0, 3, 2, 2, 2, Blend(255)},
                    RefusedBlendCase{"SourceLeftOfTheBitmap", -1, 0, 2, 2, 2, Blend(255)},
                    RefusedBlendCase{"NegativeWidth", 0, 0, 2, 2, -2, Blend(255)},
                    RefusedBlendCase{"NegativeSourceWidth", 2, 0, -2, 2, 2, Blend(255)},
                    RefusedBlendCase{"OtherOperation", 0, 0, 2, 2, 2, {1, 0, 255, AC_SRC_ALPHA}},
                    RefusedBlendCase{"Flags", 0, 0, 2, 2, 2, {AC_SRC_OVER, 1, 255, AC_SRC_ALPHA}},
                    RefusedBlendCase{"OtherFormat", 0, 0, 2, 2, 2, {AC_SRC_OVER, 0, 255, 2}}),
    CaseWhat());

TEST(AlphaBlendOverlapTest, RefusesOverlappingAreasOfOneBitmap) {
  TestDib both(4, 1);
  both.FillWithIndexes();
  // Source columns 0 and 1 and destination columns 1 and 2 share column 1, which is enough to
  // refuse. BitBlt handles such an overlap.
  EXPECT_FALSE(AlphaBlend(both.dc(), 1, 0, 2, 1, both.dc(), 0, 0, 2, 1, Blend(255)));
  // The same bitmap is allowed on both sides as long as the areas are apart: 0 and 1 go to 2 and
  // 3.
  EXPECT_TRUE(AlphaBlend(both.dc(), 2, 0, 2, 1, both.dc(), 0, 0, 2, 1, Blend(255)));
  // Column 1 still holds its own index, so the refused call drew nothing before the second one
  // ran.
  EXPECT_EQ(both.Pixels(), (std::vector<uint32_t>{IndexPixel(0, 0), IndexPixel(1, 0),
                                                  IndexPixel(0, 0), IndexPixel(1, 0)}));
}

}  // namespace
