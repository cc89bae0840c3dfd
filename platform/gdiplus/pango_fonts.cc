/*
 * Turns a FontFace into the Pango objects text is laid out with, and measures its line spacing
 * from them. NewTextContext and NewFontDescription each hand a new object to the caller, who must
 * release it. LineSpacing builds both for itself, without a cairo_t, and releases them before it
 * returns. Sizes are multiplied by PANGO_SCALE on the way into Pango and divided by it on the way
 * out.
 */
#include "platform/gdiplus/pango_fonts.h"

#include "platform/gdiplus/font.h"
#include "platform/win32/native_path.h"

// After every Windows header: glib's TRUE and FALSE macros would break them.
#include <pango/pangocairo.h>

namespace gdiplus_text {

namespace {

void SetFontOptions(PangoContext* context, bool anti_alias) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options,
                                   anti_alias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  // Pango keeps its own copy, so the options can be destroyed straight after.
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

}  // namespace

PangoContext* NewTextContext(cairo_t* cr, bool anti_alias) {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  SetFontOptions(context, anti_alias);
  pango_context_set_round_glyph_positions(context, false);
  // The font options set above take precedence over those of cr's target.
  if (cr)
    pango_cairo_update_context(cr, context);
  return context;
}

PangoFontDescription* NewFontDescription(const FontFace& face) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, Utf8FromWide(face.family).c_str());
  // An absolute size bypasses the resolution that point sizes are scaled by: 12 pixels become 12 *
  // 1024 = 12288.
  pango_font_description_set_absolute_size(description, face.pixel_size * PANGO_SCALE);
  bool bold = face.style & Gdiplus::FontStyleBold;
  pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  bool italic = face.style & Gdiplus::FontStyleItalic;
  pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

Gdiplus::REAL LineSpacing(const FontFace& face) {
  PangoContext* context = NewTextContext(nullptr, true);
  PangoFontDescription* description = NewFontDescription(face);
  PangoFont* font = pango_context_load_font(context, description);
  Gdiplus::REAL spacing = 0;
  if (font) {
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    int height = pango_font_metrics_get_height(metrics);
    // Some fonts give no line height; ascent plus descent then stands in for it.
    if (height <= 0)
      height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
    spacing = static_cast<Gdiplus::REAL>(height) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    g_object_unref(font);
  }
  pango_font_description_free(description);
  g_object_unref(context);
  return spacing;
}

}  // namespace gdiplus_text
