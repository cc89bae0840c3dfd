/*
 * Checks what BuildImageInfo makes of a decoded bitmap: its size, its alpha flag, and a GDI
 * bitmap, a GDI+ image and a delay for each frame. Small images two pixels wide are encoded in
 * memory, decoded by GDI+ and handed over, so each test controls the exact pixels. The info takes
 * over the decoded bitmap and deletes its frame bitmaps when destroyed. Input that failed to
 * decode gives null.
 */
#include "ui/core/image_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/bitmap.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "ui/core/image_info.h"

namespace {

using image_fixtures::Bytes;

std::unique_ptr<Gdiplus::Bitmap> Decode(const Bytes& bytes) {
  return std::unique_ptr<Gdiplus::Bitmap>(Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size()));
}

std::unique_ptr<ui::ImageInfo> Build(const Bytes& bytes) {
  return ui::BuildImageInfo(Decode(bytes), L"k\\a.png");
}

// The rows must fit the format: two RGBA pixels take 8 bytes at 8 bits a channel and 16 bytes at
// 16 bits.
Bytes Png(int color_type, int bit_depth, Bytes rows) {
  image_fixtures::PngSpec spec;
  spec.width = 2;
  spec.color_type = color_type;
  spec.bit_depth = bit_depth;
  spec.rows = std::move(rows);
  return image_fixtures::EncodePng(spec);
}

// The two pixels use palette entries 0 and 1. The alphas may be fewer than the entries, and PNG
// treats the rest as opaque, so {0} clears only the first pixel.
Bytes PalettePng(Bytes palette_alphas) {
  image_fixtures::PngSpec spec;
  spec.width = 2;
  spec.color_type = PNG_COLOR_TYPE_PALETTE;
  spec.rows = {0, 1};
  spec.palette = {{1, 2, 3}, {4, 5, 6}};
  spec.palette_alphas = std::move(palette_alphas);
  return image_fixtures::EncodePng(spec);
}

// The transparent colour is (red, 20, 30) and the first pixel is (10, 20, 30). Red 10 therefore
// clears that pixel, while 11 matches nothing.
Bytes RgbPngWithTransparentColour(uint8_t red) {
  image_fixtures::PngSpec spec;
  spec.width = 2;
  spec.color_type = PNG_COLOR_TYPE_RGB;
  spec.rows = {10, 20, 30, 40, 50, 60};
  spec.transparent_color = png_color_16{0, red, 20, 30, 0};
  return image_fixtures::EncodePng(spec);
}

Bytes Jpeg() {
  image_fixtures::JpegSpec spec;
  spec.width = 2;
  spec.samples = {200, 100, 50, 200, 100, 50};
  return image_fixtures::EncodeJpeg(spec);
}

// Frames of 2 x 1 pixels, frame i filled with palette entry i; entry 3 is clear when asked.
Bytes Gif(int frame_count, int transparent_index) {
  std::vector<image_fixtures::GifFrameSpec> frames;
  for (int index = 0; index < frame_count; ++index) {
    image_fixtures::GifFrameSpec frame;
    frame.width = 2;
    frame.indices = {static_cast<uint8_t>(index), static_cast<uint8_t>(index)};
    frame.delay = 10 * (index + 1);
    frame.transparent_index = transparent_index;
    frames.push_back(frame);
  }
  return image_fixtures::EncodeGif(
      {2, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, frames});
}

// The frame bitmap's first stored pixel: blue, green, red, alpha.
std::vector<uint8_t> FirstPixel(HBITMAP frame) {
  BITMAP description{};
  // GetObjectW gives 0 for a handle that is no bitmap, and bmBits is null when the pixels cannot
  // be reached directly. The empty result then fails the comparison without reading through a null
  // pointer.
  if (GetObjectW(frame, sizeof(description), &description) == 0 || !description.bmBits)
    return {};
  const auto* bytes = static_cast<const uint8_t*>(description.bmBits);
  return std::vector<uint8_t>(bytes, bytes + 4);
}

// Reads the second pixel as 0xAARRGGBB, so red is 0xFFFF0000 here but {0, 0, 255, 255} in
// FirstPixel.
Gdiplus::ARGB PixelOf(const Gdiplus::Image* image) {
  Gdiplus::Color color;
  // Every GDI+ image is a bitmap.
  EXPECT_EQ(static_cast<const Gdiplus::Bitmap*>(image)->GetPixel(1, 0, &color), Gdiplus::Ok);
  return color.GetValue();
}

