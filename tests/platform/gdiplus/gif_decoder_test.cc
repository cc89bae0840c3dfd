/*
 * Encodes small GIFs from frame descriptions and checks the pixels, delays and palette that
 * DecodeGif returns. Each test fills frames with palette indices, passes them through Decode and
 * reads single pixels of the composed frames, which have the size of the screen and not of the
 * part a GIF frame redraws. The tests therefore depend on frame order: what a later frame shows is
 * its own pixels over whatever the disposal of the one before left behind.
 */
#include "platform/gdiplus/gif_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gdiplus/image_fixtures.h"

namespace {

using image_decoding::DecodeGif;
using image_decoding::DecodeResult;
using image_fixtures::Bgra;
using image_fixtures::Bytes;
using image_fixtures::EncodeGif;
using image_fixtures::GifFrameSpec;
using image_fixtures::GifSpec;
using image_fixtures::PixelAt;

constexpr uint8_t kRed = 1;
constexpr uint8_t kBlue = 2;
constexpr uint8_t kClear = 3;  // the transparent index where a frame names one
// The constants above index this table: black, red, blue, green. GifColorType lists red first,
// whereas the Bgra pixels below list blue first.
const std::vector<GifColorType> kPalette = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
constexpr Bgra kRedPixel = {0, 0, 255, 255};
constexpr Bgra kBluePixel = {255, 0, 0, 255};
constexpr Bgra kNothing = {0, 0, 0, 0};

DecodeResult Decode(const GifSpec& spec) {
  Bytes gif = EncodeGif(spec);
  // An empty result means the fixture could not encode the frame, which would otherwise look like
  // a decoder failure.
  EXPECT_FALSE(gif.empty());
  return DecodeGif(gif.data(), gif.size());
}

GifFrameSpec Filled(int left, int top, int width, int height, uint8_t index) {
  GifFrameSpec frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  frame.height = height;
  // One index per pixel, row by row; widened before multiplying so the product is not computed in
  // int.
  frame.indices.assign(size_t(width) * height, index);
  return frame;
}

// The red frame is cleared before the blue one is drawn, so outside the 2 by 2 square the second
// frame is transparent, not red. Delays come back in the GIF's own unit of hundredths of a second.
TEST(GifDecoder, FramesKeepTheirDelaysAndBackgroundDisposalClearsTheArea) {
  GifFrameSpec red = Filled(0, 0, 4, 4, kRed);
  red.delay = 10;
  red.disposal = DISPOSE_BACKGROUND;
  GifFrameSpec blue = Filled(1, 1, 2, 2, kBlue);
  blue.delay = 25;
  DecodeResult result = Decode({4, 4, kPalette, {red, blue}});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.pixel_format, Gdiplus::PixelFormat8bppIndexed);
  EXPECT_FALSE(result.image.palette_has_alpha);
  EXPECT_EQ(result.image.width, 4u);
  EXPECT_EQ(result.image.height, 4u);
  ASSERT_EQ(result.image.frames.size(), 2u);
  EXPECT_EQ(result.image.frame_delays, (std::vector<uint32_t>{10, 25}));
  EXPECT_EQ(PixelAt(result.image, 0, 0, 0), kRedPixel);
  EXPECT_EQ(PixelAt(result.image, 0, 2, 2), kRedPixel);
  EXPECT_EQ(PixelAt(result.image, 1, 0, 0), kNothing);
  EXPECT_EQ(PixelAt(result.image, 1, 3, 3), kNothing);
  EXPECT_EQ(PixelAt(result.image, 1, 1, 1), kBluePixel);
  EXPECT_EQ(PixelAt(result.image, 1, 2, 2), kBluePixel);
}

struct DisposalCase {
  const char* name;
  int disposal;
  Bgra under_the_square;  // in the third frame, where the second drew
};

class GifDisposal : public testing::TestWithParam<DisposalCase> {};

// Red everywhere, then a blue square disposed of as the case says, then a frame that draws
// only transparent pixels, showing what the disposal left.
TEST_P(GifDisposal, DecidesWhatTheNextFrameDrawsOver) {
  GifFrameSpec square = Filled(1, 1, 2, 2, kBlue);
  square.disposal = GetParam().disposal;
  GifFrameSpec clear = Filled(0, 0, 4, 4, kClear);
  // With its one index declared transparent, the third frame changes nothing and exposes the
  // canvas as the second frame's disposal left it.
  clear.transparent_index = kClear;
  DecodeResult result = Decode({4, 4, kPalette, {Filled(0, 0, 4, 4, kRed), square, clear}});
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.image.frames.size(), 3u);
  EXPECT_EQ(PixelAt(result.image, 1, 1, 1), kBluePixel);
  // Outside the square the red stays whatever the disposal, since only the area of the disposed
  // frame may change.
  EXPECT_EQ(PixelAt(result.image, 2, 0, 0), kRedPixel);
  EXPECT_EQ(PixelAt(result.image, 2, 1, 1), GetParam().under_the_square);
  EXPECT_EQ(PixelAt(result.image, 2, 2, 2), GetParam().under_the_square);
  EXPECT_EQ(PixelAt(result.image, 2, 3, 3), kRedPixel);
  EXPECT_TRUE(result.image.palette_has_alpha);
}

