/*
 * Encodes small images in memory from plain specs and edits the size fields of finished files.
 * Each encoder hands its library a destination that ends up in a byte vector: PNG and GIF through
 * callbacks that append, JPEG through a buffer the library allocates. PNG and GIF failures come
 * back as an empty vector, whereas a JPEG error ends the process. The size editors work at fixed
 * or searched offsets and do not check that the input is the right kind of file.
 */
#include "tests/platform/gdiplus/image_fixtures.h"

#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace image_fixtures {
namespace {

void AppendPngBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// A vector has nothing to flush. Passing null instead would make libpng use its own flush, which
// treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Only libpng calls between here and the setjmp in EncodePng, so a failure skips no destructor.
void WritePng(png_structp png, png_infop info, const PngSpec& spec, png_bytepp rows, Bytes* out) {
  png_set_write_fn(png, out, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  }
  if (!spec.palette_alphas.empty() || spec.transparent_color) {
    png_set_tRNS(png, info, spec.palette_alphas.data(),
                 static_cast<int>(spec.palette_alphas.size()),
                 spec.transparent_color ? &*spec.transparent_color : nullptr);
  }
  // Writes the header chunks that precede the image data, so the palette and transparency must be
  // set by now.
  png_write_info(png, info);
  // Takes full rows in plain order even for an interlaced file; libpng splits them into passes
  // itself.
  png_write_image(png, rows);
  png_write_end(png, info);
}

// Returns null for no colours, which giflib reads as no table. Otherwise the caller owns the map
// and must free it.
ColorMapObject* MakeColorMap(const std::vector<GifColorType>& colors) {
  if (colors.empty()) {
    return nullptr;
  }
  // giflib wants a power of two entries.
  std::vector<GifColorType> padded = colors;
  // Three colours need 2 bits, so the table grows to 4 entries, the last one black. A single
  // colour gives 2 entries.
  padded.resize(size_t{1} << GifBitSize(static_cast<int>(colors.size())), GifColorType{0, 0, 0});
  return GifMakeMapObject(static_cast<int>(padded.size()), padded.data());
}

int AppendGifBytes(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  // giflib treats any count other than size as a failed write.
  return size;
}

std::vector<int> RowOrder(const GifFrameSpec& frame) {
  std::vector<int> order;
  if (!frame.interlaced) {
    for (int row = 0; row < frame.height; ++row) {
      order.push_back(row);
    }
    return order;
  }
  // The four interlace passes. For 10 rows they give 0 8, then 4, then 2 6, then 1 3 5 7 9; a pass
  // that starts beyond the height adds nothing.
  const int start[] = {0, 4, 2, 1};
  const int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int row = start[pass]; row < frame.height; row += step[pass]) {
      order.push_back(row);
    }
  }
  return order;
}

bool PutGifFrame(GifFileType* gif, const GifFrameSpec& frame) {
  // A graphics control extension applies to the image that follows it, so it must be written
  // before the descriptor.
  if (frame.graphics_control) {
    GraphicsControlBlock control{frame.disposal, false, frame.delay, frame.transparent_index};
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
        GIF_ERROR) {
      return false;
    }
  }
  ColorMapObject* local = MakeColorMap(frame.palette);
  bool ok = EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                             frame.interlaced, local) != GIF_ERROR;
  // giflib has made its own copy by now, so the map can go whether or not the call succeeded. It
  // may be null, which this function accepts.
  GifFreeMapObject(local);
  Bytes line(static_cast<size_t>(frame.width));
  // giflib records the interlace flag but writes lines in the order given, so the reordering has
  // to happen here.
  for (int row : RowOrder(frame)) {
    // EGifPutLine takes a mutable line and masks its values in place, so each row goes through a
    // scratch copy and the spec stays as it was.
    std::memcpy(line.data(), frame.indices.data() + size_t(row) * frame.width, line.size());
    ok = ok && EGifPutLine(gif, line.data(), frame.width) != GIF_ERROR;
  }
  return ok;
}

void PutBigEndian32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

}  // namespace

