/*
 * Joins a Cairo surface, a clip and a window origin into one target and opens drawing contexts on
 * it. The target holds its own reference to the surface, so the pixels it draws on outlast the
 * call that made it. Logical coordinates become device pixels through the window origin, then
 * stored rows through device_matrix_. A missing surface or an empty clip means there is nothing to
 * draw.
 */
#include "platform/gdiplus/drawing_target.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/dc_internals.h"
#include "platform/gdiplus/image_frame.h"

namespace gdiplus_internal {

std::unique_ptr<DrawingTarget> DrawingTarget::ForDc(HDC dc) {
  gdi::DcDrawingTarget dc_target;
  if (!gdi::GetDcDrawingTarget(dc, &dc_target))
    return nullptr;
  std::unique_ptr<DrawingTarget> target(new DrawingTarget);
  target->window_origin_ = dc_target.window_origin;
  target->clip_rects_ = std::move(dc_target.clip_rects);
  if (dc_target.surface)
    target->AttachSurface(dc_target.surface, dc_target.bottom_up);
  return target;
}

std::unique_ptr<DrawingTarget> DrawingTarget::ForFrame(std::shared_ptr<ImageFrame> frame) {
  std::unique_ptr<DrawingTarget> target(new DrawingTarget);
  target->clip_rects_ = {RECT{0, 0, frame->width(), frame->height()}};
  target->AttachSurface(frame->surface(), false);
  // Counted before the move below empties the local pointer; the destructor takes the count back.
  ++frame->drawers;
  target->frame_ = std::move(frame);
  return target;
}

DrawingTarget::~DrawingTarget() {
  if (frame_)
    --frame_->drawers;
  if (surface_)
    cairo_surface_destroy(surface_);
}

Affine DrawingTarget::LogicalToDevice() const {
  // With a window origin of x 10, logical x 15 is device x 5.
  return Affine::Translation(-window_origin_.x, -window_origin_.y);
}

PixelRect DrawingTarget::ClipBounds() const {
  if (!surface_ || clip_rects_.empty())
    return {};
  // Starting from the first rectangle instead of zeros keeps (0, 0) out of the bounds. The result
  // may span gaps between rectangles.
  PixelRect bounds{clip_rects_[0].left, clip_rects_[0].top, clip_rects_[0].right,
                   clip_rects_[0].bottom};
  for (const RECT& rect : clip_rects_) {
    bounds.left = std::min<int64_t>(bounds.left, rect.left);
    bounds.top = std::min<int64_t>(bounds.top, rect.top);
    bounds.right = std::max<int64_t>(bounds.right, rect.right);
    bounds.bottom = std::max<int64_t>(bounds.bottom, rect.bottom);
  }
  return bounds;
}

cairo_t* DrawingTarget::NewContext() const {
  if (!surface_ || clip_rects_.empty())
    return nullptr;
  cairo_t* cr = cairo_create(surface_);
  // Set before the rectangles, because Cairo transforms path points as they are added.
  cairo_set_matrix(cr, &device_matrix_);
  for (const RECT& rect : clip_rects_)
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_clip(cr);
  return cr;
}

void DrawingTarget::AttachSurface(cairo_surface_t* surface, bool bottom_up) {
  surface_ = cairo_surface_reference(surface);
  // Maps y to height - y: at height 100, device row 0 to 1 becomes 100 to 99, the last stored row.
  if (bottom_up)
    cairo_matrix_init(&device_matrix_, 1, 0, 0, -1, 0, cairo_image_surface_get_height(surface));
}

}  // namespace gdiplus_internal
