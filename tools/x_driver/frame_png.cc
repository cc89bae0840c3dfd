/*
 * Composites a frame over the desktop colour, copies it into a cairo surface and has cairo encode
 * the PNG.
 */
#include "tools/x_driver/frame_png.h"

#include <cairo.h>

#include <cstring>

#include "tools/x_driver/frame_composite.h"

bool WriteFramePng(const WindowFrame& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0)
    return false;
  std::vector<uint32_t> opaque = CompositeOver(frame.pixels, kNeutralDesktop);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame.width, frame.height);
  // On failure cairo returns an error surface, not null, and the caller still has to destroy it.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row, because cairo's stride may be wider than the frame's packed 4 bytes per
  // pixel.
  for (int y = 0; y < frame.height; ++y)
    memcpy(data + static_cast<size_t>(y) * stride,
           opaque.data() + static_cast<size_t>(y) * frame.width,
           static_cast<size_t>(frame.width) * 4);
  cairo_surface_mark_dirty(surface);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}
