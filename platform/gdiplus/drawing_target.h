#pragma once

// The pixels a Graphics draws into: the selected DIB section of a DC (its window origin and clip
// as they were when the Graphics was made) or an image's active frame. Hands out Cairo contexts
// set up in device pixels, y down, clipped. Owned by its Graphics; UI thread only.

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/affine.h"
#include "platform/gdiplus/pixel_rasterizer.h"

namespace gdiplus_internal {

class ImageFrame;

class DrawingTarget {
 public:
  // Null for a handle that is no live DC. A DC without 32-bit pixels gives a target that draws
  // nothing.
  static std::unique_ptr<DrawingTarget> ForDc(HDC dc);
  // The frame counts the target among its drawers while the target lives.
  static std::unique_ptr<DrawingTarget> ForFrame(std::shared_ptr<ImageFrame> frame);
  ~DrawingTarget();
  DrawingTarget(const DrawingTarget&) = delete;
  DrawingTarget& operator=(const DrawingTarget&) = delete;

  cairo_surface_t* surface() const { return surface_; }
  // Logical (world before any transform) to device pixels.
  Affine LogicalToDevice() const;
  // What drawing may touch, in device pixels; empty when nothing can be drawn.
  PixelRect ClipBounds() const;
  // Null when nothing can be drawn. The matrix maps device pixels, y down, to the surface.
  cairo_t* NewContext() const;
  const cairo_matrix_t& device_matrix() const { return device_matrix_; }

 private:
  DrawingTarget() = default;
  void AttachSurface(cairo_surface_t* surface, bool bottom_up);

  cairo_surface_t* surface_ = nullptr;
  cairo_matrix_t device_matrix_{1, 0, 0, 1, 0, 0};
  POINT window_origin_{0, 0};
  // Device pixels; a frame's target has one, the whole frame.
  std::vector<RECT> clip_rects_;
  std::shared_ptr<ImageFrame> frame_;
};

}  // namespace gdiplus_internal
