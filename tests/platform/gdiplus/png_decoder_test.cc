/*
 * Encodes PNGs of the different colour types and depths, decodes them and checks pixels, palette
 * and reported format. Pixels come back as premultiplied 8-bit blue, green, red, alpha whatever
 * the source was, while pixel_format and the palette still describe the source. A table of layouts
 * drives the parameterised test; the separate tests cover premultiplication, palettes and
 * interlacing.
 */
#include "platform/gdiplus/png_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gdiplus/image_fixtures.h"

namespace {

using image_decoding::DecodePng;
using image_decoding::DecodeResult;
using image_fixtures::Bgra;
using image_fixtures::Bytes;
using image_fixtures::EncodePng;
using image_fixtures::PixelAt;
using image_fixtures::PngSpec;

DecodeResult Decode(const Bytes& png) {
  return DecodePng(png.data(), png.size());
}

TEST(PngDecoder, PartialAlphaGivesPremultipliedPixels) {
  PngSpec spec;
  spec.width = 3;
  // Height stays at the default of 1. The first pixel is scaled by 128 / 255, so 200, 100, 50
  // become 100, 50, 25. The second has alpha 0 and loses its colour, and the opaque third is
  // unchanged.
  spec.rows = {200, 100, 50, 128, 10, 20, 30, 0, 1, 2, 3, 255};
  DecodeResult result = Decode(EncodePng(spec));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.pixel_format, Gdiplus::PixelFormat32bppARGB);
  EXPECT_FALSE(result.image.palette_has_alpha);
  EXPECT_EQ(result.image.width, 3u);
  EXPECT_EQ(result.image.height, 1u);
  ASSERT_EQ(result.image.frames.size(), 1u);
  EXPECT_TRUE(result.image.frame_delays.empty());
  EXPECT_EQ(PixelAt(result.image, 0, 0, 0), (Bgra{25, 50, 100, 128}));
  EXPECT_EQ(PixelAt(result.image, 0, 1, 0), (Bgra{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(result.image, 0, 2, 0), (Bgra{3, 2, 1, 255}));
}

struct PngCase {
  const char* name;
  PngSpec spec;
  Gdiplus::PixelFormat pixel_format;
  bool palette_has_alpha;
  std::vector<Bgra> pixels;  // the first row
};

// The level is given at the image's own depth, so 200 matches an 8-bit sample of 200. The
// remaining fields stay zero.
png_color_16 Grey(uint16_t level) {
  png_color_16 color{};
  color.gray = level;
  return color;
}

png_color_16 Rgb(uint16_t red, uint16_t green, uint16_t blue) {
  png_color_16 color{};
  color.red = red;
  color.green = green;
  color.blue = blue;
  return color;
}

// The specs are filled by position: width, height, colour type, depth, interlacing, rows, palette,
// palette alphas, transparent colour. A new field in the middle of PngSpec would shift the values
// after it.
std::vector<PngCase> PngCases() {
  const std::vector<png_color> two_colours = {{255, 0, 0}, {10, 20, 30}};
  // Samples below 8 bits are packed from the high end: 0x10 at 4 bits is index 1 then 0, and 0x80
  // at 1 bit is white then black. 16-bit samples shrink to 8, so 0x8080 becomes 128. A transparent
  // colour turns RGB or grey into 32-bit ARGB, but a palette with alphas stays indexed and sets
  // palette_has_alpha. Grey 100 with alpha 51 gives 100 * 51 / 255 = 20.
  return {
      {"Rgb",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {255, 0, 0, 0, 128, 255}, {}, {}, {}},
       Gdiplus::PixelFormat24bppRGB,
       false,
       {{0, 0, 255, 255}, {255, 128, 0, 255}}},
      {"Rgb16",
       {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xFF, 0xFF, 0x80, 0x80, 0, 0}, {}, {}, {}},
       Gdiplus::PixelFormat48bppRGB,
       false,
       {{0, 128, 255, 255}}},
      {"RgbWithTransparentColour",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 0, 128, 255}, {}, {}, Rgb(0, 128, 255)},
       Gdiplus::PixelFormat32bppARGB,
       false,
       {{3, 2, 1, 255}, {0, 0, 0, 0}}},
      {"Rgba16",
       {1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x80}, {}, {}, {}},
       Gdiplus::PixelFormat64bppARGB,
       false,
       {{0, 0, 128, 128}}},
      {"PaletteWithTransparency",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1}, two_colours, {0}, {}},
       Gdiplus::PixelFormat8bppIndexed,
       true,
       {{0, 0, 0, 0}, {30, 20, 10, 255}}},
      {"FourBitPalette",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x10}, two_colours, {}, {}},
       Gdiplus::PixelFormat4bppIndexed,
       false,
       {{30, 20, 10, 255}, {0, 0, 255, 255}}},
      {"Grey",
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 200}, {}, {}, {}},
       Gdiplus::PixelFormat8bppIndexed,
       false,
       {{0, 0, 0, 255}, {200, 200, 200, 255}}},
      {"OneBitGrey",
       {2, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0x80}, {}, {}, {}},
       Gdiplus::PixelFormat1bppIndexed,
       false,
       {{255, 255, 255, 255}, {0, 0, 0, 255}}},
      {"Grey16",
       {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0xFF, 0xFF, 0, 0}, {}, {}, {}},
       Gdiplus::PixelFormat16bppGrayScale,
       false,
       {{255, 255, 255, 255}, {0, 0, 0, 255}}},
      {"GreyWithTransparentLevel",
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 200}, {}, {}, Grey(200)},
       Gdiplus::PixelFormat32bppARGB,
       false,
       {{0, 0, 0, 255}, {0, 0, 0, 0}}},
      {"GreyWithAlpha",
       {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {100, 51}, {}, {}, {}},
       Gdiplus::PixelFormat32bppARGB,
       false,
       {{20, 20, 20, 51}}},
  };
}

