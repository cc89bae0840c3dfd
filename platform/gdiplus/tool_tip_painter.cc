/*
 * Renders tool tip text into a block of 32-bit pixels in two passes. The first lays the text out
 * on a one-pixel surface just to learn its size; the second paints it on a surface of that size
 * plus border and padding. Both get their layout from the same helper with the same text and
 * width, so the lines break alike.
 */
#include "platform/gdiplus/tool_tip_painter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "platform/win32/native_path.h"

namespace {

constexpr int kBorder = 1;
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
// The largest tip; a longer text is cut rather than making a picture the display refuses.
constexpr int kMaxExtent = 4096;

// The caller owns the returned layout and releases it with g_object_unref.
PangoLayout* NewLayout(cairo_t* cr, const std::wstring& text, int max_width) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  std::string utf8 = Utf8FromWide(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  // A max_width of 200 leaves 200 - 2 * (1 + 4) = 190 pixels for text; zero or less means no limit
  // but kMaxExtent. From 1 to 10 nothing would be left, so the next line holds the width at one
  // pixel.
  int text_width = max_width > 0 ? max_width - 2 * (kBorder + kPaddingX) : kMaxExtent;
  pango_layout_set_width(layout, std::max(text_width, 1) * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  return layout;
}

void Draw(cairo_t* cr, PangoLayout* layout, int width, int height) {
  // The border colour covers everything first; the inset rectangle then leaves one pixel of it
  // showing on each side.
  cairo_set_source_rgb(cr, 0x76 / 255.0, 0x76 / 255.0, 0x76 / 255.0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1.0, 1.0, 0xE1 / 255.0);
  cairo_rectangle(cr, kBorder, kBorder, width - 2 * kBorder, height - 2 * kBorder);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, kBorder + kPaddingX, kBorder + kPaddingY);
  pango_cairo_show_layout(cr, layout);
}

}  // namespace

ToolTipPicture PaintToolTip(const std::wstring& text, int max_width) {
  cairo_surface_t* measure_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* measure = cairo_create(measure_surface);
  PangoLayout* layout = NewLayout(measure, text, max_width);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  g_object_unref(layout);
  cairo_destroy(measure);
  cairo_surface_destroy(measure_surface);

  ToolTipPicture picture;
  // Text of 100 by 15 pixels gives a picture of 110 by 21.
  picture.width = std::min(logical.width + 2 * (kBorder + kPaddingX), kMaxExtent);
  picture.height = std::min(logical.height + 2 * (kBorder + kPaddingY), kMaxExtent);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  cairo_t* cr = cairo_create(surface);
  layout = NewLayout(cr, text, max_width);
  Draw(cr, layout, picture.width, picture.height);
  g_object_unref(layout);
  cairo_destroy(cr);
  // Cairo must finish pending drawing before its pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    // The stride counts bytes and may include padding, so rows are copied singly into the packed
    // picture.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    std::copy(row, row + picture.width,
              picture.pixels.begin() + static_cast<size_t>(y) * picture.width);
  }
  cairo_surface_destroy(surface);
  return picture;
}
