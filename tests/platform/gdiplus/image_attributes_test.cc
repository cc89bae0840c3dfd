/*
 * Runs single pixels through colour matrices, converts colours to premultiplied form and back, and
 * checks which matrix an ImageAttributes object offers for bitmaps. Identity and Fade build the
 * matrices, and Applied runs one on a copy of a pixel so that results can be compared by value.
 * The ImageAttributes tests use the alpha entry m[3][3] as a marker to tell which matrix is in
 * effect. A matrix set for bitmaps hides the default one until it is cleared, and refused calls
 * must leave nothing set.
 */
#include "platform/gdiplus/image_attributes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/gdiplus/pixel_colors.h"

namespace {

using Gdiplus::ColorMatrix;
using Gdiplus::ImageAttributes;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha; premultiplied

// Rows stand for the input red, green, blue, alpha and a constant 1, and columns for the output,
// so row 4 holds amounts that are added.
ColorMatrix Identity() {
  ColorMatrix matrix{};
  for (int at = 0; at < 5; ++at)
    matrix.m[at][at] = 1;
  return matrix;
}

ColorMatrix Fade(uint8_t alpha) {
  ColorMatrix matrix = Identity();
  // Scaling alpha alone fades the picture. In premultiplied form the colour bytes must shrink by
  // the same factor.
  matrix.m[3][3] = alpha / 255.0f;
  return matrix;
}

Pixel Applied(const ColorMatrix& matrix, Pixel pixel) {
  gdiplus_internal::ApplyColorMatrix(matrix, pixel.data(), 1);
  return pixel;
}

TEST(ColorMatrix, AFadeScalesEveryPremultipliedByte) {
  struct Case {
    uint8_t fade;
    Pixel from;
    Pixel to;
  };
  // Results round to the nearest byte: 200 * 128 / 255 is 100.4 and gives 100, while 128 * 1 / 255
  // is 0.502 and gives 1, where cutting off the fraction would give 0.
  const Case cases[] = {
      {255, {40, 80, 200, 255}, {40, 80, 200, 255}},
      {128, {40, 80, 200, 255}, {20, 40, 100, 128}},
      {64, {255, 255, 255, 255}, {64, 64, 64, 64}},
      {1, {255, 0, 128, 255}, {1, 0, 1, 1}},
      {0, {40, 80, 200, 255}, {0, 0, 0, 0}},
      {128, {10, 20, 30, 100}, {5, 10, 15, 50}},
      {200, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& fade : cases)
    EXPECT_EQ(Applied(Fade(fade.fade), fade.from), fade.to) << int{fade.fade};
}

TEST(ColorMatrix, OtherMatricesWorkOnUnpremultipliedColoursHeldToRange) {
  ColorMatrix swap_red_and_blue{};
  // Matrix channels run red, green, blue, but pixel bytes start with blue. This entry sends input
  // red to output blue.
  swap_red_and_blue.m[0][2] = 1;
  swap_red_and_blue.m[1][1] = 1;
  swap_red_and_blue.m[2][0] = 1;
  swap_red_and_blue.m[3][3] = 1;
  EXPECT_EQ(Applied(swap_red_and_blue, {10, 20, 30, 255}), (Pixel{30, 20, 10, 255}));
  // Half-transparent white stays white at the same alpha when brightened past 1.
  ColorMatrix brighter = Identity();
  brighter.m[4][0] = brighter.m[4][1] = brighter.m[4][2] = 0.5f;
  // Dividing by alpha gives 1.0, adding 0.5 gives 1.5, which is held to 1 and multiplied by alpha
  // again. Without the limit the colour would exceed its alpha.
  EXPECT_EQ(Applied(brighter, {128, 128, 128, 128}), (Pixel{128, 128, 128, 128}));
  EXPECT_EQ(Applied(brighter, {0, 0, 0, 255}), (Pixel{128, 128, 128, 255}));
  ColorMatrix opaque = Identity();
  opaque.m[4][3] = 1;
  // A fully transparent pixel cannot be skipped, since the added alpha makes it visible. It has no
  // colour to recover, so it comes out black.
  EXPECT_EQ(Applied(opaque, {0, 0, 0, 0}), (Pixel{0, 0, 0, 255}));
}

TEST(PixelColors, ArgbAndPremultipliedPixelsRoundTrip) {
  // Red 255 * 128 / 255 is 128 and green 64 * 128 / 255 is 32.1, stored as 32. On the way back 32
  // * 255 / 128 is 63.75, which rounds to 64 again.
  gdiplus_internal::Bgra half = gdiplus_internal::PremultipliedFromArgb(0x80FF4000);
  EXPECT_EQ(half.red, 128);
  EXPECT_EQ(half.green, 32);
  EXPECT_EQ(half.blue, 0);
  EXPECT_EQ(half.alpha, 128);
  EXPECT_EQ(gdiplus_internal::ArgbFromPremultiplied(half), 0x80FF4000u);
  // With zero alpha there is nothing to divide by, so the colour bytes are dropped and the result
  // is 0.
  EXPECT_EQ(gdiplus_internal::ArgbFromPremultiplied({9, 9, 9, 0}), 0u);
}

TEST(ImageAttributes, ABitmapMatrixOverridesTheDefaultForBitmaps) {
  ImageAttributes attributes;
  EXPECT_EQ(attributes.BitmapColorMatrix(), nullptr);
  ColorMatrix fade = Fade(100);
  // Without a type argument this sets the default matrix, which bitmaps use as long as they have
  // none of their own.
  ASSERT_EQ(attributes.SetColorMatrix(&fade), Gdiplus::Ok);
  ASSERT_NE(attributes.BitmapColorMatrix(), nullptr);
  EXPECT_EQ(attributes.BitmapColorMatrix()->m[3][3], fade.m[3][3]);

  ColorMatrix identity = Identity();
  ASSERT_EQ(attributes.SetColorMatrix(&identity, Gdiplus::ColorMatrixFlagsDefault,
                                      Gdiplus::ColorAdjustTypeBitmap),
            Gdiplus::Ok);
  EXPECT_EQ(attributes.BitmapColorMatrix()->m[3][3], 1);
  // The clone is taken while the override is active. It must keep 1 after the original is cleared,
  // which shows that the two do not share their matrices.
  std::unique_ptr<ImageAttributes> clone(attributes.Clone());
  ASSERT_EQ(attributes.ClearColorMatrix(Gdiplus::ColorAdjustTypeBitmap), Gdiplus::Ok);
  EXPECT_EQ(attributes.BitmapColorMatrix()->m[3][3], fade.m[3][3]);
  EXPECT_EQ(clone->BitmapColorMatrix()->m[3][3], 1);
  ASSERT_EQ(attributes.ClearColorMatrix(), Gdiplus::Ok);
  EXPECT_EQ(attributes.BitmapColorMatrix(), nullptr);

  // A matrix set for text must not reach bitmaps, so there is still none to return.
  ASSERT_EQ(attributes.SetColorMatrix(&fade, Gdiplus::ColorMatrixFlagsDefault,
                                      Gdiplus::ColorAdjustTypeText),
            Gdiplus::Ok);
  EXPECT_EQ(attributes.BitmapColorMatrix(), nullptr);
}

TEST(ImageAttributes, BadMatricesAndTypesAreRefused) {
  ImageAttributes attributes;
  ColorMatrix fade = Fade(100);
  ColorMatrix broken = Identity();
  broken.m[2][1] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(attributes.SetColorMatrix(nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(attributes.SetColorMatrix(&broken), Gdiplus::InvalidParameter);
  // Skipping greys is a known flag that is not supported, so its status differs from that of the
  // unknown value 9 below.
  EXPECT_EQ(attributes.SetColorMatrix(&fade, Gdiplus::ColorMatrixFlagsSkipGrays),
            Gdiplus::NotImplemented);
  EXPECT_EQ(attributes.SetColorMatrix(&fade, static_cast<Gdiplus::ColorMatrixFlags>(9)),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(attributes.SetColorMatrix(&fade, Gdiplus::ColorMatrixFlagsDefault,
                                      Gdiplus::ColorAdjustTypeAny),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(attributes.ClearColorMatrix(Gdiplus::ColorAdjustTypeCount), Gdiplus::InvalidParameter);
  // None of the refused calls, including those that passed a usable matrix, may leave one behind.
  EXPECT_EQ(attributes.BitmapColorMatrix(), nullptr);
  EXPECT_EQ(attributes.GetLastStatus(), Gdiplus::InvalidParameter);
  EXPECT_EQ(attributes.GetLastStatus(), Gdiplus::Ok);
}

}  // namespace
