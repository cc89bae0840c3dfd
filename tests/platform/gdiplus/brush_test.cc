/*
 * Fills small surfaces with texture, gradient and solid brushes and compares the resulting pixels
 * with values worked out by hand. Textures are compared exactly, while gradients are mostly
 * allowed a difference of 2 per channel from the colour that Between computes. Brushes that can't
 * be built carry their error in GetLastStatus, and a fill with one must return an error and leave
 * the surface untouched. Setters that refuse their input are checked by the status they return.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/linear_gradient_brush.h"
#include "platform/gdiplus/solid_brush.h"
#include "platform/gdiplus/texture_brush.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/drawing_checks.h"

namespace {

using drawing_checks::Canvas;
using drawing_checks::PixelsOf;
using Gdiplus::Bitmap;
using Gdiplus::Color;
using Gdiplus::Graphics;
using Gdiplus::LinearGradientBrush;
using Gdiplus::RectF;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
// Indexed by row and then column. The four colours differ, so a swapped or shifted texel shows,
// and they are opaque, so the alpha that FromHBITMAP forces to 0xFF changes nothing.
const uint32_t kTexture[2][2] = {{0xFF102030, 0xFF405060}, {0xFF708090, 0xFFA0B0C0}};

// A 2 x 2 texture made from a DIB section, which is gone by the time the brush draws.
std::unique_ptr<Gdiplus::TextureBrush> TextureFromDib(Gdiplus::WrapMode wrap_mode) {
  TestDib dib(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x)
      dib.Set(x, y, kTexture[y][x]);
  }
  std::unique_ptr<Bitmap> bitmap(Bitmap::FromHBITMAP(dib.bitmap(), nullptr));
  // The bitmap is destroyed on return too, so the brush can't depend on the pointer it is given
  // here.
  return std::make_unique<Gdiplus::TextureBrush>(bitmap.get(), wrap_mode);
}

// Gives the largest difference in any one channel, alpha included, and not the sum: red against
// blue is 255. The bytes are cast to int before the subtraction because an unsigned difference
// would wrap around.
int ChannelDistance(uint32_t actual, uint32_t expected) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int difference =
        static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
    largest = std::max(largest, std::abs(difference));
  }
  return largest;
}

// Red to blue, `share` of the way.
uint32_t Between(double share) {
  // Adding 0.5 rounds to nearest, as the cast cuts off the fraction. A share of 0.5 gives 127.5 +
  // 0.5 = 128 for both channels, so 0xFF800080.
  auto red = static_cast<uint32_t>(255 * (1 - share) + 0.5);
  auto blue = static_cast<uint32_t>(255 * share + 0.5);
  return 0xFF000000 | red << 16 | blue;
}

TEST(TextureBrush, TilesFromTheWorldOrigin) {
  std::unique_ptr<Gdiplus::TextureBrush> brush = TextureFromDib(Gdiplus::WrapModeTile);
  ASSERT_EQ(brush->GetLastStatus(), Gdiplus::Ok);
  // The pixel offset mode must not move or blur the tiles, so both modes share one expected
  // result.
  for (Gdiplus::PixelOffsetMode offset :
       {Gdiplus::PixelOffsetModeDefault, Gdiplus::PixelOffsetModeHalf}) {
    for (int shift : {0, 1}) {
      SCOPED_TRACE(shift);
      TestDib dib(7, 5);
      Graphics graphics(dib.dc());
      graphics.SetPixelOffsetMode(offset);
      graphics.TranslateTransform(static_cast<float>(shift), 0);
      // Starting at -shift cancels the translation, so the fill covers the whole surface in both
      // rounds while the texture's origin moves with the world.
      ASSERT_EQ(graphics.FillRectangle(brush.get(), -shift, 0, 7, 5), Gdiplus::Ok);
      for (int y = 0; y < 5; ++y) {
        // With a shift of 1, device column 0 is world column -1 and shows texture column (0 + 2 -
        // 1) % 2 = 1. Adding 2 keeps the left operand from going negative.
        for (int x = 0; x < 7; ++x)
          ASSERT_EQ(dib.At(x, y), kTexture[y % 2][(x + 2 - shift) % 2]) << x << ", " << y;
      }
    }
  }
}

TEST(TextureBrush, ClampDrawsTheImageOnce) {
  std::unique_ptr<Gdiplus::TextureBrush> brush = TextureFromDib(Gdiplus::WrapModeClamp);
  TestDib dib(4, 3);
  Graphics graphics(dib.dc());
  ASSERT_EQ(graphics.FillRectangle(brush.get(), 0, 0, 4, 3), Gdiplus::Ok);
  // The rectangles are given as left, top, right and bottom. The fill is 4 x 3, but pixels outside
  // the 2 x 2 image keep the surface's 0.
  EXPECT_EQ(dib.Pixels(), Canvas(4, 3, 0,
                                 {{{0, 0, 1, 1}, kTexture[0][0]},
                                  {{1, 0, 2, 1}, kTexture[0][1]},
                                  {{0, 1, 1, 2}, kTexture[1][0]},
                                  {{1, 1, 2, 2}, kTexture[1][1]}}));
  std::unique_ptr<Gdiplus::Brush> clone(brush->Clone());
  EXPECT_EQ(static_cast<Gdiplus::TextureBrush&>(*clone).GetWrapMode(), Gdiplus::WrapModeClamp);
  EXPECT_EQ(clone->GetType(), Gdiplus::BrushTypeTextureFill);
}

TEST(TextureBrush, WithoutAnImageItFailsToDraw) {
  Gdiplus::TextureBrush none(nullptr);
  EXPECT_EQ(none.GetLastStatus(), Gdiplus::InvalidParameter);
  // A bitmap of no size fails to build, so the brush below gets a pointer that is not null but
  // holds no image.
  Bitmap failed(0, 0);
  Gdiplus::TextureBrush from_failed(&failed);
  EXPECT_EQ(from_failed.GetLastStatus(), Gdiplus::InvalidParameter);
  std::unique_ptr<Gdiplus::TextureBrush> brush = TextureFromDib(Gdiplus::WrapModeTile);
  EXPECT_EQ(brush->SetWrapMode(static_cast<Gdiplus::WrapMode>(5)), Gdiplus::InvalidParameter);
  TestDib dib(2, 2);
  Graphics graphics(dib.dc());
  EXPECT_EQ(graphics.FillRectangle(&none, 0, 0, 2, 2), Gdiplus::InvalidParameter);
  EXPECT_EQ(dib.Pixels(), Canvas(2, 2, 0, {}));
}

TEST(LinearGradientBrush, RunsFromTheFirstColourToTheSecond) {
  Bitmap bitmap(10, 1);
  Graphics graphics(&bitmap);
  LinearGradientBrush brush(RectF(0, 0, 10, 1), kRed, kBlue, Gdiplus::LinearGradientModeHorizontal);
  ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 10, 1), Gdiplus::Ok);
  std::vector<uint32_t> pixels = PixelsOf(bitmap);
  // The colour is taken at the pixel's left edge: pixel x lies x / 10 of the way, which makes
  // pixel 0 exactly red.
  EXPECT_EQ(pixels[0], kRed);
  for (int x = 1; x < 10; ++x)
    EXPECT_LE(ChannelDistance(pixels[x], Between(x / 10.0)), 2) << x;
  Color last;
  bitmap.GetPixel(9, 0, &last);
  // Pixel 9 has a share of 0.9, a blue of about 230, and the tolerance of 2 brings the limit to
  // 228.
  EXPECT_GE(last.GetBlue(), 228);
}

TEST(LinearGradientBrush, ModesChooseTheDirection) {
  struct Case {
    Gdiplus::LinearGradientMode mode;
    // The share of the second colour at (9, 0), (0, 9) and (9, 9) of a 10 x 10 square.
    double top_right;
    double bottom_left;
    double bottom_right;
  };
  // Along the forward diagonal the share is (x + y) / 20, so (9, 0) gives 0.45 and (9, 9) gives
  // 0.9. The backward one starts at the top right with (10 - x + y) / 20, so (9, 0) gives 0.05 and
  // (0, 9) gives 0.95.
  const Case cases[] = {
      {Gdiplus::LinearGradientModeHorizontal, 0.9, 0, 0.9},
      {Gdiplus::LinearGradientModeVertical, 0, 0.9, 0.9},
      {Gdiplus::LinearGradientModeForwardDiagonal, 0.45, 0.45, 0.9},
      {Gdiplus::LinearGradientModeBackwardDiagonal, 0.05, 0.95, 0.5},
  };
  for (const Case& direction : cases) {
    SCOPED_TRACE(direction.mode);
    TestDib dib(10, 10);
    Graphics graphics(dib.dc());
    LinearGradientBrush brush(Gdiplus::Rect(0, 0, 10, 10), kRed, kBlue, direction.mode);
    ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 10, 10), Gdiplus::Ok);
    // The backward diagonal has the top-left corner halfway along its run, at 10 / 20. In the
    // other modes that corner is the start.
    double top_left = direction.mode == Gdiplus::LinearGradientModeBackwardDiagonal ? 0.5 : 0;
    EXPECT_LE(ChannelDistance(dib.At(0, 0), Between(top_left)), 2);
    EXPECT_LE(ChannelDistance(dib.At(9, 0), Between(direction.top_right)), 2);
    EXPECT_LE(ChannelDistance(dib.At(0, 9), Between(direction.bottom_left)), 2);
    EXPECT_LE(ChannelDistance(dib.At(9, 9), Between(direction.bottom_right)), 2);
  }
}

TEST(LinearGradientBrush, RepeatsOrMirrorsBeyondItsRectangle) {
  for (Gdiplus::WrapMode wrap : {Gdiplus::WrapModeTile, Gdiplus::WrapModeTileFlipX}) {
    SCOPED_TRACE(wrap);
    TestDib dib(20, 1);
    Graphics graphics(dib.dc());
    LinearGradientBrush brush(RectF(0, 0, 10, 1), kRed, kBlue,
                              Gdiplus::LinearGradientModeHorizontal);
    ASSERT_EQ(brush.SetWrapMode(wrap), Gdiplus::Ok);
    EXPECT_EQ(brush.GetWrapMode(), wrap);
    ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 20, 1), Gdiplus::Ok);
    bool mirrored = wrap == Gdiplus::WrapModeTileFlipX;
    // Pixel 10 is the first one past the gradient's rectangle. Tiling starts again at red there,
    // while mirroring runs back from blue. Three pixels further on that gives 0.3 and 1 - 0.3 =
    // 0.7.
    EXPECT_LE(ChannelDistance(dib.At(10, 0), mirrored ? kBlue : kRed), 2);
    EXPECT_LE(ChannelDistance(dib.At(13, 0), Between(mirrored ? 0.7 : 0.3)), 2);
  }
}

TEST(LinearGradientBrush, ABlendShapesTheRun) {
  TestDib dib(10, 1);
  Graphics graphics(dib.dc());
  LinearGradientBrush brush(RectF(0, 0, 10, 1), kRed, kBlue, Gdiplus::LinearGradientModeHorizontal);
  // Each factor is the share of blue at the position with the same index, with straight lines
  // between them. Pixel 1 is halfway from 0 to 0.4, so 0.2, pixel 5 is halfway from 0.4 to 0.6,
  // and pixel 9 is halfway from 0.6 to 1, so 0.8.
  const float factors[] = {0, 0.4f, 0.6f, 1};
  const float positions[] = {0, 0.2f, 0.8f, 1};
  ASSERT_EQ(brush.SetBlend(factors, positions, 4), Gdiplus::Ok);
  ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 10, 1), Gdiplus::Ok);
  EXPECT_EQ(dib.At(0, 0), kRed);
  EXPECT_LE(ChannelDistance(dib.At(1, 0), Between(0.2)), 2);
  EXPECT_LE(ChannelDistance(dib.At(2, 0), Between(0.4)), 2);
  EXPECT_LE(ChannelDistance(dib.At(5, 0), Between(0.5)), 2);
  EXPECT_LE(ChannelDistance(dib.At(8, 0), Between(0.6)), 2);
  EXPECT_LE(ChannelDistance(dib.At(9, 0), Between(0.8)), 2);
}

TEST(LinearGradientBrush, RefusesWhatItCannotDraw) {
  // A rectangle with no height leaves a vertical gradient no distance to run over.
  LinearGradientBrush flat(RectF(0, 0, 10, 0), kRed, kBlue, Gdiplus::LinearGradientModeVertical);
  EXPECT_EQ(flat.GetLastStatus(), Gdiplus::InvalidParameter);
  LinearGradientBrush no_mode(RectF(0, 0, 1, 1), kRed, kBlue,
                              static_cast<Gdiplus::LinearGradientMode>(4));
  EXPECT_EQ(no_mode.GetLastStatus(), Gdiplus::InvalidParameter);
  TestDib dib(2, 2);
  Graphics graphics(dib.dc());
  EXPECT_EQ(graphics.FillRectangle(&flat, 0, 0, 2, 2), Gdiplus::InvalidParameter);
  EXPECT_EQ(dib.Pixels(), Canvas(2, 2, 0, {}));

  LinearGradientBrush brush(RectF(0, 0, 1, 1), kRed, kBlue, Gdiplus::LinearGradientModeVertical);
  EXPECT_EQ(brush.SetWrapMode(Gdiplus::WrapModeClamp), Gdiplus::InvalidParameter);
  // Each bad call breaks one rule: a factor above 1, positions that go back from 0.7 to 0.5, a
  // last position of 0.9 instead of 1, a single point, and no factors.
  const float factors[] = {0, 2, 1};
  const float positions[] = {0, 0.5f, 1};
  const float unordered[] = {0, 0.7f, 0.5f, 1};
  const float ends_early[] = {0, 0.5f, 0.9f};
  const float four_factors[] = {0, 0.5f, 0.5f, 1};
  EXPECT_EQ(brush.SetBlend(factors, positions, 3), Gdiplus::InvalidParameter);
  EXPECT_EQ(brush.SetBlend(four_factors, unordered, 4), Gdiplus::InvalidParameter);
  EXPECT_EQ(brush.SetBlend(four_factors, ends_early, 3), Gdiplus::InvalidParameter);
  EXPECT_EQ(brush.SetBlend(four_factors, positions, 1), Gdiplus::InvalidParameter);
  EXPECT_EQ(brush.SetBlend(nullptr, positions, 3), Gdiplus::InvalidParameter);
  // The refused clamp mode must leave the default tiling in place.
  EXPECT_EQ(brush.GetWrapMode(), Gdiplus::WrapModeTile);
}

TEST(SolidBrush, KeepsItsColour) {
  Gdiplus::SolidBrush brush(0x80123456);
  Color colour;
  ASSERT_EQ(brush.GetColor(&colour), Gdiplus::Ok);
  EXPECT_EQ(colour.GetValue(), 0x80123456u);
  // The arguments are alpha, red, green and blue, which gives 0x01020304. The clone is made
  // afterwards and must carry this colour, not the one from the constructor.
  brush.SetColor(Color(1, 2, 3, 4));
  std::unique_ptr<Gdiplus::Brush> clone(brush.Clone());
  static_cast<Gdiplus::SolidBrush&>(*clone).GetColor(&colour);
  EXPECT_EQ(colour.GetValue(), 0x01020304u);
  EXPECT_EQ(brush.GetColor(nullptr), Gdiplus::InvalidParameter);
}

}  // namespace
