/*
 * Draws small generated images through Graphics::DrawImage and checks where each source pixel
 * lands and with what value. PatternedImage and ZonedImage encode their pixels as PNG and load
 * them back as Bitmaps; PixelsOf then gives the source values that the results are compared with.
 * Unscaled drawing must match exactly, blended by Over or scaled by Faded, while smoothly filtered
 * scaling is checked at chosen pixels or within one unit per channel. The last tests cover images
 * that are both source and target, clones, and the status of bad calls.
 */
#include "platform/gdiplus/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/image_attributes.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/drawing_checks.h"
#include "tests/platform/gdiplus/image_fixtures.h"

namespace {

using drawing_checks::Canvas;
using drawing_checks::Faded;
using drawing_checks::Over;
using drawing_checks::PixelsOf;
using Gdiplus::Bitmap;
using Gdiplus::Graphics;
using Gdiplus::Rect;
using Gdiplus::RectF;

// An opaque background makes the half transparent source pixels show whether they were blended or
// merely copied.
constexpr uint32_t kGrey = 0xFF404040;

// Adds one pixel as four bytes in the order red, green, blue, alpha. The cast keeps only the low
// eight bits, so a channel above 255 wraps instead of being capped.
void AppendRgba(image_fixtures::Bytes& rows,
                uint32_t red,
                uint32_t green,
                uint32_t blue,
                uint32_t alpha) {
  for (uint32_t channel : {red, green, blue, alpha})
    rows.push_back(static_cast<uint8_t>(channel));
}

// Every pixel different, every other one half transparent.
std::unique_ptr<Bitmap> PatternedImage(int width, int height) {
  image_fixtures::PngSpec spec;
  spec.width = static_cast<uint32_t>(width);
  spec.height = static_cast<uint32_t>(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A checkerboard: (0, 0) is opaque, (1, 0) and (0, 1) have alpha 128.
      uint8_t alpha = (x + y) % 2 ? 128 : 255;
      // Red tells the column and green the row, so a shifted or swapped pixel can't pass
      // unnoticed. This holds up to 16 pixels either way: at x = 16 the value 266 would wrap to
      // 10, the red of column 0.
      AppendRgba(spec.rows, 16 * x + 10, 16 * y + 10, 200, alpha);
    }
  }
  image_fixtures::Bytes png = image_fixtures::EncodePng(spec);
  // The caller owns the bitmap. The encoded bytes are freed when this function returns, so the
  // tests depend on a Bitmap that no longer needs them.
  return std::unique_ptr<Bitmap>(Bitmap::FromMemory(png.data(), png.size()));
}

// Opaque areas of one colour each, row after row of `columns` areas of `side` pixels.
std::unique_ptr<Bitmap> ZonedImage(int columns,
                                   int rows,
                                   int side,
                                   const std::vector<uint32_t>& colours) {
  image_fixtures::PngSpec spec;
  spec.width = static_cast<uint32_t>(columns * side);
  spec.height = static_cast<uint32_t>(rows * side);
  for (int y = 0; y < rows * side; ++y) {
    for (int x = 0; x < columns * side; ++x) {
      // Integer division finds the zone. With 3 columns of side 10, pixel (25, 12) is in zone 12 /
      // 10 * 3 + 25 / 10 = 5. The vector must hold columns * rows colours, as the index is not
      // checked.
      uint32_t colour = colours[static_cast<size_t>(y / side * columns + x / side)];
      // The alpha byte of the given colour is ignored; 255 is written in its place.
      AppendRgba(spec.rows, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, 255);
    }
  }
  image_fixtures::Bytes png = image_fixtures::EncodePng(spec);
  return std::unique_ptr<Bitmap>(Bitmap::FromMemory(png.data(), png.size()));
}

// Pixels are stored row by row without padding, so the width must be that of the image they came
// from.
uint32_t SourcePixel(const std::vector<uint32_t>& pixels, int width, int x, int y) {
  return pixels[static_cast<size_t>(y) * width + x];
}