Bytes EncodePng(const PngSpec& spec) {
  // The vector lives on the heap and this pointer does not change after setjmp. A jump back can
  // therefore leave no stale copy of the vector's fields, which the callback alters as it appends.
  auto out = std::make_unique<Bytes>();
  // Derived from the data, so it fits any depth and colour type: 16 bytes over 2 rows gives 8. The
  // test for zero avoids a division by zero.
  size_t stride = spec.height ? spec.rows.size() / spec.height : 0;
  std::vector<png_bytep> rows(spec.height);
  for (uint32_t row = 0; row < spec.height; ++row) {
    rows[row] = const_cast<png_bytep>(spec.rows.data()) + row * stride;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value. Both structures were created
  // before this point, so they can be destroyed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  WritePng(png, info, spec, rows.data(), out.get());
  png_destroy_write_struct(&png, &info);
  return std::move(*out);
}

Bytes EncodeJpeg(const JpegSpec& spec) {
  jpeg_compress_struct codec{};
  jpeg_error_mgr errors{};
  // The tests' images are always valid, so the library's exit on error stays.
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates the buffer and may replace it as the data grows, so buffer and size are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&codec, &buffer, &size);
  int components = spec.color_space == JCS_GRAYSCALE ? 1 : spec.color_space == JCS_CMYK ? 4 : 3;
  codec.image_width = spec.width;
  codec.image_height = spec.height;
  codec.input_components = components;
  codec.in_color_space = spec.color_space;
  // Chooses the file's colour space from in_color_space, so that must be set first. It also resets
  // quality and sampling, so those settings come after it.
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, 95, TRUE);
  // The default for colour images halves the chroma resolution, which would blur colour edges
  // beyond what the tests tolerate.
  for (int component = 0; component < codec.num_components; ++component) {
    codec.comp_info[component].h_samp_factor = 1;
    codec.comp_info[component].v_samp_factor = 1;
  }
  if (spec.progressive) {
    jpeg_simple_progression(&codec);
  }
  jpeg_start_compress(&codec, TRUE);
  // jpeg_write_scanlines advances next_scanline. For 8 RGB pixels a row is 24 bytes, so row 3
  // starts at 72.
  while (codec.next_scanline < codec.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(spec.samples.data()) +
                   size_t{codec.next_scanline} * spec.width * components;
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  Bytes out(buffer, buffer + size);
  // jpeg_mem_dest allocates with malloc, so the buffer needs free, and only once its bytes have
  // been copied.
  std::free(buffer);
  return out;
}

Bytes EncodeGif(const GifSpec& spec) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  if (!gif) {
    return {};
  }
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeColorMap(spec.palette);
  bool ok = EGifPutScreenDesc(gif, spec.width, spec.height, 8, 0, global) != GIF_ERROR;
  GifFreeMapObject(global);
  for (const GifFrameSpec& frame : spec.frames) {
    ok = ok && PutGifFrame(gif, frame);
  }
  // The close call comes first so that it runs even after an earlier failure: it writes the
  // trailer and releases gif.
  ok = EGifCloseFile(gif, &error) != GIF_ERROR && ok;
  return ok ? out : Bytes{};
}

Bytes WithPngSize(Bytes png, uint32_t width, uint32_t height) {
  // Signature (8), IHDR length and type (8), then width and height; the CRC follows the data.
  constexpr size_t kIhdrType = 12;
  constexpr size_t kIhdrCrc = kIhdrType + 4 + 13;
  PutBigEndian32(png.data() + 16, width);
  PutBigEndian32(png.data() + 20, height);
  // The checksum covers the type and the 13 data bytes but not the length, so it starts at byte 12
  // and must be computed after both sizes are in place. It is stored at 29.
  PutBigEndian32(png.data() + kIhdrCrc,
                 static_cast<uint32_t>(crc32(0, png.data() + kIhdrType, 4 + 13)));
  return png;
}

size_t JpegFrameHeaderOffset(const Bytes& jpeg) {
  // Starts after the two-byte start marker and takes the first baseline (C0) or progressive (C2)
  // frame marker. Adding 4 skips the marker and its length.
  for (size_t at = 2; at + 4 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
      return at + 4;
    }
  }
  return 0;
}

Bytes WithJpegSize(Bytes jpeg, uint16_t width, uint16_t height) {
  // After the length: precision, then height and width, big-endian.
  size_t frame = JpegFrameHeaderOffset(jpeg);
  jpeg[frame + 1] = static_cast<uint8_t>(height >> 8);
  jpeg[frame + 2] = static_cast<uint8_t>(height);
  jpeg[frame + 3] = static_cast<uint8_t>(width >> 8);
  jpeg[frame + 4] = static_cast<uint8_t>(width);
  return jpeg;
}

Bytes WithGifSize(Bytes gif, uint16_t width, uint16_t height) {
  // The screen size follows the 6-byte signature in little-endian order: 8193 is 0x2001, stored as
  // 01 20.
  gif[6] = static_cast<uint8_t>(width);
  gif[7] = static_cast<uint8_t>(width >> 8);
  gif[8] = static_cast<uint8_t>(height);
  gif[9] = static_cast<uint8_t>(height >> 8);
  return gif;
}

Bgra PixelAt(const image_decoding::DecodedImage& image, size_t frame, uint32_t x, uint32_t y) {
  const Bytes& pixels = image.frames.at(frame);
  // Rows are packed without padding at 4 bytes a pixel, whatever pixel_format says. In an image 11
  // wide, (10, 8) is at (8 * 11 + 10) * 4 = 392.
  size_t at = (size_t{y} * image.width + x) * 4;
  return {pixels.at(at), pixels.at(at + 1), pixels.at(at + 2), pixels.at(at + 3)};
}

}  // namespace image_fixtures
