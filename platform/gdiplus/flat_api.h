#pragma once

// GDI+'s flat functions that the launcher calls, over the classes here: each handle is the
// object of that class, each call answers the status of the method it makes. A null handle or
// output pointer answers InvalidParameter; a creation that fails writes null. Pens measure their
// width in world units or pixels, which are the same here. UI thread only.

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"
// Complete, so that a line gradient passes where a brush is asked for.
#include "platform/gdiplus/linear_gradient_brush.h"

namespace Gdiplus {

class Graphics;
class Image;
class Matrix;
class Pen;

using GpStatus = Status;
using GpUnit = Unit;
using GpMatrixOrder = MatrixOrder;
using GpWrapMode = WrapMode;
using GpRectF = RectF;
using GpGraphics = Graphics;
using GpBrush = Brush;
using GpLineGradient = LinearGradientBrush;
using GpPen = Pen;
using GpMatrix = Matrix;
using GpImage = Image;

namespace DllExports {

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode smoothing_mode);
// The matrix is copied.
GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipDrawArc(GpGraphics* graphics,
                     GpPen* pen,
                     REAL x,
                     REAL y,
                     REAL width,
                     REAL height,
                     REAL start_angle,
                     REAL sweep_angle);
// At the image's own size.
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
// The brush is copied.
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect,
                                     ARGB color1,
                                     ARGB color2,
                                     LinearGradientMode mode,
                                     GpWrapMode wrap_mode,
                                     GpLineGradient** line_gradient);
GpStatus GdipSetLineBlend(GpLineGradient* brush,
                          const REAL* blend,
                          const REAL* positions,
                          INT count);
GpStatus GdipDeleteBrush(GpBrush* brush);

GpStatus GdipCreateMatrix(GpMatrix** matrix);
GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL offset_x, REAL offset_y, GpMatrixOrder order);
GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order);
GpStatus GdipDeleteMatrix(GpMatrix* matrix);

// Answers why a file gave no image (FileNotFound, UnknownImageFormat, ...) and writes null.
GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType rotate_flip_type);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipDisposeImage(GpImage* image);

}  // namespace DllExports
}  // namespace Gdiplus
