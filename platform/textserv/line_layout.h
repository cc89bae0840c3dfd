#pragma once

// One line of text laid out by Pango in the engine's style: its size, the caret's x at each
// character, hit testing, selection ranges, cursor and word boundaries, and drawing. Positions
// are wchar_t indexes; x is in pixels from the line's left edge. UI thread only: Pango's font
// map is the thread's.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/textserv/text_style.h"
#include "platform/textserv/utf8_index.h"

// Declared here rather than included: glib's TRUE and FALSE macros would break the Windows names
// of anything included after them.
typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

class LineLayout {
 public:
  LineLayout(const std::wstring& text, const TextStyle& style);
  ~LineLayout();
  LineLayout(const LineLayout&) = delete;
  LineLayout& operator=(const LineLayout&) = delete;

  size_t chars() const { return index_.chars(); }
  double width() const { return width_; }
  // One line's height in whole pixels, also for an empty text.
  int height() const { return height_; }

  double CaretX(size_t position) const;
  struct Hit {
    // The caret position nearest x.
    size_t caret;
    // The character under x (the last one past the end; 0 for an empty text).
    size_t character;
  };
  Hit HitTest(double x) const;
  // The x ranges (left, right) that the characters [start, end) cover; several with mixed
  // directions.
  std::vector<std::pair<double, double>> Ranges(size_t start, size_t end) const;

  // Boundaries, for positions 0 to chars().
  bool IsCursorPosition(size_t position) const;
  bool IsWordStart(size_t position) const;
  bool IsWordEnd(size_t position) const;

  // Draws the line with its top left at cr's origin, in cr's current source.
  void Draw(cairo_t* cr) const;

 private:
  PangoLayout* NewLayout(PangoContext* context) const;

  Utf8Index index_;
  TextStyle style_;
  PangoContext* context_ = nullptr;
  PangoLayout* layout_ = nullptr;
  double width_ = 0;
  int height_ = 0;
};