// An unscaled draw has to give the same pixels under every case's offset and filter: each
// destination pixel corresponds to one whole source pixel, so there is nothing to interpolate.
TEST(GraphicsImage, OneToOneWithASourceRectangleCopiesExactly) {
  std::unique_ptr<Bitmap> image = PatternedImage(4, 4);
  std::vector<uint32_t> source = PixelsOf(*image);
  struct Case {
    const char* name;
    bool top_down;
    POINT origin;
    Gdiplus::PixelOffsetMode offset;
    Gdiplus::InterpolationMode interpolation;
  };
  const Case cases[] = {
      {"Default", true, {0, 0}, Gdiplus::PixelOffsetModeDefault, Gdiplus::InterpolationModeDefault},
      {"HalfOffset", true, {0, 0}, Gdiplus::PixelOffsetModeHalf, Gdiplus::InterpolationModeDefault},
      {"BottomUpWithOrigin",
       false,
       {-1, 2},
       Gdiplus::PixelOffsetModeNone,
       Gdiplus::InterpolationModeBilinear},
      {"Nearest",
       true,
       {0, 0},
       Gdiplus::PixelOffsetModeDefault,
       Gdiplus::InterpolationModeNearestNeighbor},
      {"HighQuality",
       true,
       {0, 0},
       Gdiplus::PixelOffsetModeHighQuality,
       Gdiplus::InterpolationModeHighQualityBicubic},
  };
  for (const Case& copy : cases) {
    SCOPED_TRACE(copy.name);
    TestDib dib(8, 8, copy.top_down);
    dib.Fill(kGrey);
    SetWindowOrgEx(dib.dc(), copy.origin.x, copy.origin.y, nullptr);
    Graphics graphics(dib.dc());
    graphics.SetPixelOffsetMode(copy.offset);
    graphics.SetInterpolationMode(copy.interpolation);
    // Smoothing is on in all cases, yet the edges of the drawn area must stay sharp.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    // Adding the window origin cancels it again, so the image lands at device (3, 2) in each case.
    // With origin (-1, 2) the logical position is (2, 4).
    int x = 3 + copy.origin.x;
    int y = 2 + copy.origin.y;
    ASSERT_EQ(graphics.DrawImage(image.get(), Rect(x, y, 2, 3), 1, 1, 2, 3, Gdiplus::UnitPixel),
              Gdiplus::Ok);
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        bool inside = dx >= 3 && dx < 5 && dy >= 2 && dy < 5;
        // Device (3, 2) shows source pixel (1, 1), hence the offsets 2 and 1. Pixels outside the 2
        // x 3 area must keep the grey.
        uint32_t expected = inside ? Over(SourcePixel(source, 4, dx - 2, dy - 1), kGrey) : kGrey;
        ASSERT_EQ(dib.At(dx, dy), expected) << dx << ", " << dy;
      }
    }
  }
}

TEST(GraphicsImage, AtItsOwnSizeAndPartlyOutsideTheImage) {
  // The bitmap is wider than it is high, so swapping the two dimensions would show.
  std::unique_ptr<Bitmap> image = PatternedImage(3, 2);
  std::vector<uint32_t> source = PixelsOf(*image);
  TestDib dib(6, 4);
  Graphics graphics(dib.dc());
  // Without a size the image takes its own 3 x 2 pixels. They go onto an empty bitmap, where
  // blending over zero leaves the source value unchanged.
  ASSERT_EQ(graphics.DrawImage(image.get(), 2, 1), Gdiplus::Ok);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(dib.At(2 + x, 1 + y), SourcePixel(source, 3, x, y));
  }
  // The image covers columns 2 to 4, so columns 1 and 5 beside it must stay empty.
  EXPECT_EQ(dib.At(1, 1), 0u);
  EXPECT_EQ(dib.At(5, 1), 0u);

  // Two columns before the image: its first column lands two pixels in.
  TestDib partly(6, 4);
  Graphics partial(partly.dc());
  // The source spans columns -2 to 1. Destination columns 0 and 1 therefore have no image pixels
  // and stay empty, and columns 2 and 3 show image columns 0 and 1. The part that exists is not
  // stretched to fill the destination.
  ASSERT_EQ(partial.DrawImage(image.get(), Rect(0, 0, 4, 2), -2, 0, 4, 2, Gdiplus::UnitPixel),
            Gdiplus::Ok);
  EXPECT_EQ(partly.At(0, 0), 0u);
  EXPECT_EQ(partly.At(1, 1), 0u);
  EXPECT_EQ(partly.At(2, 0), SourcePixel(source, 3, 0, 0));
  EXPECT_EQ(partly.At(3, 1), SourcePixel(source, 3, 1, 1));
  EXPECT_EQ(partly.At(4, 0), 0u);
}

