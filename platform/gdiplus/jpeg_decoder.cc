#include "platform/gdiplus/jpeg_decoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <string>

namespace image_decoding {
namespace {

// A progressive file may repeat scans without end; each one walks the whole image.
constexpr int kMaxScans = 100;
// The coefficients of a progressive file of the largest allowed size, with room to spare.
constexpr long kMaxJpegMemory = 768L << 20;

struct JpegErrors {
  jpeg_error_mgr manager;  // first: the library's pointer to it is a pointer to this
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Leaves libjpeg through the jump buffer set in JpegReader::Read, in place of exit().
[[noreturn]] void OnJpegError(j_common_ptr codec) {
  auto* errors = reinterpret_cast<JpegErrors*>(codec->err);
  errors->manager.format_message(codec, errors->message);
  longjmp(errors->jump, 1);
}

// Level -1 is corrupt data that the library would go on with; trace levels are ignored.
void OnJpegMessage(j_common_ptr codec, int level) {
  if (level < 0) {
    OnJpegError(codec);
  }
}

[[noreturn]] void FailJpeg(j_common_ptr codec, const char* reason) {
  auto* errors = reinterpret_cast<JpegErrors*>(codec->err);
  std::snprintf(errors->message, sizeof(errors->message), "%s", reason);
  longjmp(errors->jump, 1);
}

void OnJpegProgress(j_common_ptr codec) {
  if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > kMaxScans) {
    FailJpeg(codec, "too many scans");
  }
}

uint8_t Product(unsigned a, unsigned b) {
  return static_cast<uint8_t>((a * b + 127) / 255);
}

// Adobe's files store the inks inverted, and the library keeps them as stored.
void CmykRowToBgra(const uint8_t* cmyk, uint32_t width, bool inverted, uint8_t* bgra) {
  for (uint32_t x = 0; x < width; ++x, cmyk += 4, bgra += 4) {
    unsigned c = inverted ? cmyk[0] : 255 - cmyk[0];
    unsigned m = inverted ? cmyk[1] : 255 - cmyk[1];
    unsigned y = inverted ? cmyk[2] : 255 - cmyk[2];
    unsigned k = inverted ? cmyk[3] : 255 - cmyk[3];
    bgra[0] = Product(y, k);
    bgra[1] = Product(m, k);
    bgra[2] = Product(c, k);
    bgra[3] = 255;
  }
}

// One decode, on the calling thread. Everything the decode changes lives in this object, so the
// frame that calls setjmp keeps no local a longjmp could leave stale; and nothing between that
// frame and libjpeg's callbacks owns anything with a destructor.
class JpegReader {
 public:
  JpegReader(const uint8_t* data, size_t size) : data_(data), size_(size) {
    codec_.err = jpeg_std_error(&errors_.manager);
    errors_.manager.error_exit = OnJpegError;
    errors_.manager.emit_message = OnJpegMessage;
    errors_.message[0] = 0;
    progress_.progress_monitor = OnJpegProgress;
  }
  // A codec that was never created, or only partly, has nothing for this to free.
  ~JpegReader() { jpeg_destroy_decompress(&codec_); }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  DecodeResult Decode() {
    if (!Read()) {
      return DecodeFailure(std::string("broken JPEG image: ") + errors_.message);
    }
    return DecodeResult{std::move(image_), {}};
  }

 private:
  bool Read() {
    if (setjmp(errors_.jump)) {
      return false;
    }
    jpeg_create_decompress(&codec_);
    codec_.mem->max_memory_to_use = kMaxJpegMemory;
    codec_.progress = &progress_;
    jpeg_mem_src(&codec_, data_, size_);
    jpeg_read_header(&codec_, TRUE);
    if (!FitsPixelBudget(codec_.image_width, codec_.image_height, 1)) {
      FailJpeg(reinterpret_cast<j_common_ptr>(&codec_), "the image is empty or too large");
    }
    cmyk_ = codec_.jpeg_color_space == JCS_CMYK || codec_.jpeg_color_space == JCS_YCCK;
    codec_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&codec_);
    AllocatePixels();
    ReadRows();
    jpeg_finish_decompress(&codec_);
    return true;
  }

  void AllocatePixels() {
    image_.pixel_format = Gdiplus::PixelFormat24bppRGB;
    image_.width = codec_.output_width;
    image_.height = codec_.output_height;
    image_.frames.emplace_back(size_t{image_.width} * 4 * image_.height);
    if (cmyk_) {
      cmyk_row_.resize(size_t{image_.width} * 4);
    }
  }

  void ReadRows() {
    if (codec_.output_components != 4) {
      FailJpeg(reinterpret_cast<j_common_ptr>(&codec_), "unexpected colour components");
    }
    uint8_t* pixels = image_.frames[0].data();
    while (codec_.output_scanline < codec_.output_height) {
      uint8_t* bgra = pixels + size_t{codec_.output_scanline} * image_.width * 4;
      JSAMPROW row = cmyk_ ? cmyk_row_.data() : bgra;
      if (jpeg_read_scanlines(&codec_, &row, 1) != 1) {
        FailJpeg(reinterpret_cast<j_common_ptr>(&codec_), "the data ends early");
      }
      if (cmyk_) {
        CmykRowToBgra(cmyk_row_.data(), image_.width, codec_.saw_Adobe_marker, bgra);
      }
    }
  }

  const uint8_t* data_;
  size_t size_;
  jpeg_decompress_struct codec_{};
  JpegErrors errors_{};
  jpeg_progress_mgr progress_{};
  bool cmyk_ = false;
  std::vector<uint8_t> cmyk_row_;
  DecodedImage image_;
};

}  // namespace

DecodeResult DecodeJpeg(const uint8_t* data, size_t size) {
  return DecodeWithinMemory([&] { return JpegReader(data, size).Decode(); });
}

}  // namespace image_decoding
