#pragma once

// GDI+'s bitmap: an image decoded from a PNG, JPEG or GIF file or block of memory, made blank,
// or copied from a GDI bitmap, and turned back into a GDI bitmap. As every image, owned by its
// creator and used on the UI thread only.

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/color.h"
#include "platform/gdiplus/image.h"

struct HPALETTE__;
using HPALETTE = HPALETTE__*;

namespace Gdiplus {

class Bitmap : public Image {
 public:
  // The path may use '\' separators. The status says why a file gave no image: FileNotFound,
  // Win32Error (unreadable), UnknownImageFormat, OutOfMemory (too large) or InvalidParameter
  // (broken data).
  explicit Bitmap(const WCHAR* filename, BOOL use_embedded_color_management = FALSE);
  // Only PixelFormat32bppARGB; the pixels start transparent.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // A 32-bit DIB section's pixels as PixelFormat32bppRGB: as in GDI+, the fourth byte is not
  // read as alpha, every pixel is opaque. There are no palettes: hpal must be null.
  Bitmap(HBITMAP hbm, HPALETTE hpal);

  // Each answers a Bitmap, failed or not; null only when no memory was left for the object.
  static Bitmap* FromFile(const WCHAR* filename, BOOL use_embedded_color_management = FALSE);
  static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);
  // In place of GDI+'s FromStream, which needs a stream the platform does not have: the bytes of
  // an image file, read during the call.
  static Bitmap* FromMemory(const void* data, SIZE_T size);

  // A new 32-bit DIB section of the active frame, bottom row first as GDI stores them, with the
  // frame's premultiplied pixels and alpha as they are, so that AlphaBlend draws it as the image
  // looks. The background is not drawn in: an opaque background would take away the alpha the
  // launcher reads back from these bitmaps to decide how to blit them.
  Status GetHBITMAP(const Color& color_background, HBITMAP* hbm_return) const;
  // Not premultiplied.
  Status GetPixel(INT x, INT y, Color* color) const;

 private:
  friend class Image;
  Bitmap() = default;

  Status CopyFromDib(HBITMAP hbm);
};

}  // namespace Gdiplus