TEST(GraphicsImage, AFadeThroughTheColourMatrixScalesEveryByte) {
  std::unique_ptr<Bitmap> image = PatternedImage(4, 4);
  std::vector<uint32_t> source = PixelsOf(*image);
  // 255 must give an exact copy and 0 must leave nothing; 254 and 1 sit next to those ends, where
  // a rounding error would show.
  for (uint32_t fade : {255u, 254u, 200u, 128u, 64u, 1u, 0u}) {
    SCOPED_TRACE(fade);
    TestDib dib(4, 4);
    Graphics graphics(dib.dc());
    // The matrix starts as all zeros, so the diagonal has to be filled in for the colours to pass
    // through unchanged.
    Gdiplus::ColorMatrix matrix{};
    for (int at = 0; at < 5; ++at)
      matrix.m[at][at] = 1;
    // This entry scales alpha alone. Because the stored pixels are premultiplied, a lower alpha
    // lowers red, green and blue with it: alpha 128 at fade 128 becomes about 128 * 128 / 255 =
    // 64.
    matrix.m[3][3] = static_cast<float>(fade) / 255;
    Gdiplus::ImageAttributes attributes;
    ASSERT_EQ(attributes.SetColorMatrix(&matrix), Gdiplus::Ok);
    ASSERT_EQ(graphics.DrawImage(image.get(), Rect(0, 0, 4, 4), 0, 0, 4, 4, Gdiplus::UnitPixel,
                                 &attributes),
              Gdiplus::Ok);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x)
        ASSERT_EQ(dib.At(x, y), Faded(SourcePixel(source, 4, x, y), fade)) << x << ", " << y;
    }
  }
}

// The pieces of a 30 x 30 image with 10-pixel corners drawn into 100 x 40, as nine-grid drawing
// does: corners as they are, edges stretched along, the middle stretched both ways.
void DrawNineGrid(Graphics& graphics, Bitmap* image) {
  // Both rectangles are x, y, width, height. The middle piece goes from 10 x 10 to 80 x 20, eight
  // times as wide and twice as high.
  struct Piece {
    Rect dest;
    Rect source;
  };
  const Piece pieces[] = {
      {{10, 10, 80, 20}, {10, 10, 10, 10}}, {{0, 0, 10, 10}, {0, 0, 10, 10}},
      {{10, 0, 80, 10}, {10, 0, 10, 10}},   {{90, 0, 10, 10}, {20, 0, 10, 10}},
      {{0, 10, 10, 20}, {0, 10, 10, 10}},   {{90, 10, 10, 20}, {20, 10, 10, 10}},
      {{0, 30, 10, 10}, {0, 20, 10, 10}},   {{10, 30, 80, 10}, {10, 20, 10, 10}},
      {{90, 30, 10, 10}, {20, 20, 10, 10}},
  };
  // A failed ASSERT returns from this helper only; the calling test is marked as failed but
  // carries on.
  for (const Piece& piece : pieces) {
    ASSERT_EQ(graphics.DrawImage(image, piece.dest, piece.source.X, piece.source.Y,
                                 piece.source.Width, piece.source.Height, Gdiplus::UnitPixel),
              Gdiplus::Ok);
  }
}