TEST(PngDecoder, IndexedSourcesKeepTheirPalette) {
  const std::vector<png_color> two_colours = {{255, 0, 0}, {10, 20, 30}};
  struct Case {
    PngSpec spec;
    std::vector<uint32_t> palette;
  };
  // Entries are alpha, red, green, blue, so 10, 20, 30 reads 0xFF0A141E. They are not
  // premultiplied: the transparent first entry keeps its red. A 4-bit file with two colours
  // reports two entries, not 16. Grey files get a ramp made for their depth, at 2 bits in steps of
  // 255 / 3 = 85, or 0x55. RGB has no palette.
  const Case cases[] = {
      {{2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1}, two_colours, {0}, {}},
       {0x00FF0000, 0xFF0A141E}},
      {{2, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x10}, two_colours, {}, {}},
       {0xFFFF0000, 0xFF0A141E}},
      {{2, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0x80}, {}, {}, {}}, {0xFF000000, 0xFFFFFFFF}},
      {{2, 1, PNG_COLOR_TYPE_GRAY, 2, false, {0x10}, {}, {}, {}},
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 4, 5, 6}, {}, {}, {}}, {}},
  };
  for (const Case& source : cases) {
    DecodeResult result = Decode(EncodePng(source.spec));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image.palette, source.palette) << "colour type " << source.spec.color_type;
  }
}

class PngLayouts : public testing::TestWithParam<PngCase> {};

TEST_P(PngLayouts, ExpandToBgraAndReportTheSourceFormat) {
  const PngCase& layout = GetParam();
  Bytes png = EncodePng(layout.spec);
  // EncodePng returns nothing when libpng rejects a spec, so a bad table entry stops here and is
  // not taken for a decoder failure.
  ASSERT_FALSE(png.empty());
  DecodeResult result = Decode(png);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.pixel_format, layout.pixel_format);
  EXPECT_EQ(result.image.palette_has_alpha, layout.palette_has_alpha);
  // Only the pixels listed are compared, all in row 0.
  for (uint32_t x = 0; x < layout.pixels.size(); ++x) {
    EXPECT_EQ(PixelAt(result.image, 0, x, 0), layout.pixels[x]) << "pixel " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(All,
                         PngLayouts,
                         testing::ValuesIn(PngCases()),
                         [](const testing::TestParamInfo<PngCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PngDecoder, InterlacedFileDecodesAsItsPlainTwin) {
  PngSpec spec;
  // More than 8 pixels each way gives all seven interlace passes something to carry, and neither
  // side is a multiple of 8.
  spec.width = 11;
  spec.height = 9;
  for (uint32_t at = 0; at < spec.width * spec.height; ++at) {
    // The casts keep the low byte, so green wraps around. Alpha is 255 throughout, which keeps
    // premultiplication out of the comparison.
    spec.rows.insert(spec.rows.end(), {static_cast<uint8_t>(at), static_cast<uint8_t>(at * 7),
                                       static_cast<uint8_t>(255 - at), 255});
  }
  DecodeResult plain = Decode(EncodePng(spec));
  // The rows stay in plain order; only the encoder's flag changes, so both files describe the same
  // picture.
  spec.interlaced = true;
  DecodeResult interlaced = Decode(EncodePng(spec));
  ASSERT_TRUE(plain.ok()) << plain.error;
  ASSERT_TRUE(interlaced.ok()) << interlaced.error;
  EXPECT_EQ(interlaced.image.frames, plain.image.frames);
  // The last pixel has index 8 * 11 + 10 = 98. This ties the plain image to the source, since two
  // equally wrong decodes would still match each other.
  EXPECT_EQ(PixelAt(plain.image, 0, 10, 8), (Bgra{255 - 98, 98 * 7 % 256, 98, 255}));
}

}  // namespace
