/*
 * Runs small encoded images through the entry points that pick a decoder from the data, and checks
 * the format found, the failure reported for damaged input and the refusal of oversized headers.
 * Most damaged inputs are the small PNG, JPEG or GIF with a few bytes changed, so the patch
 * offsets depend on the exact layout those builders produce. In builds with the address sanitizer,
 * an allocation hook and the test that measures memory share two atomics; elsewhere only the size
 * check is skipped.
 */
#include "platform/gdiplus/image_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/native_path.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IMAGE_TEST_WATCHES_ALLOCATIONS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro and Clang with __has_feature. If both apply, the two
// definitions are identical, which the preprocessor accepts.
#define IMAGE_TEST_WATCHES_ALLOCATIONS 1
#endif
#ifdef IMAGE_TEST_WATCHES_ALLOCATIONS
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using image_decoding::DecodeImage;
using image_decoding::DecodeResult;
using image_fixtures::Bytes;

Bytes SmallPng() {
  image_fixtures::PngSpec spec;
  spec.width = 2;
  spec.height = 2;
  // Two rows of two RGBA pixels, the spec's default layout: 2 * 2 * 4 = 16 bytes, with alphas 4,
  // 8, 12 and 16.
  spec.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  return image_fixtures::EncodePng(spec);
}

Bytes SmallJpeg() {
  image_fixtures::JpegSpec spec{8, 8, JCS_RGB, Bytes(8 * 8 * 3, 90), false};
  return image_fixtures::EncodeJpeg(spec);
}

Bytes SmallGif() {
  image_fixtures::GifFrameSpec first;
  first.width = 2;
  first.height = 2;
  first.indices = {0, 1, 1, 0};
  first.delay = 5;
  // The copy keeps the size and delay and still has no palette, so both frames rely on the global
  // table. The byte offsets used for the broken GIFs count on that.
  image_fixtures::GifFrameSpec second = first;
  second.indices = {1, 1, 0, 0};
  second.disposal = DISPOSE_PREVIOUS;
  return image_fixtures::EncodeGif({2, 2, {{0, 0, 0}, {255, 255, 255}}, {first, second}});
}

DecodeResult Decode(const Bytes& bytes) {
  return DecodeImage(bytes.data(), bytes.size());
}

TEST(ImageDecoder, TheFirstBytesChooseTheFormat) {
  struct Case {
    Bytes bytes;
    Gdiplus::PixelFormat pixel_format;
    size_t frames;
  };
  for (const Case& format : {Case{SmallPng(), Gdiplus::PixelFormat32bppARGB, 1},
                             Case{SmallJpeg(), Gdiplus::PixelFormat24bppRGB, 1},
                             Case{SmallGif(), Gdiplus::PixelFormat8bppIndexed, 2}}) {
    DecodeResult result = Decode(format.bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image.pixel_format, format.pixel_format);
    EXPECT_EQ(result.image.frames.size(), format.frames);
  }
}

TEST(ImageDecoder, EveryTruncationFails) {
  for (const Bytes& whole : {SmallPng(), SmallJpeg(), SmallGif()}) {
    ASSERT_TRUE(Decode(whole).ok());
    // Stops one byte short of the whole file, so even a missing last byte has to be an error.
    // Length 0 passes an empty vector, whose data() may be null.
    for (size_t length = 0; length < whole.size(); ++length) {
      Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
      DecodeResult result = Decode(cut);
      EXPECT_FALSE(result.ok()) << "cut at " << length << " of " << whole.size();
      EXPECT_FALSE(result.error.empty());
    }
  }
}

struct BrokenCase {
  const char* name;
  Bytes bytes;
};

