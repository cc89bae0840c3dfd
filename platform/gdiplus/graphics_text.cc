/*
 * Hands text work to gdiplus_text: drawing and path outlines go through a callback that gets a
 * Cairo context, while measuring calls the engine directly. Pointers the engine cannot do without
 * are checked first, so a bad argument is recorded by SetStatus before the engine runs.
 */
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/graphics_path.h"
#include "platform/gdiplus/text_engine.h"

namespace Gdiplus {

Status Graphics::DrawString(const WCHAR* string,
                            INT length,
                            const Font* font,
                            const RectF& layout_rect,
                            const StringFormat* string_format,
                            const Brush* brush) {
  // A null string_format is not refused here; it goes on to the text engine as it is.
  if (!string || !font || !brush)
    return SetStatus(InvalidParameter);
  // The lambda captures the arguments by reference, so it may run only before this call returns.
  return PaintWith(brush, [&](cairo_t* cr) {
    return gdiplus_text::DrawText(cr, string, length, *font, layout_rect, string_format,
                                  TextAntiAliased());
  });
}

Status Graphics::MeasureString(const WCHAR* string,
                               INT length,
                               const Font* font,
                               const RectF& layout_rect,
                               const StringFormat* string_format,
                               RectF* bounding_box,
                               INT* codepoints_fitted,
                               INT* lines_filled) const {
  // codepoints_fitted and lines_filled are passed on unchecked, unlike bounding_box, which must be
  // given.
  if (!CanDraw() || !string || !font || !bounding_box)
    return SetStatus(InvalidParameter);
  return SetStatus(gdiplus_text::MeasureText(string, length, *font, layout_rect, string_format,
                                             bounding_box, codepoints_fitted, lines_filled));
}

Status GraphicsPath::AddString(const WCHAR* string,
                               INT length,
                               const FontFamily* family,
                               INT style,
                               REAL em_size,
                               const RectF& layout_rect,
                               const StringFormat* format) {
  if (!string || !family)
    return SetStatus(InvalidParameter);
  // The engine's status becomes the lambda's result, which AppendCairoFigures gives back as its
  // own answer.
  return AppendCairoFigures([&](cairo_t* cr) {
    return gdiplus_text::AppendTextPath(cr, string, length, *family, style, em_size, layout_rect,
                                        format);
  });
}

}  // namespace Gdiplus
