#pragma once

// How GDI+'s drawing settings map onto Cairo's, shared by the Graphics and the brushes.
//
// Pixels: GDI+ by default puts a pixel's centre on its integer coordinate, so pixel (x, y)
// covers x - 0.5 to x + 0.5; with PixelOffsetModeHalf or HighQuality it covers x to x + 1, as in
// Cairo. The Graphics moves world coordinates by the offset before they reach Cairo, and a
// brush of pixels places its pixels' centres on integer world coordinates likewise.

#include <cairo.h>

#include "platform/gdiplus/affine.h"
#include "platform/gdiplus/gdiplus_enums.h"

namespace gdiplus_internal {

// What is added to a world coordinate to find it in Cairo's pixel grid: 0.5 or 0.
double PixelOffset(Gdiplus::PixelOffsetMode mode);
// Nearest for NearestNeighbor, bilinear for the plain modes, good and best for the high-quality
// ones.
cairo_filter_t CairoFilter(Gdiplus::InterpolationMode mode);
cairo_matrix_t CairoMatrix(const Affine& affine);

}  // namespace gdiplus_internal
