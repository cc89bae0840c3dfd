/*
 * Decodes a PNG held in memory into one premultiplied BGRA frame, and records the pixel format and
 * palette of the source. DecodePng builds a PngReader, whose Decode calls Read and then
 * premultiplies the pixels. Read describes the source before RequestBgra, because the requested
 * conversions change what libpng reports, and checks the size before it allocates pixels. When
 * libpng fails, OnPngError copies the reason into message_ and jumps back into Read, which then
 * returns false.
 */
#include "platform/gdiplus/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

namespace image_decoding {
namespace {

// OnPngError receives only a pointer to message_, so it relies on this constant for the buffer's
// size.
constexpr size_t kMessageSize = 160;

// A cursor over the caller's bytes, which are not copied and must outlive the decode. position
// never exceeds size.
struct PngInput {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  // Compared with what is left, since position + count could overflow. png_error does not return,
  // so the copy below stays within the data.
  if (count > input->size - input->position) {
    png_error(png, "the data ends early");
  }
  std::memcpy(out, input->data + input->position, count);
  input->position += count;
}

// Leaves libpng through the jump buffer set in PngReader::Read.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  // The error pointer is the message_ handed to png_create_read_struct. Longer messages are cut to
  // fit.
  auto* text = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(text, kMessageSize, "%s", message);
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// The format the source maps to. Transparency from tRNS outside a palette puts an alpha
// channel in the pixels, so those images report ARGB and let their pixels decide.
Gdiplus::PixelFormat SourcePixelFormat(int color_type, int bit_depth, bool has_transparency) {
  bool deep = bit_depth == 16;
  switch (color_type) {
    case PNG_COLOR_TYPE_PALETTE:
      // There is no 2-bit format to report, so a depth of 2 counts as 4bppIndexed, here and for
      // grey.
      return bit_depth == 1   ? Gdiplus::PixelFormat1bppIndexed
             : bit_depth <= 4 ? Gdiplus::PixelFormat4bppIndexed
                              : Gdiplus::PixelFormat8bppIndexed;
    case PNG_COLOR_TYPE_GRAY:
      if (has_transparency) {
        return deep ? Gdiplus::PixelFormat64bppARGB : Gdiplus::PixelFormat32bppARGB;
      }
      return bit_depth == 1   ? Gdiplus::PixelFormat1bppIndexed
             : bit_depth <= 4 ? Gdiplus::PixelFormat4bppIndexed
             : deep           ? Gdiplus::PixelFormat16bppGrayScale
                              : Gdiplus::PixelFormat8bppIndexed;
    case PNG_COLOR_TYPE_RGB:
      if (has_transparency) {
        return deep ? Gdiplus::PixelFormat64bppARGB : Gdiplus::PixelFormat32bppARGB;
      }
      return deep ? Gdiplus::PixelFormat48bppRGB : Gdiplus::PixelFormat24bppRGB;
    default:  // grey with alpha, RGBA
      return deep ? Gdiplus::PixelFormat64bppARGB : Gdiplus::PixelFormat32bppARGB;
  }
}

// One decode, on the calling thread. Everything the decode changes lives in this object, so the
// frame that calls setjmp keeps no local a longjmp could leave stale; and nothing between that
// frame and libpng's callbacks owns anything with a destructor.
class PngReader {
 public:
  PngReader(const uint8_t* data, size_t size) : input_{data, size, 0} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, message_, OnPngError, IgnorePngWarning);
    if (png_) {
      info_ = png_create_info_struct(png_);
    }
  }
  // Also runs after a failed decode or a failed constructor; libpng accepts null pointers here.
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  // libpng holds the addresses of input_ and message_, so the object must stay where it was built.
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // Good for one call: it consumes input_ and moves image_ out.
  DecodeResult Decode() {
    if (!png_ || !info_) {
      return DecodeFailure("not enough memory to decode the PNG image",
                           DecodeFailureKind::kOutOfMemory);
    }
    if (!Read()) {
      return DecodeFailure(std::string("broken PNG image: ") + message_);
    }
    PremultiplyBgra(image_.frames[0]);
    return DecodeResult{std::move(image_), {}};
  }

