/*
 * Decodes a GIF held in memory through giflib into full-screen frames of 4 bytes a pixel, each
 * already composed over those before it. GifReader takes the records in file order until the
 * terminator; a graphics control extension leaves settings that the next image record uses up. For
 * each new frame it first keeps the finished canvas, then carries out the previous frame's
 * disposal, then draws. In another order the kept picture would show the disposal. A step that
 * fails stores its message in error_ and returns false up to Decode.
 */
#include "platform/gdiplus/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace image_decoding {
namespace {

struct GifInput {
  const uint8_t* data;
  size_t size;
  size_t position;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  // Position never passes size, so the subtraction cannot wrap, and a negative count gives
  // nothing. At the end of the data a short count goes back, which giflib takes as a read error.
  size_t given = std::min(static_cast<size_t>(std::max(count, 0)), input->size - input->position);
  std::memcpy(out, input->data + input->position, given);
  input->position += given;
  return static_cast<int>(given);
}

std::string GifError(int code) {
  // giflib has no text for codes it does not know and returns null for them.
  const char* text = GifErrorString(code);
  return std::string("broken GIF image: ") + (text ? text : "unreadable data");
}

// What a graphics control extension says about the frame that follows it.
struct FrameControl {
  int disposal = DISPOSAL_UNSPECIFIED;
  // In hundredths of a second, as the GIF stores it; nothing here converts it.
  uint32_t delay = 0;
  int transparent_index = NO_TRANSPARENT_COLOR;
};

// The block holds its length, then packed fields, the delay (little-endian) and the index.
FrameControl ParseFrameControl(const GifByteType* block) {
  FrameControl control;
  // Disposal is in bits 2 to 4 and the transparency flag in bit 0: 0x09 means disposal 2 with a
  // transparent index. The caller has checked that the block reaches block[4].
  control.disposal = (block[1] >> 2) & 0x07;
  control.delay = block[2] | (block[3] << 8);
  if (block[1] & 0x01) {
    control.transparent_index = block[4];
  }
  return control;
}

// Part of the logical screen, right and bottom exclusive.
struct ScreenArea {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t right = 0;
  uint32_t bottom = 0;
};

using Palette = std::array<std::array<uint8_t, 4>, 256>;

// Indices past the table's end show opaque black.
Palette MakePalette(const ColorMapObject& colors) {
  Palette palette;
  // With 256 entries every pixel byte has a colour, so DrawLine needs no range check. Entries are
  // in blue, green, red, alpha order.
  palette.fill({0, 0, 0, 255});
  int count = std::clamp(colors.ColorCount, 0, 256);
  for (int index = 0; index < count; ++index) {
    const GifColorType& color = colors.Colors[index];
    palette[index] = {color.Blue, color.Green, color.Red, 255};
  }
  return palette;
}

// One decode over giflib's record reader, on the calling thread. The canvas holds the screen as the
// frames so far have left it; a frame's picture is copied out when the next frame begins, so the
// last one moves out instead.
class GifReader {
 public:
  GifReader(const uint8_t* data, size_t size) : input_{data, size, 0} {}
  ~GifReader() {
    int error = D_GIF_SUCCEEDED;
    if (gif_) {
      DGifCloseFile(gif_, &error);
    }
  }
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  DecodeResult Decode() {
    int error = D_GIF_SUCCEEDED;
    // giflib keeps the address of input_ for its reads, so the reader must stay in place while the
    // file is open.
    gif_ = DGifOpen(&input_, ReadGifBytes, &error);
    if (!gif_) {
      return DecodeFailure(GifError(error));
    }
    // Names what the file holds; the frames themselves are expanded to 4 bytes a pixel.
    image_.pixel_format = Gdiplus::PixelFormat8bppIndexed;
    image_.width = static_cast<uint32_t>(gif_->SWidth);
    image_.height = static_cast<uint32_t>(gif_->SHeight);
    if (!FitsPixelBudget(image_.width, image_.height, 1)) {
      return DecodeFailure("broken GIF image: the image is empty or too large");
    }
    if (!ReadRecords()) {
      return DecodeFailure(error_);
    }
    if (frame_count_ == 0) {
      return DecodeFailure("broken GIF image: no frame");
    }
    image_.frames.push_back(std::move(canvas_));
    // A single frame has nothing to time. Otherwise there is one delay for each frame.
    if (frame_count_ == 1) {
      image_.frame_delays.clear();
    }
    return DecodeResult{std::move(image_), {}};
  }

