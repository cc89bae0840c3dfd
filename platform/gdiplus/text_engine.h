#pragma once

// Text for the GDI+ classes: lays a string out with Pango (HarfBuzz shaping, FriBidi ordering) in
// a layout rectangle under a string format, and draws it, measures it or turns it into outlines.
// The Graphics and GraphicsPath classes call it; it knows nothing of brushes or paths of its own:
// drawing fills with the Cairo context's current source, outlines are appended to the context's
// current path. UI thread only.

#include "platform/gdiplus/gdiplus_types.h"

typedef struct _cairo cairo_t;

namespace Gdiplus {
class Font;
class FontFamily;
class StringFormat;
}  // namespace Gdiplus

namespace gdiplus_text {

// A length of -1 means the text runs to its terminating zero. With anti_alias false the glyphs
// are drawn without grey levels (the launcher's text_anti_alias_enabled off).
Gdiplus::Status DrawText(cairo_t* cr,
                         const WCHAR* text,
                         INT length,
                         const Gdiplus::Font& font,
                         const Gdiplus::RectF& layout,
                         const Gdiplus::StringFormat* format,
                         bool anti_alias);

// The bounding box of the laid-out text in the layout rectangle (a zero width or height means no
// limit in that direction), and how many UTF-16 units and lines fit.
Gdiplus::Status MeasureText(const WCHAR* text,
                            INT length,
                            const Gdiplus::Font& font,
                            const Gdiplus::RectF& layout,
                            const Gdiplus::StringFormat* format,
                            Gdiplus::RectF* bounding_box,
                            INT* codepoints_fitted,
                            INT* lines_filled);

// Appends the outlines of the text, in the family and style at em_size world units, to cr's
// current path (GraphicsPath::AddString).
Gdiplus::Status AppendTextPath(cairo_t* cr,
                               const WCHAR* text,
                               INT length,
                               const Gdiplus::FontFamily& family,
                               INT style,
                               Gdiplus::REAL em_size,
                               const Gdiplus::RectF& layout,
                               const Gdiplus::StringFormat* format);

}  // namespace gdiplus_text
