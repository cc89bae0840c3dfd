/*
 * Runs Gdiplus::Bitmap through loading, reading, turning, cloning and export to GDI, using tiny
 * pictures whose pixels can be listed by hand. Most pictures are encoded in memory and loaded with
 * FromBytes, others come from DIB sections, blank sizes or files in a temporary directory.
 * GetPixel gives straight alpha and GetHBITMAP gives premultiplied pixels, so the same picture has
 * different expected values in the two. A bitmap that fails to load is still an object, and its
 * reason is read with GetLastStatus. That call also resets the status, so the order of the status
 * checks matters.
 */
#include "platform/gdiplus/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/image_frame.h"
#include "platform/win32/native_path.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using Gdiplus::ARGB;
using Gdiplus::Bitmap;
using Gdiplus::Color;
using image_fixtures::Bytes;

// FromMemory hands over an object that the caller must delete, which the unique_ptr takes on. Bad
// bytes show up in the object's status, so tests check that before they look at pixels.
std::unique_ptr<Bitmap> FromBytes(const Bytes& bytes) {
  return std::unique_ptr<Bitmap>(Bitmap::FromMemory(bytes.data(), bytes.size()));
}

// Three pixels in a row: half-transparent red, clear, opaque blue.
Bytes RgbaPng() {
  image_fixtures::PngSpec spec;
  spec.width = 3;
  // Four bytes a pixel in the order red, green, blue, alpha. The alpha of 128 is what tells
  // straight from premultiplied values in the tests that use this picture.
  spec.rows = {255, 0, 0, 128, 0, 0, 0, 0, 0, 0, 255, 255};
  return image_fixtures::EncodePng(spec);
}

// Three 2 x 1 frames, each filled with one colour of the palette; the last colour is clear in the
// first frame.
Bytes ThreeFrameGif() {
  std::vector<image_fixtures::GifFrameSpec> frames;
  for (uint8_t index : {0, 1, 2}) {
    image_fixtures::GifFrameSpec frame;
    frame.width = 2;
    frame.indices = {index, index};
    // Gives each frame its own delay, 10, 20 and 30, so that a delay reported for the wrong frame
    // is noticed.
    frame.delay = 10 * (index + 1);
    frames.push_back(frame);
  }
  // No frame draws with index 3, so this leaves the pixels opaque and shows only in the palette,
  // as an entry with zero alpha and the alpha flag.
  frames[0].transparent_index = 3;
  return image_fixtures::EncodeGif(
      {2, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, frames});
}

// Reads one pixel of the active frame as 0xAARRGGBB. A failed read is recorded by EXPECT and the
// test goes on with the colour as it then stands.
ARGB PixelOf(const Bitmap& bitmap, int x, int y) {
  Color color;
  EXPECT_EQ(bitmap.GetPixel(x, y, &color), Gdiplus::Ok);
  return color.GetValue();
}

TEST(Bitmap, FromPngBytesKeepsSizeFormatAndPixels) {
  std::unique_ptr<Bitmap> bitmap = FromBytes(RgbaPng());
  ASSERT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap->GetType(), Gdiplus::ImageTypeBitmap);
  EXPECT_EQ(bitmap->GetWidth(), 3u);
  EXPECT_EQ(bitmap->GetHeight(), 1u);
  EXPECT_EQ(bitmap->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
  // The red channel stays 0xFF beside an alpha of 0x80, so the loaded picture is not
  // premultiplied.
  EXPECT_EQ(PixelOf(*bitmap, 0, 0), 0x80FF0000u);
  EXPECT_EQ(PixelOf(*bitmap, 1, 0), 0x00000000u);
  EXPECT_EQ(PixelOf(*bitmap, 2, 0), 0xFF0000FFu);

  EXPECT_EQ(bitmap->GetFrameDimensionsCount(), 1u);
  GUID dimension{};
  ASSERT_EQ(bitmap->GetFrameDimensionsList(&dimension, 1), Gdiplus::Ok);
  // A still picture lists the page dimension, yet the calls below also accept the time dimension
  // for it, with one frame. Code that animates can thus treat both kinds of picture alike.
  EXPECT_TRUE(dimension == Gdiplus::FrameDimensionPage);
  EXPECT_EQ(bitmap->GetFrameCount(&Gdiplus::FrameDimensionTime), 1u);
  EXPECT_EQ(bitmap->SelectActiveFrame(&Gdiplus::FrameDimensionTime, 0), Gdiplus::Ok);
  // A missing property gives size 0, and the reason has to be fetched from the last status, as the
  // call returns no status of its own.
  EXPECT_EQ(bitmap->GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay), 0u);
  EXPECT_EQ(bitmap->GetLastStatus(), Gdiplus::PropertyNotFound);
}

