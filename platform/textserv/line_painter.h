#pragma once

// Paints the line: the background when opaque, the text, and the selection as highlighted text
// on its highlight. Coordinates are the canvas's logical ones.

#include <cstddef>

#include "platform/win32/windows_types.h"

typedef struct _cairo cairo_t;
class LineLayout;

struct LinePaint {
  // The line's top left.
  double x = 0;
  double y = 0;
  RECT bounds{0, 0, 0, 0};
  bool opaque = false;
  COLORREF background = 0;
  COLORREF text = 0;
  COLORREF highlight = 0;
  COLORREF highlight_text = 0;
  // Empty when no selection shows.
  size_t selection_start = 0;
  size_t selection_end = 0;
};

void PaintLine(cairo_t* cr, const LineLayout& line, const LinePaint& paint);