TEST(GraphicsImage, NineGridPiecesStretchEachZoneOverItsPart) {
  const std::vector<uint32_t> zones = {0xFF110000, 0xFF220000, 0xFF330000, 0xFF004400, 0xFF005500,
                                       0xFF006600, 0xFF000077, 0xFF000088, 0xFF000099};
  std::unique_ptr<Bitmap> image = ZonedImage(3, 3, 10, zones);
  TestDib dib(100, 40);
  Graphics graphics(dib.dc());
  // Nearest neighbour takes one source pixel per destination pixel, and the half offset samples at
  // pixel centres, so no sample falls on a zone border and the zones meet without mixing.
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  DrawNineGrid(graphics, image.get());
  // These areas give right and bottom edges instead of sizes: the piece at {10, 10, 80, 20} is
  // listed here as {10, 10, 90, 30}. Together the nine cover the bitmap without gaps or overlaps.
  EXPECT_EQ(dib.Pixels(), Canvas(100, 40, 0,
                                 {{{0, 0, 10, 10}, zones[0]},
                                  {{10, 0, 90, 10}, zones[1]},
                                  {{90, 0, 100, 10}, zones[2]},
                                  {{0, 10, 10, 30}, zones[3]},
                                  {{10, 10, 90, 30}, zones[4]},
                                  {{90, 10, 100, 30}, zones[5]},
                                  {{0, 30, 10, 40}, zones[6]},
                                  {{10, 30, 90, 40}, zones[7]},
                                  {{90, 30, 100, 40}, zones[8]}}));

  // With the default filter the corners are still copies and every piece covers its part;
  // only where zones meet do the colours mix.
  TestDib smooth(100, 40);
  Graphics default_graphics(smooth.dc());
  DrawNineGrid(default_graphics, image.get());
  EXPECT_EQ(smooth.At(0, 0), zones[0]);
  // One pixel short of the corner piece's last row and column, so even close to the border the
  // corner must be a plain copy.
  EXPECT_EQ(smooth.At(8, 8), zones[0]);
  EXPECT_EQ(smooth.At(99, 39), zones[8]);
  EXPECT_EQ(smooth.At(50, 20), zones[4]);
  EXPECT_EQ(smooth.At(50, 2), zones[1]);
  // Full alpha everywhere means no seam: where two pieces meet, neither may fade into the empty
  // bitmap beneath.
  for (uint32_t pixel : smooth.Pixels())
    ASSERT_EQ(pixel >> 24, 0xFFu);
}

TEST(GraphicsImage, TilingTheMiddleCutsTheLastTileInsteadOfSqueezingIt) {
  std::unique_ptr<Bitmap> image = PatternedImage(10, 1);
  std::vector<uint32_t> source = PixelsOf(*image);
  TestDib dib(25, 1);
  Graphics graphics(dib.dc());
  for (int column = 0; column < 3; ++column) {
    // The last tile starts at 20 and gets min(10, 5) = 5 pixels. The same width is used for source
    // and destination, which keeps the scale at one and cuts the tile.
    int width = std::min(10, 25 - column * 10);
    ASSERT_EQ(graphics.DrawImage(image.get(), Rect(column * 10, 0, width, 1), 0, 0, width, 1,
                                 Gdiplus::UnitPixel),
              Gdiplus::Ok);
  }
  // The pattern restarts every ten pixels, so x = 23 shows source column 3.
  for (int x = 0; x < 25; ++x)
    EXPECT_EQ(dib.At(x, 0), SourcePixel(source, 10, x % 10, 0)) << x;
}