 private:
  bool Read() {
    // Returns 0 when first called; a libpng error further down resumes here with a nonzero value.
    // It has to precede the calls below, which may all jump. Pixels decoded so far stay in image_
    // and are freed with the reader.
    if (setjmp(png_jmpbuf(png_))) {
      return false;
    }
    png_set_read_fn(png_, &input_, ReadPngBytes);
    png_read_info(png_, info_);
    DescribeSource();
    if (!FitsPixelBudget(image_.width, image_.height, 1)) {
      return Fail("the image is empty or too large");
    }
    RequestBgra();
    // libpng writes this many bytes per row, while AllocatePixels spaces rows width * 4 apart: 40
    // for a width of 10. A longer row would run past its place.
    if (png_get_rowbytes(png_, info_) != size_t{image_.width} * 4) {
      return Fail("the pixels do not expand to 8-bit BGRA");
    }
    AllocatePixels();
    png_read_image(png_, rows_.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png_, nullptr);
    return true;
  }

  bool Fail(const char* reason) {
    std::snprintf(message_, kMessageSize, "%s", reason);
    return false;
  }

  void DescribeSource() {
    image_.width = png_get_image_width(png_, info_);
    image_.height = png_get_image_height(png_, info_);
    color_type_ = png_get_color_type(png_, info_);
    has_transparency_ = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
    image_.pixel_format =
        SourcePixelFormat(color_type_, png_get_bit_depth(png_, info_), has_transparency_);
    image_.palette_has_alpha = color_type_ == PNG_COLOR_TYPE_PALETTE && has_transparency_;
    DescribePalette(png_get_bit_depth(png_, info_));
  }

  // Written straight into the result: a local that owns memory could not outlive a longjmp.
  void DescribePalette(int bit_depth) {
    if (color_type_ == PNG_COLOR_TYPE_PALETTE) {
      DescribeColourTable();
      return;
    }
    // These greys are reported as indexed formats, or as 8bppIndexed at depth 8, so they need a
    // palette of even steps. A depth of 2 has 4 levels: 0, 85, 170 and 255.
    if (color_type_ == PNG_COLOR_TYPE_GRAY && !has_transparency_ && bit_depth <= 8) {
      uint32_t levels = uint32_t{1} << bit_depth;
      for (uint32_t level = 0; level < levels; ++level) {
        uint32_t grey = level * 255 / (levels - 1);
        image_.palette.push_back(0xFF000000u | grey << 16 | grey << 8 | grey);
      }
    }
  }

  void DescribeColourTable() {
    png_colorp colours = nullptr;
    int count = 0;
    if (!png_get_PLTE(png_, info_, &colours, &count)) {
      return;
    }
    png_bytep alphas = nullptr;
    int alpha_count = 0;
    if (has_transparency_) {
      png_get_tRNS(png_, info_, &alphas, &alpha_count, nullptr);
    }
    // tRNS may list fewer entries than the palette has; the remaining colours are opaque.
    for (int index = 0; index < count; ++index) {
      uint32_t alpha = index < alpha_count ? alphas[index] : 255;
      image_.palette.push_back(alpha << 24 | uint32_t{colours[index].red} << 16 |
                               uint32_t{colours[index].green} << 8 | colours[index].blue);
    }
  }

  // Conversions must be requested after png_read_info and before png_read_update_info, which puts
  // them into effect.
  void RequestBgra() {
    png_set_expand(png_);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png_);
    if ((color_type_ & PNG_COLOR_MASK_COLOR) == 0) {
      png_set_gray_to_rgb(png_);
    }
    // Sources without any alpha get an opaque fourth byte, so that each pixel fills 4 bytes.
    if ((color_type_ & PNG_COLOR_MASK_ALPHA) == 0 && !has_transparency_) {
      png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_bgr(png_);
    // Lets png_read_image run all the passes of an interlaced image.
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
  }

  void AllocatePixels() {
    // rows_ points into this buffer, so frames must not change until the image is read. Starting
    // from size_t keeps the product from wrapping at 32 bits.
    std::vector<uint8_t>& pixels =
        image_.frames.emplace_back(size_t{image_.width} * 4 * image_.height);
    rows_.resize(image_.height);
    for (size_t row = 0; row < rows_.size(); ++row) {
      rows_[row] = pixels.data() + row * image_.width * 4;
    }
  }

  PngInput input_;
  char message_[kMessageSize] = "";
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int color_type_ = 0;
  bool has_transparency_ = false;
  std::vector<png_bytep> rows_;
  DecodedImage image_;
};

}  // namespace

DecodeResult DecodePng(const uint8_t* data, size_t size) {
  return DecodeWithinMemory([&] { return PngReader(data, size).Decode(); });
}

}  // namespace image_decoding
