#pragma once

// One picture of a GDI+ image: premultiplied BGRA (bytes blue, green, red, alpha) in a Cairo image
// surface, rows top down, width * 4 bytes each. Images share a frame after Clone until one of
// them is drawn into; a Graphics counts itself in `drawers` while it draws into the frame, so that
// a clone made meanwhile gets a copy. UI thread only.

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace gdiplus_internal {

class ImageFrame {
 public:
  // Cairo takes no side longer than this.
  static constexpr int kMaxSide = 32767;

  // Transparent black; null when the size is not positive, too large for Cairo or the memory
  // cannot be had.
  static std::shared_ptr<ImageFrame> Make(int width, int height);
  ~ImageFrame();
  ImageFrame(const ImageFrame&) = delete;
  ImageFrame& operator=(const ImageFrame&) = delete;

  // Null when the memory cannot be had.
  std::shared_ptr<ImageFrame> Copy() const;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* surface() const { return surface_; }

  // Direct access: Cairo may hold drawing back until flushed, and must hear of direct writes.
  const uint8_t* PixelsForReading() const;
  uint8_t* PixelsForWriting();
  void FinishWriting();
  size_t RowBytes() const { return static_cast<size_t>(width_) * 4; }

  int drawers = 0;

 private:
  ImageFrame(cairo_surface_t* surface, int width, int height)
      : surface_(surface), width_(width), height_(height) {}

  cairo_surface_t* surface_;
  int width_;
  int height_;
};

}  // namespace gdiplus_internal
