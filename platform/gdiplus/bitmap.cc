/*
 * Fills a bitmap's frame from an image file, bytes in memory, a blank size or a GDI bitmap, and
 * copies the active frame back out as a DIB section. Constructors cannot answer a failure, so they
 * record it as a status on the object, and the factories hand that object out as it is. Frame rows
 * run from the top down while DIB rows may run from the bottom up, so copies between the two
 * reorder rows where needed.
 */
#include "platform/gdiplus/bitmap.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi/dc_internals.h"
#include "platform/gdiplus/image_decoder.h"
#include "platform/gdiplus/image_frame.h"
#include "platform/gdiplus/pixel_colors.h"

namespace Gdiplus {
namespace {

using gdiplus_internal::ImageFrame;

// The positive biHeight is what makes the section bottom up; GetHBITMAP reverses its rows to
// match.
BITMAPINFO BottomUpDibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Row y counted from the top of a surface whose rows may be stored bottom up.
const uint8_t* SurfaceRow(cairo_surface_t* surface, bool bottom_up, int y) {
  int height = cairo_image_surface_get_height(surface);
  // In a bottom-up surface 10 rows high, row 0 from the top is stored as row 9.
  int stored = bottom_up ? height - 1 - y : y;
  return cairo_image_surface_get_data(surface) +
         static_cast<size_t>(stored) * cairo_image_surface_get_stride(surface);
}

}  // namespace

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
  if (!filename) {
    SetStatus(InvalidParameter);
    return;
  }
  image_decoding::DecodeResult decoded = image_decoding::DecodeImageFile(filename);
  // Adopt gets the result whether or not decoding succeeded, so a failure is not filtered out
  // here.
  Adopt(decoded);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  if (format != PixelFormat32bppARGB) {
    SetStatus(NotImplemented);
    return;
  }
  MakeBlank(width, height, format);
}

Bitmap::Bitmap(HBITMAP hbm, HPALETTE hpal) {
  if (hpal) {
    SetStatus(InvalidParameter);
    return;
  }
  CopyFromDib(hbm);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL use_embedded_color_management) {
  return new (std::nothrow) Bitmap(filename, use_embedded_color_management);
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE hpal) {
  return new (std::nothrow) Bitmap(hbm, hpal);
}

Bitmap* Bitmap::FromMemory(const void* data, SIZE_T size) {
  auto* bitmap = new (std::nothrow) Bitmap;
  if (!bitmap)
    return nullptr;
  if (!data || size == 0) {
    // The failed object is still handed out, so the caller has to delete it even when its status
    // is not Ok.
    bitmap->SetStatus(InvalidParameter);
    return bitmap;
  }
  image_decoding::DecodeResult decoded =
      image_decoding::DecodeImage(static_cast<const uint8_t*>(data), size);
  bitmap->Adopt(decoded);
  return bitmap;
}

Status Bitmap::GetHBITMAP(const Color&, HBITMAP* hbm_return) const {
  std::shared_ptr<ImageFrame> frame = ActiveFrame();
  if (!frame || !hbm_return)
    return SetStatus(InvalidParameter);
  BITMAPINFO info = BottomUpDibInfo(frame->width(), frame->height());
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  gdi::BitmapSurface target;
  // The section can exist while its surface cannot be had, so a section already made is deleted
  // before failing, or its handle would leak.
  if (!dib || !gdi::GetBitmapSurface(dib, &target) || !target.surface) {
    if (dib)
      DeleteObject(dib);
    return SetStatus(OutOfMemory);
  }
  const uint8_t* pixels = frame->PixelsForReading();
  auto* rows = static_cast<uint8_t*>(bits);
  for (int y = 0; y < frame->height(); ++y) {
    // Rows of a 32-bit DIB have no padding, so the frame's RowBytes also serves as the section's
    // stride. Row 0 of a frame 10 high lands in row 9.
    std::memcpy(rows + static_cast<size_t>(frame->height() - 1 - y) * frame->RowBytes(),
                pixels + static_cast<size_t>(y) * frame->RowBytes(), frame->RowBytes());
  }
  // The bytes were written past Cairo, which must be told before it next uses the surface.
  cairo_surface_mark_dirty(target.surface);
  *hbm_return = dib;
  return Ok;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  std::shared_ptr<ImageFrame> frame = ActiveFrame();
  if (!frame || !color || x < 0 || y < 0 || x >= frame->width() || y >= frame->height())
    return SetStatus(InvalidParameter);
  // The cast makes the multiplication run in size_t rather than int. In a frame 100 wide, pixel
  // (3, 2) starts at byte (200 + 3) * 4 = 812.
  const uint8_t* pixel =
      frame->PixelsForReading() + (static_cast<size_t>(y) * frame->width() + x) * 4;
  color->SetValue(
      gdiplus_internal::ArgbFromPremultiplied({pixel[0], pixel[1], pixel[2], pixel[3]}));
  return Ok;
}

Status Bitmap::CopyFromDib(HBITMAP hbm) {
  gdi::BitmapSurface source;
  if (!gdi::GetBitmapSurface(hbm, &source) || !source.surface)
    return SetStatus(InvalidParameter);
  // Drawing that Cairo still holds back must reach memory before the rows are read.
  cairo_surface_flush(source.surface);
  std::shared_ptr<ImageFrame> frame =
      ImageFrame::Make(cairo_image_surface_get_width(source.surface),
                       cairo_image_surface_get_height(source.surface));
  if (!frame)
    return SetStatus(OutOfMemory);
  uint8_t* pixels = frame->PixelsForWriting();
  for (int y = 0; y < frame->height(); ++y) {
    uint8_t* row = pixels + static_cast<size_t>(y) * frame->RowBytes();
    std::memcpy(row, SurfaceRow(source.surface, source.bottom_up, y), frame->RowBytes());
    // With alpha 255 premultiplied and plain colours are equal, so the copied colour bytes need no
    // conversion.
    for (int x = 0; x < frame->width(); ++x)
      row[x * 4 + 3] = 0xFF;
  }
  // Writing is finished first because the move on the next line empties this pointer.
  frame->FinishWriting();
  AdoptFrame(std::move(frame), PixelFormat32bppRGB);
  return Ok;
}

}  // namespace Gdiplus