TEST(Bitmap, GifFramesAreSelectedInTimeAndCarryTheirDelays) {
  std::unique_ptr<Bitmap> bitmap = FromBytes(ThreeFrameGif());
  ASSERT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap->GetPixelFormat(), Gdiplus::PixelFormat8bppIndexed);
  GUID dimension{};
  ASSERT_EQ(bitmap->GetFrameDimensionsList(&dimension, 1), Gdiplus::Ok);
  EXPECT_TRUE(dimension == Gdiplus::FrameDimensionTime);
  ASSERT_EQ(bitmap->GetFrameCount(&dimension), 3u);

  const ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (UINT frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(bitmap->SelectActiveFrame(&Gdiplus::FrameDimensionTime, frame), Gdiplus::Ok);
    EXPECT_EQ(PixelOf(*bitmap, 1, 0), colours[frame]) << "frame " << frame;
  }

  UINT size = bitmap->GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
  // The item is followed by its data, here one UINT for each of the three frames.
  ASSERT_EQ(size, sizeof(Gdiplus::PropertyItem) + 3 * sizeof(UINT));
  // PropertyItem holds a pointer, so the buffer is made of 64-bit words to align it. Dividing by 8
  // rounds down, and the extra word makes up for the bytes lost.
  std::vector<uint64_t> storage(size / 8 + 1);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(storage.data());
  ASSERT_EQ(bitmap->GetPropertyItem(Gdiplus::PropertyTagFrameDelay, size, item), Gdiplus::Ok);
  EXPECT_EQ(item->id, Gdiplus::PropertyTagFrameDelay);
  EXPECT_EQ(item->type, Gdiplus::PropertyTagTypeLong);
  ASSERT_EQ(item->length, 3 * sizeof(UINT));
  const UINT* delays = static_cast<const UINT*>(item->value);
  EXPECT_EQ(delays[0], 10u);
  EXPECT_EQ(delays[1], 20u);
  EXPECT_EQ(delays[2], 30u);

  // One byte less than the reported size is refused.
  EXPECT_EQ(bitmap->GetPropertyItem(Gdiplus::PropertyTagFrameDelay, size - 1, item),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(bitmap->GetPropertyItem(0x0100, size, item), Gdiplus::PropertyNotFound);
  EXPECT_EQ(bitmap->SelectActiveFrame(&Gdiplus::FrameDimensionTime, 3), Gdiplus::InvalidParameter);
  const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(bitmap->SelectActiveFrame(&other, 0), Gdiplus::InvalidParameter);
  EXPECT_EQ(bitmap->GetFrameCount(nullptr), 0u);
  // Asking for two dimensions is an error because the picture has one.
  EXPECT_EQ(bitmap->GetFrameDimensionsList(&dimension, 2), Gdiplus::InvalidParameter);
  // The loop left frame 2 active, and the refused selections since then must not have changed
  // that.
  EXPECT_EQ(PixelOf(*bitmap, 1, 0), colours[2]);
}

