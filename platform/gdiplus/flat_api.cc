/*
 * Offers the drawing classes as flat functions that answer a status. Pointers are checked first,
 * then the call is forwarded to a method or a new object is built. A creating function gives the
 * object to the caller, who ends it with the matching delete or dispose function. When creation
 * fails, a non-null output pointer is left holding null, so there is nothing to free.
 */
#include "platform/gdiplus/flat_api.h"

#include <memory>
#include <new>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/linear_gradient_brush.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace Gdiplus {
namespace DllExports {
namespace {

// Pages are never scaled here, so world units and pixels are one.
bool IsPenUnit(GpUnit unit) {
  // Both pen functions refuse other units instead of treating their widths as pixels.
  return unit == UnitWorld || unit == UnitPixel;
}

// Hands out a new object when it was made whole; otherwise answers why not.
template <typename Object>
GpStatus HandOut(Object* made, Object** out) {
  // Ownership is taken at once, so an early return deletes an object that was not made whole.
  std::unique_ptr<Object> object(made);
  if (!object)
    return OutOfMemory;
  GpStatus status = object->GetLastStatus();
  if (status != Ok)
    return status;
  *out = object.release();
  return Ok;
}

}  // namespace

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!graphics)
    return InvalidParameter;
  *graphics = nullptr;
  // A null DC answers OutOfMemory, not InvalidParameter, so this status does not always mean that
  // memory ran out.
  if (!hdc)
    return OutOfMemory;
  return HandOut(Graphics::FromHDC(hdc), graphics);
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics)
    return InvalidParameter;
  // The caller's pointer is not cleared and must not be used again.
  delete graphics;
  return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode smoothing_mode) {
  if (!graphics)
    return InvalidParameter;
  return graphics->SetSmoothingMode(smoothing_mode);
}

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  if (!graphics || !matrix)
    return InvalidParameter;
  return graphics->SetTransform(matrix);
}

GpStatus GdipDrawArc(GpGraphics* graphics,
                     GpPen* pen,
                     REAL x,
                     REAL y,
                     REAL width,
                     REAL height,
                     REAL start_angle,
                     REAL sweep_angle) {
  if (!graphics || !pen)
    return InvalidParameter;
  return graphics->DrawArc(pen, x, y, width, height, start_angle, sweep_angle);
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  if (!graphics || !image)
    return InvalidParameter;
  return graphics->DrawImage(image, x, y);
}

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  if (!pen)
    return InvalidParameter;
  *pen = nullptr;
  // The unit is only checked, not passed on to Pen, since world and pixel widths are the same.
  if (!IsPenUnit(unit))
    return InvalidParameter;
  // The width is not checked here; a failure the Pen records comes back through HandOut.
  return HandOut(new (std::nothrow) Pen(Color(color), width), pen);
}

GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen) {
  if (!pen)
    return InvalidParameter;
  *pen = nullptr;
  if (!brush || !IsPenUnit(unit))
    return InvalidParameter;
  return HandOut(new (std::nothrow) Pen(brush, width), pen);
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (!pen)
    return InvalidParameter;
  delete pen;
  return Ok;
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect,
                                     ARGB color1,
                                     ARGB color2,
                                     LinearGradientMode mode,
                                     GpWrapMode wrap_mode,
                                     GpLineGradient** line_gradient) {
  if (!line_gradient)
    return InvalidParameter;
  *line_gradient = nullptr;
  if (!rect)
    return InvalidParameter;
  // HandOut does not fit here, because the wrap mode must also be accepted before the brush is
  // released. Until then the unique_ptr deletes it on failure.
  std::unique_ptr<LinearGradientBrush> brush(
      new (std::nothrow) LinearGradientBrush(*rect, Color(color1), Color(color2), mode));
  if (!brush)
    return OutOfMemory;
  // Reading a brush's status also clears it, so it is read once and kept in a local.
  GpStatus status = brush->GetLastStatus();
  // The wrap mode is set only on a brush that was made whole, so a constructor failure is not
  // overwritten.
  if (status == Ok)
    status = brush->SetWrapMode(wrap_mode);
  if (status != Ok)
    return status;
  *line_gradient = brush.release();
  return Ok;
}

GpStatus GdipSetLineBlend(GpLineGradient* brush,
                          const REAL* blend,
                          const REAL* positions,
                          INT count) {
  if (!brush)
    return InvalidParameter;
  // The arrays and the count are passed on unchecked, and SetBlend's status is the answer.
  return brush->SetBlend(blend, positions, count);
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (!brush)
    return InvalidParameter;
  // Brush has a virtual destructor, so this also deletes a gradient from
  // GdipCreateLineBrushFromRect correctly.
  delete brush;
  return Ok;
}

GpStatus GdipCreateMatrix(GpMatrix** matrix) {
  if (!matrix)
    return InvalidParameter;
  *matrix = new (std::nothrow) Matrix;
  // Only the allocation is tested; the matrix's own status is not asked. A failed allocation has
  // already stored null in the output.
  return *matrix ? Ok : OutOfMemory;
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL offset_x, REAL offset_y, GpMatrixOrder order) {
  if (!matrix)
    return InvalidParameter;
  return matrix->Translate(offset_x, offset_y, order);
}

GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order) {
  if (!matrix)
    return InvalidParameter;
  return matrix->Rotate(angle, order);
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) {
  if (!matrix)
    return InvalidParameter;
  delete matrix;
  return Ok;
}

GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) {
  if (!image)
    return InvalidParameter;
  *image = nullptr;
  if (!filename)
    return InvalidParameter;
  // HandOut deletes an image that failed to load, so the caller gets the reason as a status and
  // has nothing to dispose of.
  return HandOut(Image::FromFile(filename), image);
}

GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType rotate_flip_type) {
  if (!image)
    return InvalidParameter;
  return image->RotateFlip(rotate_flip_type);
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  // An image without an active frame answers a failure instead of a width, and the output keeps
  // its old value.
  if (!image || !width || !image->ActiveFrame())
    return InvalidParameter;
  *width = image->GetWidth();
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  // The same frame test as for the width, so an image without a frame fails both questions alike.
  if (!image || !height || !image->ActiveFrame())
    return InvalidParameter;
  *height = image->GetHeight();
  return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (!image)
    return InvalidParameter;
  // Ends the ownership that GdipLoadImageFromFile gave; other copies of the pointer dangle from
  // here on.
  delete image;
  return Ok;
}

}  // namespace DllExports
}  // namespace Gdiplus
