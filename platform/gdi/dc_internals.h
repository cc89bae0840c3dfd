#pragma once

// The GDI+ classes' door into GDI's objects, so that they draw with Cairo and Pango into the
// pixels of a DC. Nothing else uses it. UI thread only, like the objects.

#include <cairo.h>

#include <vector>

#include "platform/gdi/gdi_api.h"

// Declared here rather than included: glib's TRUE and FALSE macros would break the Windows names
// of anything included after them.
typedef struct _PangoFontDescription PangoFontDescription;

namespace gdi {

struct DcDrawingTarget {
  // The selected DIB section's surface (borrowed; take a reference to keep it), or null when the
  // DC has no 32-bit pixels or Cairo cannot take the bitmap's size.
  cairo_surface_t* surface = nullptr;
  // The surface stores the image's bottom row first: flip y to draw.
  bool bottom_up = false;
  // Device coordinates are logical ones less this.
  POINT window_origin{0, 0};
  // What drawing may touch, in device coordinates: disjoint, within the bitmap. Empty draws
  // nothing.
  std::vector<RECT> clip_rects;
};

// False for a handle that is no live DC. The blits flush the surface before they touch its pixels
// and mark it dirty after, so Cairo drawing and blits mix freely.
bool GetDcDrawingTarget(HDC dc, DcDrawingTarget* target);

struct BitmapSurface {
  // The bitmap's pixels as a Cairo surface (borrowed), or null for one without 32-bit pixels or
  // of a size Cairo cannot take.
  cairo_surface_t* surface = nullptr;
  bool bottom_up = false;
};

// False for a handle that is no live bitmap. Flush the surface before reading its pixels and mark
// it dirty after writing them directly.
bool GetBitmapSurface(HBITMAP bitmap, BitmapSurface* pixels);

// False for a handle that is no live font.
bool GetFontLogFont(HFONT font, LOGFONTW* logfont);

// Face ("Sans" when empty), pixel size (from -lfHeight; a positive height, which GDI reads as the
// cell height, is taken as the size too, and 0 as 12 pixels), weight and italic. Underline and
// strike-out are not part of a Pango description: read them from the LOGFONTW. The caller frees it
// with pango_font_description_free.
PangoFontDescription* NewPangoFontDescription(const LOGFONTW& logfont);

}  // namespace gdi
