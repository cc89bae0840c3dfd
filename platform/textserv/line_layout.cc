/*
 * Lays out one line with Pango once, in the constructor, and answers measures, hits and boundaries
 * from that layout. Utf8Index converts between the wchar_t positions of the callers and the UTF-8
 * byte offsets Pango works with. Draw makes a second layout of the same text and style for its
 * target, so the measured layout stays as it was.
 */
#include "platform/textserv/line_layout.h"

#include <algorithm>
#include <cmath>

// After every Windows header: glib's TRUE and FALSE macros would break them.
#include <pango/pangocairo.h>

namespace {

// Without hinting and with unrounded glyph positions, a measure is the same on every surface
// and under every transform, so that hit testing matches what is drawn.
PangoContext* NewContext() {
  // The caller owns the new context and has to unref it.
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, false);
  return context;
}

PangoFontDescription* NewDescription(const TextStyle& style) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, style.family.c_str());
  // An absolute size is in device units, not points, so no screen resolution enters: 13 pixels
  // become 13 * 1024 Pango units.
  pango_font_description_set_absolute_size(description, style.pixel_size * PANGO_SCALE);
  pango_font_description_set_weight(description,
                                    style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description,
                                   style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

double Pixels(int pango_units) {
  return static_cast<double>(pango_units) / PANGO_SCALE;
}

}  // namespace

// index_ and style_ have to be set before NewLayout reads them; the member order in the class sees
// to that.
LineLayout::LineLayout(const std::wstring& text, const TextStyle& style)
    : index_(text), style_(style), context_(NewContext()) {
  layout_ = NewLayout(context_);
  PangoRectangle logical;
  // The logical rectangle, not the ink one: it counts spaces and has a line's height even for an
  // empty text.
  pango_layout_get_extents(layout_, nullptr, &logical);
  width_ = Pixels(logical.width);
  height_ = static_cast<int>(std::ceil(Pixels(logical.height)));
}

LineLayout::~LineLayout() {
  g_object_unref(layout_);
  g_object_unref(context_);
}

PangoLayout* LineLayout::NewLayout(PangoContext* context) const {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_single_paragraph_mode(layout, true);
  PangoFontDescription* description = NewDescription(style_);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  if (style_.underline) {
    PangoAttrList* attributes = pango_attr_list_new();
    // The list takes over the attribute, and the layout holds its own reference to the list, so
    // just the list is released here. A new attribute covers the whole text.
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  const std::string& utf8 = index_.utf8();
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

double LineLayout::CaretX(size_t position) const {
  PangoRectangle strong;
  // The strong cursor is where text of the line's base direction would go in; the weak one, which
  // differs where directions meet, is not asked for.
  pango_layout_get_cursor_pos(layout_, index_.ByteOf(position), &strong, nullptr);
  return Pixels(strong.x);
}

LineLayout::Hit LineLayout::HitTest(double x) const {
  int byte = 0;
  int trailing = 0;
  // Tests at half the line's height, so that the result depends on x alone. An x beyond either end
  // gives the nearest edge.
  pango_layout_xy_to_index(layout_, static_cast<int>(std::lround(x * PANGO_SCALE)),
                           height_ * PANGO_SCALE / 2, &byte, &trailing);
  size_t character = index_.CharOf(byte);
  // trailing is 0 on the leading half of a cluster, else the cluster's length in characters: a hit
  // on the far half of two characters at 3 puts the caret at 5.
  size_t caret = std::min(character + static_cast<size_t>(std::max(trailing, 0)), chars());
  // Past the end the index may equal chars(), which is a caret position but not a character.
  if (chars() > 0)
    character = std::min(character, chars() - 1);
  return Hit{caret, character};
}

std::vector<std::pair<double, double>> LineLayout::Ranges(size_t start, size_t end) const {
  std::vector<std::pair<double, double>> ranges;
  if (start >= end)
    return ranges;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  int* x_ranges = nullptr;
  int count = 0;
  // Pango allocates the array, count pairs of left and right edges, and the caller frees it.
  pango_layout_line_get_x_ranges(line, index_.ByteOf(start), index_.ByteOf(end), &x_ranges, &count);
  for (int at = 0; at < count; ++at)
    ranges.emplace_back(Pixels(x_ranges[2 * at]), Pixels(x_ranges[2 * at + 1]));
  g_free(x_ranges);
  return ranges;
}

// Pango keeps one entry more than there are characters, so position chars() has an answer too;
// anything beyond it is false.
bool LineLayout::IsCursorPosition(size_t position) const {
  int count = 0;
  const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout_, &count);
  return position < static_cast<size_t>(count) && attributes[position].is_cursor_position;
}

bool LineLayout::IsWordStart(size_t position) const {
  int count = 0;
  const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout_, &count);
  return position < static_cast<size_t>(count) && attributes[position].is_word_start;
}

bool LineLayout::IsWordEnd(size_t position) const {
  int count = 0;
  const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout_, &count);
  return position < static_cast<size_t>(count) && attributes[position].is_word_end;
}

// A layout of a context that follows cr, so that the glyphs are rendered for its surface and
// transform; the measures are those of the layout above.
void LineLayout::Draw(cairo_t* cr) const {
  PangoContext* context = NewContext();
  // Done before the layout is made, so that the layout starts out with the settings of cr's
  // surface and transform.
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = NewLayout(context);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  g_object_unref(context);
}