TEST(Bitmap, PalettesComeWithTheirAlphaFlag) {
  struct Case {
    const char* name;
    Bytes bytes;
    UINT flags;
    std::vector<ARGB> entries;
  };
  // The two pixels use palette entries 0 and 1, and no transparency is given, so both entries must
  // come back opaque and the flags must be 0.
  image_fixtures::PngSpec palette_png{
      2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1}, {{1, 2, 3}, {4, 5, 6}}, {}, {}};
  // The clear GIF entry keeps its colour and loses only its alpha: {9, 9, 9} becomes 0x00090909. A
  // picture without a palette has no entries but must still answer the calls with Ok.
  const Case cases[] = {
      {"GifWithTransparentIndex",
       ThreeFrameGif(),
       Gdiplus::PaletteFlagsHasAlpha,
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00090909}},
      {"OpaquePngPalette", image_fixtures::EncodePng(palette_png), 0, {0xFF010203, 0xFF040506}},
      {"NotIndexed", RgbaPng(), 0, {}},
  };
  for (const Case& image : cases) {
    SCOPED_TRACE(image.name);
    std::unique_ptr<Bitmap> bitmap = FromBytes(image.bytes);
    INT size = bitmap->GetPaletteSize();
    size_t count = image.entries.size();
    // ColorPalette already has room for one entry, so four entries add 3 * 4 = 12 bytes. The check
    // on count keeps 0 - 1 from wrapping around, and an empty palette still takes the whole
    // structure.
    ASSERT_EQ(size, static_cast<INT>(sizeof(Gdiplus::ColorPalette) +
                                     (count ? count - 1 : 0) * sizeof(ARGB)));
    // The structure and its entries are made of 4-byte values, so this division leaves no
    // remainder.
    std::vector<uint32_t> storage(static_cast<size_t>(size) / 4);
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(storage.data());
    EXPECT_EQ(bitmap->GetPalette(palette, size - 1), Gdiplus::InvalidParameter);
    ASSERT_EQ(bitmap->GetPalette(palette, size), Gdiplus::Ok);
    EXPECT_EQ(palette->Flags, image.flags);
    ASSERT_EQ(palette->Count, count);
    EXPECT_EQ(std::vector<ARGB>(palette->Entries, palette->Entries + count), image.entries);
  }
}

TEST(Bitmap, GetHbitmapKeepsThePremultipliedPixelsWhateverTheBackground) {
  std::unique_ptr<Bitmap> bitmap = FromBytes(RgbaPng());
  // Black, white and clear backgrounds must give the same result. Blending with white, for one,
  // would make the half-transparent red pink and opaque.
  for (ARGB background : {0xFF000000u, 0xFFFFFFFFu, 0x00000000u}) {
    HBITMAP dib = nullptr;
    ASSERT_EQ(bitmap->GetHBITMAP(Color(background), &dib), Gdiplus::Ok);
    BITMAP description{};
    // GetObjectW returns the number of bytes it wrote, so a full structure proves that the handle
    // is a bitmap and that bmBits below was filled in.
    ASSERT_EQ(GetObjectW(dib, sizeof(description), &description), int{sizeof(description)});
    EXPECT_EQ(description.bmWidth, 3);
    EXPECT_EQ(description.bmHeight, 1);
    EXPECT_EQ(description.bmBitsPixel, 32);
    const auto* pixels = static_cast<const uint32_t*>(description.bmBits);
    // Red is scaled by its alpha: 255 * 128 / 255 = 128, so 0x80FF0000 becomes 0x80800000.
    EXPECT_EQ(pixels[0], 0x80800000u);
    EXPECT_EQ(pixels[1], 0x00000000u);
    EXPECT_EQ(pixels[2], 0xFF0000FFu);
    // The caller owns each returned handle, so it is freed once per background.
    EXPECT_TRUE(DeleteObject(dib));
  }
}