// Takes the bytes by value, so one source image can serve several cases. at() throws if an offset
// falls outside the file.
Bytes Patched(Bytes bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// A PNG whose IHDR field at offset (from the chunk's data) holds value, checksum redone.
Bytes PngWithIhdrByte(size_t offset, uint8_t value) {
  // The IHDR data starts at 16: 8 bytes of signature, 4 of length and 4 of type. Offset 8 is then
  // the bit depth and offset 9 the colour type.
  Bytes png = Patched(SmallPng(), 16 + offset, value);
  // The size is read back only to be written again unchanged, because WithPngSize also redoes the
  // checksum. With a stale checksum the decoder could fail on that and not on the patched field.
  uint32_t width = (png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
  uint32_t height = (png[20] << 24) | (png[21] << 16) | (png[22] << 8) | png[23];
  return image_fixtures::WithPngSize(png, width, height);
}

// In SmallGif: the header, the screen and its 2-entry table, then the 8-byte graphics control
// extension come before the first frame's ','.
constexpr size_t kSmallGifFrameStart = 6 + 7 + 6 + 8;

// SmallGif's frames have no table of their own.
Bytes WithoutGlobalColourTable(Bytes gif) {
  // Byte 10 is the packed field of the screen descriptor, and its top bit says that a global table
  // follows. The flag and the 6 table bytes at 13 to 18 must go together, or the rest would be
  // read out of step.
  gif[10] &= 0x7F;
  gif.erase(gif.begin() + 13, gif.begin() + 19);
  return gif;
}

std::vector<BrokenCase> BrokenCases() {
  Bytes png = SmallPng();
  Bytes jpeg = SmallJpeg();
  Bytes gif = SmallGif();
  // Points at the precision byte. Height and width take the next four bytes, so the component
  // count is at frame + 5.
  size_t frame = image_fixtures::JpegFrameHeaderOffset(jpeg);
  // PNG byte 29 starts the IHDR checksum. Counting from the end, IEND takes 12 bytes and the IDAT
  // checksum 4, so size - 20 is still image data. In the GIF, the ',' and 9 descriptor bytes
  // precede the code size, hence + 10; a value of 12 would ask for first codes of 13 bits, over
  // the format's limit of 12.
  return {
      {"Empty", {}},
      {"UnknownSignature", {'B', 'M', 0, 0, 0, 0, 0, 0}},
      {"PngSignatureOnly", Bytes(png.begin(), png.begin() + 8)},
      {"PngHeaderChecksum", Patched(png, 29, png[29] ^ 0xFF)},
      {"PngImageDataChecksum", Patched(png, png.size() - 20, png[png.size() - 20] ^ 0x55)},
      {"PngBitDepthThree", PngWithIhdrByte(8, 3)},
      {"PngZeroWidth", image_fixtures::WithPngSize(png, 0, 2)},
      {"PngUnknownColourType", PngWithIhdrByte(9, 5)},
      {"JpegStartOnly", {0xFF, 0xD8, 0xFF}},
      {"JpegZeroWidth", image_fixtures::WithJpegSize(jpeg, 0, 8)},
      {"JpegPrecisionTwelve", Patched(jpeg, frame, 12)},
      {"JpegNoComponents", Patched(jpeg, frame + 5, 0)},
      {"GifSignatureOnly", {'G', 'I', 'F', '8', '9', 'a'}},
      {"GifZeroScreen", image_fixtures::WithGifSize(gif, 0, 0)},
      {"GifUnknownRecord", Patched(gif, kSmallGifFrameStart, 'X')},
      {"GifCodeSizeTooLarge", Patched(gif, kSmallGifFrameStart + 10, 12)},
      {"GifWithoutColourTable", WithoutGlobalColourTable(gif)},
      {"GifWithoutFrames", image_fixtures::EncodeGif({1, 1, {{0, 0, 0}}, {}})},
  };
}

class BrokenImages : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenImages, FailWithAReason) {
  DecodeResult result = Decode(GetParam().bytes);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.error.empty());
  EXPECT_TRUE(result.image.frames.empty());
  // Compared as a string because name is a bare pointer. Only the 'BM' bytes count as an unknown
  // format; empty input and a lone signature are expected to be kBroken.
  bool unknown = std::string(GetParam().name) == "UnknownSignature";
  EXPECT_EQ(result.failure, unknown ? image_decoding::DecodeFailureKind::kUnknownFormat
                                    : image_decoding::DecodeFailureKind::kBroken);
}

