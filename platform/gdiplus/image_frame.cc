/*
 * Owns a Cairo image surface and gives direct access to its pixels. Make is the way to get a
 * frame, and Copy builds on it. Writers call PixelsForWriting, change the bytes and then call
 * FinishWriting, as Copy does.
 */
#include "platform/gdiplus/image_frame.h"

#include <cstring>
#include <new>

namespace gdiplus_internal {

std::shared_ptr<ImageFrame> ImageFrame::Make(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Rows are read and written as width * 4 bytes, which Cairo's stride for 32-bit pixels is.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_stride(surface) != width * 4) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // The frame owns the surface only once it exists; when its allocation fails, no destructor runs
  // and the surface must be freed here.
  std::shared_ptr<ImageFrame> frame(new (std::nothrow) ImageFrame(surface, width, height));
  if (!frame)
    cairo_surface_destroy(surface);
  return frame;
}

ImageFrame::~ImageFrame() {
  cairo_surface_destroy(surface_);
}

std::shared_ptr<ImageFrame> ImageFrame::Copy() const {
  std::shared_ptr<ImageFrame> copy = Make(width_, height_);
  if (!copy)
    return nullptr;
  // RowBytes is a size_t, which keeps the product out of int: the largest frame has 32767 * 4 *
  // 32767 = 4294705156 bytes.
  std::memcpy(copy->PixelsForWriting(), PixelsForReading(), RowBytes() * height_);
  copy->FinishWriting();
  return copy;
}

const uint8_t* ImageFrame::PixelsForReading() const {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

uint8_t* ImageFrame::PixelsForWriting() {
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

void ImageFrame::FinishWriting() {
  cairo_surface_mark_dirty(surface_);
}

}  // namespace gdiplus_internal