TEST(Bitmap, GetHbitmapStoresTheBottomRowFirstAndShowsTheActiveFrame) {
  image_fixtures::PngSpec tall;
  tall.width = 1;
  tall.height = 2;
  // Red above green, both opaque. The colours differ so that the order of the stored rows can be
  // seen.
  tall.rows = {255, 0, 0, 255, 0, 255, 0, 255};
  std::unique_ptr<Bitmap> png = FromBytes(image_fixtures::EncodePng(tall));
  HBITMAP dib = nullptr;
  ASSERT_EQ(png->GetHBITMAP(Color(), &dib), Gdiplus::Ok);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, dib);
  BITMAP description{};
  GetObjectW(dib, sizeof(description), &description);
  const auto* stored = static_cast<const uint32_t*>(description.bmBits);
  // Each row is a single 4-byte pixel, so stored[0] is the whole first row in memory. It is green,
  // the lower pixel of the picture.
  EXPECT_EQ(stored[0], 0xFF00FF00u);
  EXPECT_EQ(stored[1], 0xFFFF0000u);
  // The bitmap has to be out of the DC before it is deleted, because GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, previous);
  DeleteObject(dib);
  DeleteDC(dc);

  std::unique_ptr<Bitmap> gif = FromBytes(ThreeFrameGif());
  // Frame 1 is filled with green. The red of frame 0 would show below if the export ignored the
  // selection.
  gif->SelectActiveFrame(&Gdiplus::FrameDimensionTime, 1);
  ASSERT_EQ(gif->GetHBITMAP(Color(), &dib), Gdiplus::Ok);
  GetObjectW(dib, sizeof(description), &description);
  EXPECT_EQ(static_cast<const uint32_t*>(description.bmBits)[0], 0xFF00FF00u);
  DeleteObject(dib);
  EXPECT_EQ(gif->GetHBITMAP(Color(), nullptr), Gdiplus::InvalidParameter);
}

TEST(Bitmap, FromHbitmapReadsEitherRowOrderAndMakesEveryPixelOpaque) {
  for (bool top_down : {true, false}) {
    TestDib dib(2, 2, top_down);
    // The alpha of 0x80 is replaced by 0xFF and the colour is left as it is, giving 0xFF402010.
    // Nothing is divided by the old alpha. In the same way a pixel of all zeros turns into opaque
    // black.
    dib.Set(0, 0, 0x80402010);
    dib.Set(1, 0, 0xFF00FF00);
    dib.Set(0, 1, 0x00000000);
    dib.Set(1, 1, 0xFF0000FF);
    // The DIB section is still selected into the helper's DC here, and reading it must work all
    // the same.
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromHBITMAP(dib.bitmap(), nullptr));
    ASSERT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(bitmap->GetPixelFormat(), Gdiplus::PixelFormat32bppRGB);
    EXPECT_EQ(PixelOf(*bitmap, 0, 0), 0xFF402010u);
    EXPECT_EQ(PixelOf(*bitmap, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(*bitmap, 0, 1), 0xFF000000u);
    EXPECT_EQ(PixelOf(*bitmap, 1, 1), 0xFF0000FFu);
  }
}

TEST(Bitmap, BlankBitmapsAreTransparent) {
  Bitmap bitmap(4, 2);
  ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap.GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
  EXPECT_EQ(bitmap.GetWidth(), 4u);
  EXPECT_EQ(PixelOf(bitmap, 3, 1), 0u);
  Color color;
  // Valid columns are 0 to 3, so 4 is the first one outside. The next call tries a row just above
  // the picture.
  EXPECT_EQ(bitmap.GetPixel(4, 0, &color), Gdiplus::InvalidParameter);
  EXPECT_EQ(bitmap.GetPixel(0, -1, &color), Gdiplus::InvalidParameter);
  EXPECT_EQ(bitmap.GetPixel(0, 0, nullptr), Gdiplus::InvalidParameter);
}