TEST(BuildImageInfo, AlphaFollowsTheFormatThePaletteOrThePixels) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool alpha;
  };
  // For 8-bit RGBA the pixels decide, so an all-opaque image has no alpha. The 16-bit image is
  // just as opaque, but its format alone sets the flag. The GIF counts as having alpha although
  // its only frame never uses the transparent entry 3.
  const Case cases[] = {
      {"RgbaPngWithAClearPixel", Png(PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255, 0, 0, 0, 0}), true},
      {"RgbaPngWithAHalfPixel", Png(PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255, 0, 0, 0, 128}), true},
      {"RgbaPngAllOpaque", Png(PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255, 0, 255, 0, 255}), false},
      {"DeepRgbaPngHasTheAlphaBit", Png(PNG_COLOR_TYPE_RGBA, 16, Bytes(16, 0xFF)), true},
      {"RgbPng", Png(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), false},
      {"RgbPngWhoseTransparentColourIsUsed", RgbPngWithTransparentColour(10), true},
      {"RgbPngWhoseTransparentColourIsUnused", RgbPngWithTransparentColour(11), false},
      {"PalettePngWithTrns", PalettePng({0}), true},
      {"PalettePngOpaque", PalettePng({}), false},
      {"Jpeg", Jpeg(), false},
      {"GifWithATransparentIndex", Gif(1, 3), true},
      {"GifOpaque", Gif(1, -1), false},
  };
  for (const Case& image : cases) {
    SCOPED_TRACE(image.what);
    std::unique_ptr<ui::ImageInfo> info = Build(image.bytes);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->alpha, image.alpha);
    EXPECT_EQ(info->width, 2);
    EXPECT_EQ(info->height, 1);
    EXPECT_EQ(info->path, L"k\\a.png");
    // Only the cache sets this flag, and these images are built without it.
    EXPECT_FALSE(info->cached);
  }
}

TEST(BuildImageInfo, OneFrameKeepsTheDecodedBitmapAndHasNoDelays) {
  std::unique_ptr<Gdiplus::Bitmap> bitmap = Decode(Gif(1, -1));
  // Taken before the move, which empties the pointer, to show that the info keeps this very object
  // and makes no copy.
  Gdiplus::Bitmap* decoded = bitmap.get();
  std::unique_ptr<ui::ImageInfo> info = ui::BuildImageInfo(std::move(bitmap), L"a.gif");
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->GetFrameCount(), 1);
  EXPECT_EQ(info->GetGdiplusImage(0), decoded);
  // The file gives its frame a delay of 10, but a single frame has nothing to switch to, so no
  // delay is stored and 0 is returned.
  EXPECT_TRUE(info->frame_delays.empty());
  EXPECT_EQ(info->GetFrameDelay(0), 0);
  EXPECT_NE(info->GetHBitmap(0), nullptr);
}

TEST(BuildImageInfo, EveryFrameHasItsDelayBitmapAndOwnImage) {
  std::unique_ptr<ui::ImageInfo> info = Build(Gif(2, -1));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->GetFrameCount(), 2);
  EXPECT_EQ(info->frame_delays, (std::vector<int>{10, 20}));
  EXPECT_EQ(info->GetFrameDelay(1), 20);

  // Frame 0 is filled with red and frame 1 with green, stored as blue, green, red, alpha.
  EXPECT_EQ(FirstPixel(info->GetHBitmap(0)), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(FirstPixel(info->GetHBitmap(1)), (std::vector<uint8_t>{0, 255, 0, 255}));
  ASSERT_NE(info->GetGdiplusImage(0), info->GetGdiplusImage(1));
  // Both at once, neither reselected in between.
  EXPECT_EQ(PixelOf(info->GetGdiplusImage(0)), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(info->GetGdiplusImage(1)), 0xFF00FF00u);
  // If both frames shared one image with a selected frame, this second look at frame 0 would give
  // the green of frame 1.
  EXPECT_EQ(PixelOf(info->GetGdiplusImage(0)), 0xFFFF0000u);
}

TEST(BuildImageInfo, FramesOutOfRangeGiveNothing) {
  std::unique_ptr<ui::ImageInfo> info = Build(Gif(2, -1));
  ASSERT_NE(info, nullptr);
  // One below the first frame and one past the last, as two frames have indices 0 and 1.
  for (int frame : {-1, 2}) {
    EXPECT_EQ(info->GetHBitmap(frame), nullptr) << frame;
    EXPECT_EQ(info->GetGdiplusImage(frame), nullptr) << frame;
    EXPECT_EQ(info->GetFrameDelay(frame), 0) << frame;
  }
}

TEST(BuildImageInfo, BitmapsThatFailedGiveNothing) {
  const Bytes garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  // A valid PNG cut in half, so its start looks right but its data ends too early.
  Bytes truncated = Png(PNG_COLOR_TYPE_RGBA, 8, Bytes(8, 0xFF));
  truncated.resize(truncated.size() / 2);
  EXPECT_EQ(ui::BuildImageInfo(nullptr, L"a.png"), nullptr);
  EXPECT_EQ(Build(garbage), nullptr);
  EXPECT_EQ(Build(truncated), nullptr);
  EXPECT_EQ(Build({}), nullptr);
}

TEST(ImageInfo, DestroyingDeletesEveryFrameBitmap) {
  std::unique_ptr<ui::ImageInfo> info = Build(Gif(2, -1));
  ASSERT_NE(info, nullptr);
  // The handles are copied first because the info is gone after the reset. GetObjectW then gives 0
  // for each, which shows that the bitmaps were deleted.
  std::vector<HBITMAP> frames = info->frames;
  info.reset();
  for (HBITMAP frame : frames) {
    BITMAP description{};
    EXPECT_EQ(GetObjectW(frame, sizeof(description), &description), 0);
  }
}

}  // namespace
