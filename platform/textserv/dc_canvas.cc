/*
 * Builds a Cairo context over a DC's surface and ends it with the object. The order in Open
 * matters: flip, then clip in surface coordinates, then shift to the window origin.
 */
#include "platform/textserv/dc_canvas.h"

#include <cairo.h>

#include "platform/gdi/dc_internals.h"

std::unique_ptr<DcCanvas> DcCanvas::Open(HDC dc) {
  gdi::DcDrawingTarget target;
  if (!gdi::GetDcDrawingTarget(dc, &target))
    return nullptr;
  std::unique_ptr<DcCanvas> canvas(new DcCanvas);
  if (!target.surface || target.clip_rects.empty())
    return canvas;
  cairo_t* cr = cairo_create(target.surface);
  if (target.bottom_up) {
    cairo_matrix_t flip;
    // Maps y to height - y for rows stored bottom first: on a surface 100 high, y 10 lands at 90.
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, cairo_image_surface_get_height(target.surface));
    cairo_set_matrix(cr, &flip);
  }
  for (const RECT& rect : target.clip_rects)
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  // The rectangles form one path, so the clip is their union.
  cairo_clip(cr);
  cairo_translate(cr, -target.window_origin.x, -target.window_origin.y);
  canvas->cr_ = cr;
  return canvas;
}

DcCanvas::~DcCanvas() {
  if (!cr_)
    return;
  cairo_surface_flush(cairo_get_target(cr_));
  cairo_destroy(cr_);
}

void DcCanvas::ClipTo(const RECT& rect) {
  if (!cr_)
    return;
  cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_clip(cr_);
}