TEST(Bitmap, RotateFlipTurnsEveryFrame) {
  // A 2 x 1 picture: red then green.
  image_fixtures::PngSpec spec{2,  1, PNG_COLOR_TYPE_RGB, 8, false, {255, 0, 0, 0, 255, 0}, {},
                               {}, {}};
  const ARGB red = 0xFFFF0000;
  const ARGB green = 0xFF00FF00;
  struct Case {
    Gdiplus::RotateFlipType type;
    UINT width;
    std::vector<ARGB> pixels;  // row by row
  };
  // In a strip one pixel thick, a flip across the thin side changes nothing. So Rotate90FlipX
  // gives the same column as Rotate90FlipNone, and RotateNoneFlipY leaves the row as it was.
  const Case cases[] = {
      {Gdiplus::RotateNoneFlipNone, 2, {red, green}}, {Gdiplus::Rotate90FlipNone, 1, {red, green}},
      {Gdiplus::Rotate180FlipNone, 2, {green, red}},  {Gdiplus::Rotate270FlipNone, 1, {green, red}},
      {Gdiplus::RotateNoneFlipX, 2, {green, red}},    {Gdiplus::Rotate90FlipX, 1, {red, green}},
      {Gdiplus::RotateNoneFlipY, 2, {red, green}},
  };
  for (const Case& turn : cases) {
    SCOPED_TRACE(turn.type);
    // RotateFlip changes the bitmap in place, so each case loads a new one. Otherwise the turns
    // would add up.
    std::unique_ptr<Bitmap> bitmap = FromBytes(image_fixtures::EncodePng(spec));
    ASSERT_EQ(bitmap->RotateFlip(turn.type), Gdiplus::Ok);
    ASSERT_EQ(bitmap->GetWidth(), turn.width);
    // The picture keeps its two pixels, so the height is 2 / 1 = 2 after a quarter turn and 2 / 2
    // = 1 otherwise.
    ASSERT_EQ(bitmap->GetHeight(), 2 / turn.width);
    for (size_t at = 0; at < turn.pixels.size(); ++at) {
      int x = static_cast<int>(at % turn.width);
      int y = static_cast<int>(at / turn.width);
      EXPECT_EQ(PixelOf(*bitmap, x, y), turn.pixels[at]) << at;
    }
  }
  // A 2 x 2 picture shows the turn's direction: its top-left pixel goes to the top-right.
  image_fixtures::PngSpec square{
      2, 2, PNG_COLOR_TYPE_RGB, 8, false, {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {}, {}};
  std::unique_ptr<Bitmap> bitmap = FromBytes(image_fixtures::EncodePng(square));
  ASSERT_EQ(bitmap->RotateFlip(Gdiplus::Rotate90FlipNone), Gdiplus::Ok);
  EXPECT_EQ(PixelOf(*bitmap, 1, 0), red);
  // The rotate and flip types run from 0 to 7, so 8 is the first value out of range.
  EXPECT_EQ(bitmap->RotateFlip(static_cast<Gdiplus::RotateFlipType>(8)), Gdiplus::InvalidParameter);
}

TEST(Bitmap, ClonesShareNothingVisible) {
  std::unique_ptr<Bitmap> gif = FromBytes(ThreeFrameGif());
  // Selected before cloning, so that the blue pixel below shows that the clone takes over the
  // active frame along with the frames.
  gif->SelectActiveFrame(&Gdiplus::FrameDimensionTime, 2);
  std::unique_ptr<Gdiplus::Image> clone(gif->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetFrameCount(&Gdiplus::FrameDimensionTime), 3u);
  EXPECT_EQ(PixelOf(static_cast<Bitmap&>(*clone), 0, 0), 0xFF0000FFu);
  // A quarter turn makes the clone 1 wide while the original stays 2 wide.
  ASSERT_EQ(clone->RotateFlip(Gdiplus::Rotate90FlipNone), Gdiplus::Ok);
  EXPECT_EQ(clone->GetWidth(), 1u);
  EXPECT_EQ(gif->GetWidth(), 2u);

  // A clone's frame is copied before it is written, so the original keeps its pixels.
  std::shared_ptr<gdiplus_internal::ImageFrame> shared = gif->ActiveFrame();
  std::unique_ptr<Gdiplus::Image> second(gif->Clone());
  // The frame is still shared at this point, so asking to write to it must give the clone a
  // different one.
  std::shared_ptr<gdiplus_internal::ImageFrame> own = second->WritableActiveFrame();
  EXPECT_NE(own, shared);
  // This reference would itself count as sharing the frame. It is dropped so that the original can
  // be asked to write in place, and the raw pointer taken next adds no reference.
  shared.reset();
  gdiplus_internal::ImageFrame* before = gif->ActiveFrame().get();
  EXPECT_EQ(gif->WritableActiveFrame().get(), before);
}

struct LoadFailure {
  const char* name;
  std::string content;  // written to a file; empty for no file
  Gdiplus::Status status;
};

TEST(Bitmap, FilesThatGiveNoImageSayWhy) {
  TempDir dir;
  Bytes png = RgbaPng();
  // A PNG signature takes 8 bytes and its header chunk 25, so a cut at 40 leaves 33 bytes that
  // identify a PNG and a broken chunk after them. That is why the status differs from the one for
  // plain text.
  const LoadFailure cases[] = {
      {"Missing", "", Gdiplus::FileNotFound},
      {"NotAnImage", "just text", Gdiplus::UnknownImageFormat},
      {"Cut", std::string(png.begin(), png.begin() + 40), Gdiplus::InvalidParameter},
  };
  for (const LoadFailure& failure : cases) {
    SCOPED_TRACE(failure.name);
    std::string name = std::string(failure.name) + ".png";
    if (!failure.content.empty())
      dir.WriteFile(name, failure.content);
    std::wstring path = WideFromNative(dir.Join(name));
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetLastStatus(), failure.status);
    // The first call handed over the error and cleared it, so a second one reports Ok.
    EXPECT_EQ(image->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image->GetType(), Gdiplus::ImageTypeUnknown);
    EXPECT_EQ(image->GetWidth(), 0u);
    // Asking a failed image for its width returns 0 and sets a new error, which is not the one
    // from loading.
    EXPECT_EQ(image->GetLastStatus(), Gdiplus::InvalidParameter);
    EXPECT_EQ(image->GetFrameCount(&Gdiplus::FrameDimensionTime), 0u);
    EXPECT_EQ(image->Clone(), nullptr);
  }
  dir.WriteFile("good.png", std::string(png.begin(), png.end()));
  // Joins the file name with a backslash, so the path that FromFile gets may mix the native form
  // with the Windows separator.
  std::wstring good = WideFromNative(dir.path()) + L"\\good.png";
  std::unique_ptr<Bitmap> bitmap(Bitmap::FromFile(good.c_str()));
  EXPECT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap->GetWidth(), 3u);
}