// Previous restores the red from before the square, Background clears to transparent, and the
// other two leave the blue. The first frame names no disposal of its own.
INSTANTIATE_TEST_SUITE_P(All,
                         GifDisposal,
                         testing::Values(DisposalCase{"Unspecified", 0, kBluePixel},
                                         DisposalCase{"Keep", DISPOSE_DO_NOT, kBluePixel},
                                         DisposalCase{"Background", DISPOSE_BACKGROUND, kNothing},
                                         DisposalCase{"Previous", DISPOSE_PREVIOUS, kRedPixel}),
                         [](const testing::TestParamInfo<DisposalCase>& info) {
                           // The case's name becomes part of the test's name, so it has to be
                           // unique and alphanumeric.
                           return std::string(info.param.name);
                         });

TEST(GifDecoder, SingleFrameHasNoDelaysAndItsTransparentIndexIsClear) {
  GifFrameSpec frame = Filled(0, 0, 2, 1, kRed);
  frame.indices[1] = kClear;
  frame.transparent_index = kClear;
  // A delay on a lone frame has nothing to time, so it must not appear in the result.
  frame.delay = 40;
  DecodeResult result = Decode({2, 1, kPalette, {frame}});
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.image.frames.size(), 1u);
  EXPECT_TRUE(result.image.frame_delays.empty());
  EXPECT_TRUE(result.image.palette_has_alpha);
  EXPECT_EQ(PixelAt(result.image, 0, 0, 0), kRedPixel);
  EXPECT_EQ(PixelAt(result.image, 0, 1, 0), kNothing);
}

// The reported palette describes the first frame only: the second frame's own table does not show
// up in it. The transparent entry 3 loses its alpha but keeps its green, 0x0000FF00, so it is not
// a premultiplied value.
TEST(GifDecoder, ThePaletteIsTheFirstFramesWithItsTransparentEntryClear) {
  GifFrameSpec first = Filled(0, 0, 1, 1, kRed);
  first.transparent_index = kClear;
  GifFrameSpec second = Filled(0, 0, 1, 1, kBlue);
  second.palette = {{9, 9, 9}, {8, 8, 8}};
  DecodeResult result = Decode({1, 1, kPalette, {first, second}});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.palette,
            (std::vector<uint32_t>{0xFF000000, 0xFFFF0000, 0xFF0000FF, 0x0000FF00}));
}

// Interlaced rows are stored in four passes: 0 and 8, then 4, then 2, 6 and 10, then the odd rows.
// Eleven rows put at least one in each pass, and since each has its own red value, a misplaced row
// is noticed.
TEST(GifDecoder, InterlacedRowsLandInPlace) {
  std::vector<GifColorType> palette;
  GifFrameSpec frame = Filled(0, 0, 1, 11, 0);
  for (uint8_t row = 0; row < 11; ++row) {
    palette.push_back({static_cast<uint8_t>(row * 20), 0, 0});
    frame.indices[row] = row;
  }
  frame.interlaced = true;
  DecodeResult result = Decode({1, 11, palette, {frame}});
  ASSERT_TRUE(result.ok()) << result.error;
  for (uint32_t row = 0; row < 11; ++row) {
    // Element 2 of a Bgra is red; the largest value, 10 * 20 = 200, still fits in a byte.
    EXPECT_EQ(PixelAt(result.image, 0, 0, row)[2], row * 20) << "row " << row;
  }
}

TEST(GifDecoder, LocalColourTableAndClippingToTheScreen) {
  // The frame covers (1, 1) to (3, 3) on a 2 by 2 screen, so just its top left pixel is visible.
  // Index 0 is green in the local table and black in the global one, which shows which table was
  // used.
  GifFrameSpec frame = Filled(1, 1, 3, 3, 0);
  frame.palette = {{0, 255, 0}};
  DecodeResult result = Decode({2, 2, kPalette, {frame}});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(PixelAt(result.image, 0, 1, 1), (Bgra{0, 255, 0, 255}));
  // Screen pixels that no frame covers stay transparent.
  EXPECT_EQ(PixelAt(result.image, 0, 0, 0), kNothing);
  EXPECT_EQ(PixelAt(result.image, 0, 1, 0), kNothing);
}

// The cap itself is allowed. One frame more fails the whole decode instead of returning the frames
// up to the cap.
TEST(GifDecoder, FrameCountIsCapped) {
  GifSpec spec{1, 1, kPalette, {}};
  spec.frames.assign(image_decoding::kMaxFrames, Filled(0, 0, 1, 1, kRed));
  DecodeResult at_cap = Decode(spec);
  ASSERT_TRUE(at_cap.ok()) << at_cap.error;
  EXPECT_EQ(at_cap.image.frames.size(), image_decoding::kMaxFrames);
  spec.frames.push_back(Filled(0, 0, 1, 1, kRed));
  DecodeResult over = Decode(spec);
  EXPECT_FALSE(over.ok());
  EXPECT_NE(over.error.find("too many frames"), std::string::npos) << over.error;
}

}  // namespace