 private:
  bool ReadRecords() {
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      // Data that ends before the terminator record fails the whole image, even when frames were
      // already read.
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
        return LibraryFailed();
      }
      if (type == TERMINATE_RECORD_TYPE) {
        return true;
      }
      if (!ReadRecord(type)) {
        return false;
      }
    }
  }

  bool ReadRecord(GifRecordType type) {
    switch (type) {
      case EXTENSION_RECORD_TYPE:
        return ReadExtension();
      case IMAGE_DESC_RECORD_TYPE:
        return ReadFrame();
      default:
        return Fail("an unknown record");
    }
  }

  bool ReadExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) {
      return LibraryFailed();
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      pending_control_ = ParseFrameControl(block);
    }
    // The remaining sub-blocks must be read even when unused, or the next record type would come
    // from the middle of them. The block turns null at their end.
    while (block) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) {
        return LibraryFailed();
      }
    }
    return true;
  }

  bool ReadFrame() {
    if (DGifGetImageDesc(gif_) == GIF_ERROR) {
      return LibraryFailed();
    }
    // Taken and reset in one step, so that the settings apply to this frame alone.
    FrameControl control = std::exchange(pending_control_, FrameControl{});
    // A frame's own colour table goes before the one shared by the file.
    const ColorMapObject* colors = gif_->Image.ColorMap ? gif_->Image.ColorMap : gif_->SColorMap;
    if (!colors) {
      return Fail("a frame has no colour table");
    }
    if (frame_count_ == 0) {
      // Made on the first frame, so that a header alone never costs the screen's size.
      canvas_.assign(size_t{image_.width} * 4 * image_.height, 0);
      // The image's palette describes the first frame only; later tables affect just the pixels
      // drawn with them.
      DescribePalette(*colors, control.transparent_index);
    } else if (!KeepPreviousPicture()) {
      return false;
    }
    Dispose();
    // Saved after the previous disposal and before drawing, so it holds what this frame covers and
    // the next Dispose can bring back.
    if (control.disposal == DISPOSE_PREVIOUS) {
      saved_canvas_ = canvas_;
    }
    ScreenArea area = FrameArea();
    if (!DrawFrame(MakePalette(*colors), control.transparent_index, area)) {
      return false;
    }
    image_.frame_delays.push_back(control.delay);
    image_.palette_has_alpha |= control.transparent_index != NO_TRANSPARENT_COLOR;
    previous_disposal_ = control.disposal;
    previous_area_ = area;
    ++frame_count_;
    return true;
  }

  void DescribePalette(const ColorMapObject& colors, int transparent_index) {
    int count = std::clamp(colors.ColorCount, 0, 256);
    for (int index = 0; index < count; ++index) {
      const GifColorType& color = colors.Colors[index];
      uint32_t alpha = index == transparent_index ? 0 : 255;
      // Packed as alpha, red, green, blue from the top byte: opaque red is 0xFFFF0000. The
      // transparent entry keeps its colour with alpha 0.
      image_.palette.push_back(alpha << 24 | uint32_t{color.Red} << 16 |
                               uint32_t{color.Green} << 8 | color.Blue);
    }
  }

  // The canvas counts as one more frame: it becomes the last one.
  bool KeepPreviousPicture() {
    if (frame_count_ + 1 > kMaxFrames) {
      return Fail("too many frames");
    }
    if (!FitsPixelBudget(image_.width, image_.height, frame_count_ + 1)) {
      return Fail("the frames are too large together");
    }
    image_.frames.push_back(canvas_);
    return true;
  }

  void Dispose() {
    if (previous_disposal_ == DISPOSE_BACKGROUND) {
      // Clears to transparent, not to the file's background colour.
      Clear(previous_area_);
      return;
    }
    if (previous_disposal_ == DISPOSE_PREVIOUS) {
      canvas_.swap(saved_canvas_);
      saved_canvas_.clear();
    }
  }

  ScreenArea FrameArea() const {
    const GifImageDesc& frame = gif_->Image;
    auto left = static_cast<uint32_t>(frame.Left);
    auto top = static_cast<uint32_t>(frame.Top);
    // On a screen 100 wide, a frame at 90 with width 20 covers 90 to 100, and one at 120 gives the
    // empty range 100 to 100. Left never exceeds right, so the differences taken later cannot
    // wrap.
    return ScreenArea{std::min(left, image_.width), std::min(top, image_.height),
                      std::min(left + static_cast<uint32_t>(frame.Width), image_.width),
                      std::min(top + static_cast<uint32_t>(frame.Height), image_.height)};
  }

  void Clear(const ScreenArea& area) {
    for (uint32_t y = area.top; y < area.bottom; ++y) {
      uint8_t* row = canvas_.data() + (size_t{y} * image_.width + area.left) * 4;
      std::memset(row, 0, size_t{area.right - area.left} * 4);
    }
  }

  // Rows come in file order; an interlaced frame stores every 8th row from 0, every 8th from
  // 4, every 4th from 2, then every 2nd from 1.
  bool DrawFrame(const Palette& palette, int transparent_index, const ScreenArea& area) {
    const GifImageDesc& frame = gif_->Image;
    if (frame.Width <= 0 || frame.Height <= 0) {
      return SkipImageData();
    }
    // With 10 rows the file holds 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    constexpr int kInterlacedStart[] = {0, 4, 2, 1};
    constexpr int kInterlacedStep[] = {8, 8, 4, 2};
    int passes = frame.Interlace ? 4 : 1;
    line_.resize(static_cast<size_t>(frame.Width));
    for (int pass = 0; pass < passes; ++pass) {
      int start = frame.Interlace ? kInterlacedStart[pass] : 0;
      int step = frame.Interlace ? kInterlacedStep[pass] : 1;
      for (int row = start; row < frame.Height; row += step) {
        // Rows below the screen are decoded too, since the compressed data can only be read in
        // sequence; DrawLine drops them.
        if (DGifGetLine(gif_, line_.data(), frame.Width) == GIF_ERROR) {
          return LibraryFailed();
        }
        DrawLine(palette, transparent_index, area, static_cast<uint32_t>(frame.Top + row));
      }
    }
    return true;
  }

  void DrawLine(const Palette& palette, int transparent_index, const ScreenArea& area, uint32_t y) {
    if (y >= area.bottom) {
      return;
    }
    uint8_t* out = canvas_.data() + (size_t{y} * image_.width + area.left) * 4;
    // The line's first pixel belongs at area.left: that edge moves only when the frame starts
    // beyond the screen, and then the loop does not run.
    const GifPixelType* in = line_.data();
    for (uint32_t x = area.left; x < area.right; ++x, ++in, out += 4) {
      // A transparent pixel leaves the earlier picture showing. Without a transparent index the
      // value is -1, which no pixel byte equals.
      if (*in != transparent_index) {
        std::memcpy(out, palette[*in].data(), 4);
      }
    }
  }

  // A frame with no pixels still carries its (empty) data blocks.
  bool SkipImageData() {
    int code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif_, &code_size, &block) == GIF_ERROR) {
      return LibraryFailed();
    }
    while (block) {
      if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) {
        return LibraryFailed();
      }
    }
    return true;
  }

  bool LibraryFailed() {
    error_ = GifError(gif_->Error);
    return false;
  }

  bool Fail(const char* reason) {
    error_ = std::string("broken GIF image: ") + reason;
    return false;
  }

  GifInput input_;
  GifFileType* gif_ = nullptr;
  std::string error_;
  DecodedImage image_;
  std::vector<uint8_t> canvas_;
  std::vector<uint8_t> saved_canvas_;
  std::vector<GifPixelType> line_;
  FrameControl pending_control_;
  // Carried out when the next frame begins, so the last frame's disposal never takes place.
  int previous_disposal_ = DISPOSAL_UNSPECIFIED;
  ScreenArea previous_area_;
  size_t frame_count_ = 0;
};

}  // namespace

// Each call has its own reader, which reads the bytes in place, so they must stay valid until the
// decode ends.
DecodeResult DecodeGif(const uint8_t* data, size_t size) {
  return DecodeWithinMemory([&] { return GifReader(data, size).Decode(); });
}

}  // namespace image_decoding