TEST(Bitmap, BadArgumentsGiveTheirStatus) {
  struct Case {
    const char* name;
    std::unique_ptr<Bitmap> bitmap;
    Gdiplus::Status status;
  };
  TestDib dib(1, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  // Each entry is built with its bitmap already failed. The width of 40000 exceeds the 32767 that
  // Cairo allows for an image surface, and it gives OutOfMemory where zero and negative sizes give
  // InvalidParameter. The DC is a live handle of the wrong kind, and the last case pairs a good
  // bitmap with a palette argument that is not null.
  Case cases[] = {
      {"NullFileName", std::make_unique<Bitmap>(nullptr), Gdiplus::InvalidParameter},
      {"NoBytes", std::unique_ptr<Bitmap>(Bitmap::FromMemory(nullptr, 4)),
       Gdiplus::InvalidParameter},
      {"EmptyBytes", std::unique_ptr<Bitmap>(Bitmap::FromMemory("x", 0)),
       Gdiplus::InvalidParameter},
      {"ZeroWidth", std::make_unique<Bitmap>(0, 4), Gdiplus::InvalidParameter},
      {"NegativeHeight", std::make_unique<Bitmap>(4, -1), Gdiplus::InvalidParameter},
      {"WiderThanCairo", std::make_unique<Bitmap>(40000, 1), Gdiplus::OutOfMemory},
      {"OtherFormat", std::make_unique<Bitmap>(4, 4, Gdiplus::PixelFormat24bppRGB),
       Gdiplus::NotImplemented},
      {"NullHbitmap", std::unique_ptr<Bitmap>(Bitmap::FromHBITMAP(nullptr, nullptr)),
       Gdiplus::InvalidParameter},
      {"DcAsHbitmap",
       std::unique_ptr<Bitmap>(Bitmap::FromHBITMAP(reinterpret_cast<HBITMAP>(dc), nullptr)),
       Gdiplus::InvalidParameter},
      {"Palette",
       std::unique_ptr<Bitmap>(
           Bitmap::FromHBITMAP(dib.bitmap(), reinterpret_cast<HPALETTE>(dib.bitmap()))),
       Gdiplus::InvalidParameter},
  };
  for (Case& bad : cases) {
    // Read before the height, since a query on a failed bitmap can set a status of its own.
    EXPECT_EQ(bad.bitmap->GetLastStatus(), bad.status) << bad.name;
    EXPECT_EQ(bad.bitmap->GetHeight(), 0u) << bad.name;
  }
  DeleteDC(dc);
}

}  // namespace
