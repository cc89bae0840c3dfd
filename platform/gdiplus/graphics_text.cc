// The text calls of Graphics and GraphicsPath, kept apart as thin calls into the text engine.
// Until the engine and its font classes are in, they answer NotImplemented.

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/graphics_path.h"

namespace Gdiplus {

Status Graphics::DrawString(const WCHAR* string,
                            INT,
                            const Font* font,
                            const RectF&,
                            const StringFormat*,
                            const Brush* brush) {
  if (!string || !font || !brush)
    return SetStatus(InvalidParameter);
  return SetStatus(NotImplemented);
}

Status Graphics::MeasureString(const WCHAR* string,
                               INT,
                               const Font* font,
                               const RectF&,
                               const StringFormat*,
                               RectF* bounding_box,
                               INT*,
                               INT*) const {
  if (!string || !font || !bounding_box)
    return SetStatus(InvalidParameter);
  return SetStatus(NotImplemented);
}

Status GraphicsPath::AddString(const WCHAR* string,
                               INT,
                               const FontFamily* family,
                               INT,
                               REAL,
                               const RectF&,
                               const StringFormat*) {
  if (!string || !family)
    return SetStatus(InvalidParameter);
  return SetStatus(NotImplemented);
}

}  // namespace Gdiplus
