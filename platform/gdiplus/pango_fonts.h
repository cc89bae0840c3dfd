#pragma once

// Pango's side of the GDI+ fonts: the Pango context text is laid out in and the font description
// of a face. Only the fonts and the text engine use it. UI thread only: Pango's font map is the
// thread's.

#include <string>

#include "platform/gdiplus/gdiplus_types.h"

// Declared here rather than included: glib's TRUE and FALSE macros would break the Windows names
// of anything included after them.
typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace gdiplus_text {

struct FontFace {
  std::wstring family;
  Gdiplus::REAL pixel_size = 0;
  // FontStyle bits; underline and strike-out are not part of a Pango font description.
  INT style = 0;
};

// A new context (release with g_object_unref) without hinting and with unrounded glyph positions,
// so that a measure is the same under any transform, grey or no anti-aliasing, and when cr is
// given its transform and target.
PangoContext* NewTextContext(cairo_t* cr, bool anti_alias);

// Freed with pango_font_description_free.
PangoFontDescription* NewFontDescription(const FontFace& face);

// The distance between two baselines, in pixels; 0 when no font can be loaded.
Gdiplus::REAL LineSpacing(const FontFace& face);

}  // namespace gdiplus_text