INSTANTIATE_TEST_SUITE_P(All,
                         BrokenImages,
                         testing::ValuesIn(BrokenCases()),
                         [](const testing::TestParamInfo<BrokenCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

#ifdef IMAGE_TEST_WATCHES_ALLOCATIONS
std::atomic<bool> watching{false};
std::atomic<size_t> largest_allocation{0};

// Runs inside the allocator on whichever thread allocates, so it touches only atomics and must not
// allocate.
void OnAllocation(const volatile void*, size_t size) {
  if (!watching.load(std::memory_order_relaxed)) {
    return;
  }
  size_t largest = largest_allocation.load(std::memory_order_relaxed);
  // A failed exchange reloads largest, and the size is compared again. With size 500 and largest
  // 300, another thread storing 700 first ends the loop and keeps 700.
  while (size > largest && !largest_allocation.compare_exchange_weak(largest, size)) {
  }
}

void OnFree(const volatile void*) {}
#endif

// The largest single allocation while decode runs, where the sanitizer can tell.
template <typename Decode>
std::optional<size_t> LargestAllocationDuring(Decode decode) {
#ifdef IMAGE_TEST_WATCHES_ALLOCATIONS
  // Static, so repeated calls do not stack up further hooks. It is set before watching starts,
  // which keeps the installation out of the measurement.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);
  largest_allocation = 0;
  watching = true;
  decode();
  watching = false;
  return installed ? std::optional<size_t>(largest_allocation.load()) : std::nullopt;
#else
  // The decode still has to run, since the caller checks its result; the empty optional only drops
  // the size check.
  decode();
  return std::nullopt;
#endif
}

TEST(ImageDecoder, HugeHeadersAreRefusedBeforeAnyPixelIsAllocated) {
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would pass a check done in that width.
  // 8193 * 8192 is 67117056, one column of 8192 pixels more than a square of side 8192. The GIF
  // edits change only the screen size; the frames stay 2 by 2.
  const std::vector<BrokenCase> huge = {
      {"PngOverTheCap", image_fixtures::WithPngSize(SmallPng(), 8193, 8192)},
      {"PngOverflowingThirtyTwoBits", image_fixtures::WithPngSize(SmallPng(), 65536, 65536)},
      {"JpegOverTheCap", image_fixtures::WithJpegSize(SmallJpeg(), 65000, 65000)},
      {"GifOverTheCap", image_fixtures::WithGifSize(SmallGif(), 8193, 8192)},
      {"GifLargest", image_fixtures::WithGifSize(SmallGif(), 65535, 65535)},
  };
  for (const BrokenCase& image : huge) {
    DecodeResult result;
    std::optional<size_t> largest = LargestAllocationDuring([&] { result = Decode(image.bytes); });
    EXPECT_FALSE(result.ok()) << image.name;
    EXPECT_NE(result.error.find("too large"), std::string::npos)
        << image.name << ": " << result.error;
    if (largest) {
      // 1 MiB leaves room for the library's working memory but is far below even one byte per
      // pixel of the smallest case.
      EXPECT_LT(*largest, size_t{1} << 20) << image.name;
    }
  }
}

TEST(ImageDecoder, FilesAreReadWhole) {
  TempDir dir;
  Bytes gif = SmallGif();
  // Built from iterators because the GIF holds zero bytes, which would end a C string early.
  dir.WriteFile("skin/anim.gif", std::string(gif.begin(), gif.end()));
  std::wstring path = WideFromNative(dir.path()) + L"\\skin\\anim.gif";
  DecodeResult from_file = image_decoding::DecodeImageFile(path.c_str());
  ASSERT_TRUE(from_file.ok()) << from_file.error;
  DecodeResult from_memory = Decode(gif);
  EXPECT_EQ(from_file.image.frames, from_memory.image.frames);
  EXPECT_EQ(from_file.image.frame_delays, from_memory.image.frame_delays);

  // One path was not written and the other is the directory that holds the GIF. Both must report
  // kNoFile, not broken data.
  for (const std::wstring& unreadable :
       {WideFromNative(dir.Join("missing.png")), WideFromNative(dir.path()) + L"\\skin"}) {
    DecodeResult result = image_decoding::DecodeImageFile(unreadable.c_str());
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("cannot be opened"), std::string::npos) << result.error;
    EXPECT_EQ(result.failure, image_decoding::DecodeFailureKind::kNoFile);
  }
}

}  // namespace