TEST(GraphicsImage, NearestNeighbourDoublesPixelsIntoBlocks) {
  std::unique_ptr<Bitmap> image = PatternedImage(2, 2);
  std::vector<uint32_t> source = PixelsOf(*image);
  TestDib dib(4, 4);
  Graphics graphics(dib.dc());
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  // The centres 0.5, 1.5, 2.5 and 3.5 map to source positions 0.25, 0.75, 1.25 and 1.75, which
  // gives columns 0, 0, 1, 1: equal blocks of two.
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  ASSERT_EQ(graphics.DrawImage(image.get(), 0, 0, 4, 4), Gdiplus::Ok);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dib.At(x, y), SourcePixel(source, 2, x / 2, y / 2)) << x << ", " << y;
  }
}

// Averaging equal colours must return that colour, so any deviation comes from the filter's
// weights or from sampling beyond the image's edge.
TEST(GraphicsImage, ScaledUniformImagesStayUniformWithEveryFilter) {
  std::unique_ptr<Bitmap> image = ZonedImage(1, 1, 6, {0xFF336699});
  for (Gdiplus::InterpolationMode mode :
       {Gdiplus::InterpolationModeBilinear, Gdiplus::InterpolationModeHighQualityBilinear,
        Gdiplus::InterpolationModeHighQualityBicubic, Gdiplus::InterpolationModeNearestNeighbor}) {
    SCOPED_TRACE(mode);
    // From a side of 6, sizes 2 and 5 shrink the image and 13 enlarges it.
    for (int size : {2, 5, 13}) {
      TestDib dib(size, size);
      Graphics graphics(dib.dc());
      graphics.SetInterpolationMode(mode);
      ASSERT_EQ(graphics.DrawImage(image.get(), 0, 0, size, size), Gdiplus::Ok);
      for (uint32_t pixel : dib.Pixels()) {
        // Alpha has to be exact, border pixels included, so the edge must not blend with emptiness
        // outside the image. The colour channels may be off by one from rounding.
        ASSERT_EQ(pixel >> 24, 0xFFu);
        ASSERT_NEAR(static_cast<int>(pixel & 0xFF), 0x99, 1);
        ASSERT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x33, 1);
      }
    }
  }
}

TEST(GraphicsImage, TurnedQuarterWaysPixelsLandWhole) {
  // Red then green, turned clockwise about the origin and moved back into view.
  std::unique_ptr<Bitmap> image = ZonedImage(2, 1, 1, {0xFFFF0000, 0xFF00FF00});
  TestDib dib(3, 3);
  Graphics graphics(dib.dc());
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics.RotateTransform(90);
  // The turn takes the red pixel to (-1, 0)..(0, 1) and the green one to (-1, 1)..(0, 2), left of
  // the bitmap. Moving by 1 afterwards brings both into column 0, red above green.
  graphics.TranslateTransform(1, 0, Gdiplus::MatrixOrderAppend);
  ASSERT_EQ(graphics.DrawImage(image.get(), 0, 0), Gdiplus::Ok);
  EXPECT_EQ(dib.Pixels(),
            Canvas(3, 3, 0, {{{0, 0, 1, 1}, 0xFFFF0000}, {{0, 1, 1, 2}, 0xFF00FF00}}));
}

TEST(GraphicsImage, AnImageDrawnIntoItselfReadsItsPixelsAsTheyWere) {
  std::unique_ptr<Bitmap> image = PatternedImage(4, 2);
  std::vector<uint32_t> before = PixelsOf(*image);
  Graphics graphics(image.get());
  // The image is source and target at once: its left half is drawn over its right half.
  ASSERT_EQ(graphics.DrawImage(image.get(), Rect(2, 0, 2, 2), 0, 0, 2, 2, Gdiplus::UnitPixel),
            Gdiplus::Ok);
  std::vector<uint32_t> after = PixelsOf(*image);
  for (int y = 0; y < 2; ++y) {
    // Column 0 lies outside the destination and must not change.
    EXPECT_EQ(SourcePixel(after, 4, 0, y), SourcePixel(before, 4, 0, y));
    for (int x = 2; x < 4; ++x) {
      // Both arguments come from the snapshot taken before drawing, so each result blends two
      // original pixels.
      EXPECT_EQ(SourcePixel(after, 4, x, y),
                Over(SourcePixel(before, 4, x - 2, y), SourcePixel(before, 4, x, y)));
    }
  }
}

