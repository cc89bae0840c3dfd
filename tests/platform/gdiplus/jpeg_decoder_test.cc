/*
 * Encodes pictures with known samples, decodes them and compares pixels within a small tolerance,
 * since JPEG is lossy. The gradient spec serves both as the encoder's input and as the reference
 * for the comparison, in colour and grey, baseline and progressive. CMYK has its own test because
 * its expected colours have to be worked out from the inks.
 */
#include "platform/gdiplus/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "tests/platform/gdiplus/image_fixtures.h"

namespace {

using image_decoding::DecodedImage;
using image_decoding::DecodeJpeg;
using image_decoding::DecodeResult;
using image_fixtures::Bgra;
using image_fixtures::Bytes;
using image_fixtures::EncodeJpeg;
using image_fixtures::JpegSpec;
using image_fixtures::PixelAt;

// Quality 95 without subsampling keeps smooth pictures this close.
constexpr int kTolerance = 6;

DecodeResult Decode(const Bytes& jpeg) {
  return DecodeJpeg(jpeg.data(), jpeg.size());
}

JpegSpec Gradient(J_COLOR_SPACE color_space, bool progressive) {
  // Two blocks of 8 each way, so the picture crosses block edges.
  JpegSpec spec{16, 16, color_space, {}, progressive};
  for (uint32_t y = 0; y < spec.height; ++y) {
    for (uint32_t x = 0; x < spec.width; ++x) {
      // Runs from 0 to 240 across the row. In colour, green does the same down the picture and
      // blue goes from 128 to 188; other colour spaces get this one sample only.
      spec.samples.push_back(static_cast<uint8_t>(x * 16));
      if (color_space == JCS_RGB) {
        spec.samples.push_back(static_cast<uint8_t>(y * 16));
        spec.samples.push_back(static_cast<uint8_t>(128 + x * 4));
      }
    }
  }
  return spec;
}

// The largest difference from the source, over every channel of every pixel; alpha must be
// opaque everywhere.
int LargestDifference(const DecodedImage& image, const JpegSpec& spec) {
  int largest = 0;
  int components = spec.color_space == JCS_RGB ? 3 : 1;
  for (uint32_t y = 0; y < spec.height; ++y) {
    for (uint32_t x = 0; x < spec.width; ++x) {
      Bgra pixel = PixelAt(image, 0, x, y);
      const uint8_t* source = spec.samples.data() + (size_t{y} * spec.width + x) * components;
      int red = source[0];
      // A grey source has one sample, which all three decoded channels must match.
      int green = components == 3 ? source[1] : red;
      int blue = components == 3 ? source[2] : red;
      // 255 is well above kTolerance, so one pixel that is not opaque fails the test.
      if (pixel[3] != 255) {
        return 255;
      }
      // Pixels are stored blue, green, red and the source red, green, blue, so the indices cross
      // over.
      largest = std::max({largest, std::abs(pixel[0] - blue), std::abs(pixel[1] - green),
                          std::abs(pixel[2] - red)});
    }
  }
  return largest;
}

class JpegGradients : public testing::TestWithParam<std::tuple<J_COLOR_SPACE, bool>> {};

// Grey files are held to the same expectations as colour ones, including the 24-bit RGB format. A
// still image is one frame with an empty delay list.
TEST_P(JpegGradients, DecodeCloseToTheSourceAsOpaqueRgb) {
  auto [color_space, progressive] = GetParam();
  JpegSpec spec = Gradient(color_space, progressive);
  DecodeResult result = Decode(EncodeJpeg(spec));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.pixel_format, Gdiplus::PixelFormat24bppRGB);
  EXPECT_FALSE(result.image.palette_has_alpha);
  EXPECT_EQ(result.image.width, 16u);
  EXPECT_EQ(result.image.height, 16u);
  ASSERT_EQ(result.image.frames.size(), 1u);
  EXPECT_TRUE(result.image.frame_delays.empty());
  EXPECT_LE(LargestDifference(result.image, spec), kTolerance);
}

// Two colour spaces times two modes give four tests, with names such as GreyProgressive.
INSTANTIATE_TEST_SUITE_P(All,
                         JpegGradients,
                         testing::Combine(testing::Values(JCS_RGB, JCS_GRAYSCALE), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == JCS_RGB ? "Colour"
                                                                                 : "Grey") +
                                  (std::get<1>(info.param) ? "Progressive" : "Baseline");
                         });

TEST(JpegDecoder, AdobeCmykBecomesRgb) {
  // Stored inverted: 255 is no ink. Left half magenta ink only; right half half-strength black.
  JpegSpec spec{16, 8, JCS_CMYK, {}, false};
  for (uint32_t y = 0; y < spec.height; ++y) {
    for (uint32_t x = 0; x < spec.width; ++x) {
      // The change at x = 8 falls on a block edge, so each 8 by 8 block is flat and no ringing
      // spreads from one half to the other.
      Bytes ink = x < 8 ? Bytes{255, 0, 255, 255} : Bytes{255, 255, 255, 128};
      spec.samples.insert(spec.samples.end(), ink.begin(), ink.end());
    }
  }
  DecodeResult result = Decode(EncodeJpeg(spec));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.image.pixel_format, Gdiplus::PixelFormat24bppRGB);
  // With inverted inks, a channel is ink * black / 255. Magenta gives 255 * 255 / 255 = 255 for
  // red and blue and 0 for green; the right half gives 255 * 128 / 255 = 128 in all three.
  Bgra magenta = PixelAt(result.image, 0, 2, 4);
  Bgra grey = PixelAt(result.image, 0, 13, 4);
  for (int channel = 0; channel < 3; ++channel) {
    // Channel 1 is green, the one that magenta ink absorbs.
    EXPECT_NEAR(magenta[channel], channel == 1 ? 0 : 255, kTolerance) << channel;
    EXPECT_NEAR(grey[channel], 128, kTolerance) << channel;
  }
  EXPECT_EQ(magenta[3], 255);
}

}  // namespace
