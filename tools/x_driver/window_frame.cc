/*
 * Reads a window's pixels with XGetImage and converts each to an ARGB word by the visual's channel
 * masks. The frame is written only once the image has been fetched, so a failed grab leaves the
 * caller's frame as it was.
 */
#include "tools/x_driver/window_frame.h"

#include <X11/Xutil.h>

namespace {

// The visual's channel masks, whatever their order, into ARGB.
uint32_t Argb(unsigned long pixel, const XImage& image, bool has_alpha) {
  auto channel = [pixel](unsigned long mask) -> uint32_t {
    if (!mask)
      return 0;
    // The lowest set bit of the mask gives the shift: mask 0xFF0000 shifts by 16, so pixel
    // 0x80402010 yields 0x40.
    int shift = __builtin_ctzl(mask);
    return static_cast<uint32_t>((pixel & mask) >> shift) & 0xFF;
  };
  unsigned long colour_bits = image.red_mask | image.green_mask | image.blue_mask;
  // Alpha has no mask of its own; it is taken from the bits no colour uses.
  uint32_t alpha = has_alpha ? channel(~colour_bits & 0xFFFFFFFFul) : 0xFF;
  return alpha << 24 | channel(image.red_mask) << 16 | channel(image.green_mask) << 8 |
         channel(image.blue_mask);
}

}  // namespace

bool GrabWindowFrame(Display* display, Window window, WindowFrame* frame) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image)
    return false;
  bool has_alpha = attributes.depth == 32;
  frame->width = attributes.width;
  frame->height = attributes.height;
  frame->pixels.resize(static_cast<size_t>(frame->width) * frame->height);
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x)
      frame->pixels[static_cast<size_t>(y) * frame->width + x] =
          Argb(XGetPixel(image, x, y), *image, has_alpha);
  }
  XDestroyImage(image);
  return true;
}
