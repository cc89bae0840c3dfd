/*
 * Turns GDI+ drawing settings and affine maps into the values Cairo takes, keeping no state.
 */
#include "platform/gdiplus/cairo_mapping.h"

namespace gdiplus_internal {

double PixelOffset(Gdiplus::PixelOffsetMode mode) {
  bool half = mode == Gdiplus::PixelOffsetModeHalf || mode == Gdiplus::PixelOffsetModeHighQuality;
  // With 0.5 added, the pixel centred on world 3 covers 3 to 4 in Cairo's grid.
  return half ? 0 : 0.5;
}

cairo_filter_t CairoFilter(Gdiplus::InterpolationMode mode) {
  switch (mode) {
    case Gdiplus::InterpolationModeNearestNeighbor:
      return CAIRO_FILTER_NEAREST;
    case Gdiplus::InterpolationModeHighQualityBilinear:
      return CAIRO_FILTER_GOOD;
    case Gdiplus::InterpolationModeHighQuality:
    case Gdiplus::InterpolationModeBicubic:
    case Gdiplus::InterpolationModeHighQualityBicubic:
      return CAIRO_FILTER_BEST;
    // InterpolationModeDefault and values not listed above end here.
    default:
      return CAIRO_FILTER_BILINEAR;
  }
}

cairo_matrix_t CairoMatrix(const Affine& affine) {
  cairo_matrix_t matrix;
  // Cairo takes xx, yx, xy, yy, so the coefficients pass in order without transposing.
  cairo_matrix_init(&matrix, affine.m11, affine.m12, affine.m21, affine.m22, affine.dx, affine.dy);
  return matrix;
}

}  // namespace gdiplus_internal
