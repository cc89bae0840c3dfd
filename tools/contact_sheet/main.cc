// contact_sheet OUTPUT.png PICTURE.png...: every picture on one sheet, scaled to a grid, each
// with its file name below it, so that a run of scripts/screenshots.sh can be seen at once.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/contact_sheet/sheet_layout.h"

namespace {

// Loads every input picture, has LayOutSheet compute the grid from their sizes, then paints each
// picture and its caption on one surface and writes that as a PNG. The pictures, their sizes and
// the layout's cells share one index, and the matching file name is argv[index + 2]. Nothing is
// drawn until all the pictures have loaded, so one unreadable input ends the run without an output
// file.
constexpr double kSheetGrey = 0.16;
constexpr double kCaptionGrey = 0.88;

std::string BaseName(const std::string& path) {
  // "out/main.png" gives "main.png"; a name without a slash is kept whole.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void DrawCaption(cairo_t* cr, const std::string& text, double x, double y) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans 11");
  pango_layout_set_font_description(layout, font);
  // Pango measures in its own units, hence the factor. Ellipsizing needs this width, and cutting
  // the middle keeps the start of the name and its extension.
  pango_layout_set_width(layout, kCellWidth * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
  pango_layout_set_text(layout, text.c_str(), -1);
  cairo_set_source_rgb(cr, kCaptionGrey, kCaptionGrey, kCaptionGrey);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

void DrawPicture(cairo_t* cr, cairo_surface_t* picture, const SheetCell& cell) {
  cairo_save(cr);
  // Translating before scaling keeps the cell's position in sheet pixels. The save and restore
  // around it keep the scale away from the caption.
  cairo_translate(cr, cell.x, cell.y);
  cairo_scale(cr, cell.scale, cell.scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  // The filter belongs to the current source pattern, so it must be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void FreePictures(std::vector<cairo_surface_t*>& pictures) {
  for (cairo_surface_t* picture : pictures)
    cairo_surface_destroy(picture);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: contact_sheet OUTPUT.png PICTURE.png...\n");
    return 2;
  }
  std::vector<cairo_surface_t*> pictures;
  std::vector<PictureSize> sizes;
  for (int i = 2; i < argc; ++i) {
    cairo_surface_t* picture = cairo_image_surface_create_from_png(argv[i]);
    // Cairo returns a surface object even when loading fails, so the status tells the outcome and
    // the failed surface is destroyed too.
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
      fprintf(stderr, "contact_sheet: cannot read %s\n", argv[i]);
      cairo_surface_destroy(picture);
      FreePictures(pictures);
      return 1;
    }
    pictures.push_back(picture);
    sizes.push_back(
        {cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)});
  }
  SheetLayout layout = LayOutSheet(sizes);
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, kSheetGrey, kSheetGrey, kSheetGrey);
  cairo_paint(cr);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const SheetCell& cell = layout.cells[i];
    DrawPicture(cr, pictures[i], cell);
    // The caption starts at the column's left edge, not at cell.x, which is shifted inwards for a
    // narrow picture.
    DrawCaption(cr, BaseName(argv[i + 2]),
                kSheetMargin + static_cast<double>(i % kSheetColumns) * (kCellWidth + kSheetMargin),
                cell.caption_y);
  }
  cairo_destroy(cr);
  bool written = cairo_surface_write_to_png(sheet, argv[1]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  FreePictures(pictures);
  if (!written) {
    fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  printf("%s: %d pictures, %dx%d\n", argv[1], argc - 2, layout.width, layout.height);
  return 0;
}