TEST(GraphicsImage, DrawingIntoAnImageLeavesItsClonesAlone) {
  std::unique_ptr<Bitmap> image = PatternedImage(2, 2);
  std::unique_ptr<Gdiplus::Image> clone(image->Clone());
  // Taken from the clone before any drawing, so the later comparison shows whether the clone
  // shares pixels with the image.
  std::vector<uint32_t> before = PixelsOf(*clone);
  {
    Graphics graphics(image.get());
    graphics.Clear(0xFF000000);
    // A clone made while the image is drawn into keeps what the image showed then.
    std::unique_ptr<Gdiplus::Image> during(image->Clone());
    // Clearing again after the second clone separates the two: the clone has to keep the black of
    // the first Clear while the image turns white.
    graphics.Clear(0xFFFFFFFF);
    EXPECT_EQ(PixelsOf(*during), Canvas(2, 2, 0xFF000000, {}));
  }
  EXPECT_EQ(PixelsOf(*clone), before);
  EXPECT_EQ(PixelsOf(*image), Canvas(2, 2, 0xFFFFFFFF, {}));
}

TEST(GraphicsImage, BadImageCallsSayWhy) {
  std::unique_ptr<Bitmap> image = PatternedImage(2, 2);
  // A bitmap without any size can't be created, which makes this object an image in a failed
  // state.
  Bitmap failed(0, 0);
  TestDib dib(4, 4);
  Graphics graphics(dib.dc());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Gdiplus::Status status;
    Gdiplus::Status expected;
  };
  // The calls run in the listed order while the array is filled. An empty source is an error, but
  // an empty destination or a source wholly outside the image simply draws nothing. A real unit
  // that isn't supported gives NotImplemented, while a number that is no unit at all gives
  // InvalidParameter.
  const Case cases[] = {
      {"NoImage", graphics.DrawImage(nullptr, 0, 0), Gdiplus::InvalidParameter},
      {"FailedImage", graphics.DrawImage(&failed, Rect(0, 0, 2, 2)), Gdiplus::InvalidParameter},
      {"EmptySource",
       graphics.DrawImage(image.get(), Rect(0, 0, 2, 2), 0, 0, 0, 2, Gdiplus::UnitPixel),
       Gdiplus::InvalidParameter},
      {"Points", graphics.DrawImage(image.get(), Rect(0, 0, 2, 2), 0, 0, 2, 2, Gdiplus::UnitPoint),
       Gdiplus::NotImplemented},
      {"NoSuchUnit",
       graphics.DrawImage(image.get(), Rect(0, 0, 2, 2), 0, 0, 2, 2,
                          static_cast<Gdiplus::Unit>(42)),
       Gdiplus::InvalidParameter},
      {"NanDestination",
       graphics.DrawImage(image.get(), RectF(nan, 0, 2, 2), 0, 0, 2, 2, Gdiplus::UnitPixel),
       Gdiplus::InvalidParameter},
      {"EmptyDestination", graphics.DrawImage(image.get(), Rect(1, 1, 0, 2)), Gdiplus::Ok},
      {"SourceOutside",
       graphics.DrawImage(image.get(), Rect(0, 0, 2, 2), 5, 5, 2, 2, Gdiplus::UnitPixel),
       Gdiplus::Ok},
  };
  for (const Case& call : cases)
    EXPECT_EQ(call.status, call.expected) << call.name;
  // None of the calls may have touched a pixel, neither the refused ones nor those that returned
  // Ok.
  EXPECT_EQ(dib.Pixels(), Canvas(4, 4, 0, {}));
  // The last two calls succeeded, so a success does not wipe out an earlier failure: the error
  // stays readable afterwards.
  EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::InvalidParameter);
}

}  // namespace
