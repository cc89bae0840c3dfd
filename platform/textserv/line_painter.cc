/*
 * Paints the line in layers under one clip to the bounds: background, whole text, then highlight
 * and recoloured text over the selection. The text is drawn twice so that a selection edge inside
 * a glyph splits its colour exactly there.
 */
#include "platform/textserv/line_painter.h"

#include <cairo.h>

#include <cmath>

#include "platform/textserv/line_layout.h"

namespace {

// A COLORREF has red in its low byte: 0x0000FF gives (1, 0, 0).
void SetColour(cairo_t* cr, COLORREF colour) {
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       ((colour >> 16) & 0xFF) / 255.0);
}

void FillRect(cairo_t* cr, const RECT& rect, COLORREF colour) {
  SetColour(cr, colour);
  cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_fill(cr);
}

void DrawText(cairo_t* cr, const LineLayout& line, const LinePaint& paint, COLORREF colour) {
  cairo_save(cr);
  cairo_translate(cr, paint.x, paint.y);
  SetColour(cr, colour);
  line.Draw(cr);
  cairo_restore(cr);
}

// The selected ranges, whole pixels so that the highlight has sharp edges.
void AddSelectionPath(cairo_t* cr, const LineLayout& line, const LinePaint& paint) {
  for (const auto& [left, right] : line.Ranges(paint.selection_start, paint.selection_end)) {
    // Each edge is rounded by itself, so ranges that touch still touch: 10.4 to 20.6 becomes 10 to
    // 21.
    double x0 = std::round(paint.x + left);
    double x1 = std::round(paint.x + right);
    cairo_rectangle(cr, x0, paint.y, x1 - x0, line.height());
  }
}

}  // namespace

void PaintLine(cairo_t* cr, const LineLayout& line, const LinePaint& paint) {
  cairo_save(cr);
  const RECT& bounds = paint.bounds;
  cairo_rectangle(cr, bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top);
  cairo_clip(cr);
  if (paint.opaque)
    FillRect(cr, bounds, paint.background);
  DrawText(cr, line, paint, paint.text);
  if (paint.selection_start < paint.selection_end) {
    AddSelectionPath(cr, line, paint);
    // Narrows the clip already set, so a selection running past the bounds stays inside them.
    cairo_clip(cr);
    SetColour(cr, paint.highlight);
    cairo_paint(cr);
    DrawText(cr, line, paint, paint.highlight_text);
  }
  // Takes back both clips, leaving the caller's context as it came.
  cairo_restore(cr);
}
