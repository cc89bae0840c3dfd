// Writes the image decoders' fuzz seeds: write_image_seeds tests/fuzz/corpus
// Small files of each format that reach the decoders' branches: every PNG colour type, baseline,
// progressive, grey and CMYK JPEG, and animated, interlaced and transparent GIF.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/gdiplus/image_fixtures.h"

namespace {

using image_fixtures::Bytes;

// Both strings are literals, so the pointers stay good for the whole run. Empty bytes stand for a
// failed encoding, which main turns into an error.
struct Seed {
  const char* folder;
  const char* name;
  Bytes bytes;
};

// Each byte is its index times step, kept modulo 256: with step 21, index 12 gives 252 and index
// 13 gives 273, stored as 17.
Bytes Ramp(size_t count, int step) {
  Bytes bytes(count);
  for (size_t at = 0; at < count; ++at) {
    bytes[at] = static_cast<uint8_t>(at * step);
  }
  return bytes;
}

// Each ramp is as long as its picture needs: 4 by 3 pixels of four bytes are 48, 9 by 9 of three
// are 243, and 3 by 2 of one 16-bit sample are 12. A change of size, colour type or depth needs a
// new length.
std::vector<Seed> PngSeeds() {
  using image_fixtures::EncodePng;
  // The 4-bit picture packs two indexes into a byte, so its rows read 0 1 2 3 and 3 2 1 0 and stay
  // within these four entries. Its two alpha values make entry 0 see-through and entry 1 half so;
  // PNG treats the entries after them as opaque.
  const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  png_color_16 key{};
  // In 2-bit samples 0x1B is 0 1 2 3 and 0xE4 is 3 2 1 0, so a key of 3 matches one pixel in each
  // row.
  key.gray = 3;
  return {
      {"png_decoder", "rgba.png",
       EncodePng({4, 3, PNG_COLOR_TYPE_RGBA, 8, false, Ramp(48, 21), {}, {}, {}})},
      {"png_decoder", "rgb_interlaced.png",
       EncodePng({9, 9, PNG_COLOR_TYPE_RGB, 8, true, Ramp(243, 5), {}, {}, {}})},
      {"png_decoder", "palette_trns.png",
       EncodePng({4,
                  2,
                  PNG_COLOR_TYPE_PALETTE,
                  4,
                  false,
                  {0x01, 0x23, 0x32, 0x10},
                  palette,
                  {0, 128},
                  {}})},
      {"png_decoder", "grey16.png",
       EncodePng({3, 2, PNG_COLOR_TYPE_GRAY, 16, false, Ramp(12, 40), {}, {}, {}})},
      {"png_decoder", "grey2_key.png",
       EncodePng({4, 2, PNG_COLOR_TYPE_GRAY, 2, false, {0x1B, 0xE4}, {}, {}, key})},
      {"png_decoder", "grey_alpha16.png",
       EncodePng({2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, Ramp(16, 17), {}, {}, {}})},
  };
}

// Lengths are width times height times components: 8 by 8 is 192 bytes in RGB and 256 in CMYK, and
// 8 by 16 in grey is 128.
std::vector<Seed> JpegSeeds() {
  using image_fixtures::EncodeJpeg;
  return {
      {"jpeg_decoder", "baseline.jpg", EncodeJpeg({8, 8, JCS_RGB, Ramp(192, 3), false})},
      {"jpeg_decoder", "progressive.jpg", EncodeJpeg({16, 8, JCS_RGB, Ramp(384, 7), true})},
      {"jpeg_decoder", "grey.jpg", EncodeJpeg({8, 16, JCS_GRAYSCALE, Ramp(128, 2), false})},
      {"jpeg_decoder", "cmyk.jpg", EncodeJpeg({8, 8, JCS_CMYK, Ramp(256, 1), false})},
  };
}

std::vector<Seed> GifSeeds() {
  using image_fixtures::GifFrameSpec;
  const std::vector<GifColorType> palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  GifFrameSpec full{0, 0, 4, 4, Bytes(16, 1), false, 10, DISPOSE_BACKGROUND, -1, true, {}};
  GifFrameSpec square{1, 1, 2, 2, {2, 3, 3, 2}, false, 20, DISPOSE_PREVIOUS, 3, true, {}};
  // Nine rows put at least one row in each of GIF's four interlace passes: 0 and 8, then 4, then 2
  // and 6, then the odd ones. The file has no global palette, so the colours come from the frame's
  // own.
  GifFrameSpec interlaced{0, 0, 3, 9, Ramp(27, 1), true, 0, 0, -1, true, palette};
  // The ramp runs to 26 but the palette has four entries, so the indexes are folded into 0 to 3;
  // 26 becomes 2.
  for (uint8_t& index : interlaced.indices) {
    index %= 4;
  }
  // Five pixels from column and row 2 reach past the 4 by 4 screen, which leaves only a 2 by 2
  // corner of the frame inside it.
  GifFrameSpec outside{2, 2, 5, 5, Bytes(25, 2), false, 5, DISPOSE_DO_NOT, 0, false, {}};
  return {
      {"gif_decoder", "animated.gif", image_fixtures::EncodeGif({4, 4, palette, {full, square}})},
      {"gif_decoder", "interlaced_local.gif", image_fixtures::EncodeGif({3, 9, {}, {interlaced}})},
      {"gif_decoder", "clipped.gif", image_fixtures::EncodeGif({4, 4, palette, {outside, full}})},
  };
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first seed that fails; seeds written before that one stay
// on disk.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  std::vector<Seed> seeds;
  // The three functions share one signature, which lets the braced list deduce a single function
  // pointer type.
  for (auto make : {PngSeeds, JpegSeeds, GifSeeds}) {
    std::vector<Seed> more = make();
    seeds.insert(seeds.end(), more.begin(), more.end());
  }
  for (const Seed& seed : seeds) {
    if (seed.bytes.empty()) {
      std::fprintf(stderr, "could not encode %s\n", seed.name);
      return 1;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / seed.folder;
    std::filesystem::create_directories(folder);
    // Truncation keeps the tail of a longer file from an earlier run out of the new seed.
    std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.bytes.data()),
              static_cast<std::streamsize>(seed.bytes.size()));
    // A file that did not open shows up here too, since a failed open leaves the stream in a
    // failed state.
    if (!out) {
      std::fprintf(stderr, "could not write %s\n", seed.name);
      return 1;
    }
  }
  return 0;
}
