/*
 * Keeps colour matrices in three optional slots and answers which one applies to a bitmap.
 * MatrixFor turns an adjust type into a slot for both setting and clearing, and BitmapColorMatrix
 * makes its choice afresh at each call. Failures go through SetStatus, which holds the latest one
 * until GetLastStatus reads it.
 */
#include "platform/gdiplus/image_attributes.h"

#include <cmath>
#include <new>

namespace Gdiplus {
namespace {

bool IsFinite(const ColorMatrix& matrix) {
  for (const auto& row : matrix.m) {
    for (REAL value : row) {
      if (!std::isfinite(value))
        return false;
    }
  }
  return true;
}

}  // namespace

// The copy starts with status Ok, since the last failure is not carried over.
ImageAttributes* ImageAttributes::Clone() const {
  auto* clone = new (std::nothrow) ImageAttributes;
  if (!clone) {
    SetStatus(OutOfMemory);
    return nullptr;
  }
  clone->default_matrix_ = default_matrix_;
  clone->bitmap_matrix_ = bitmap_matrix_;
  clone->unused_matrix_ = unused_matrix_;
  return clone;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* color_matrix,
                                       ColorMatrixFlags mode,
                                       ColorAdjustType type) {
  std::optional<ColorMatrix>* slot = MatrixFor(type);
  // The null test must come first, because IsFinite reads through the pointer. A refused call
  // leaves the slot as it was.
  if (!color_matrix || !slot || !IsFinite(*color_matrix))
    return SetStatus(InvalidParameter);
  if (mode != ColorMatrixFlagsDefault)
    return SetStatus(mode == ColorMatrixFlagsSkipGrays || mode == ColorMatrixFlagsAltGray
                         ? NotImplemented
                         : InvalidParameter);
  *slot = *color_matrix;
  return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType type) {
  std::optional<ColorMatrix>* slot = MatrixFor(type);
  if (!slot)
    return SetStatus(InvalidParameter);
  slot->reset();
  return Ok;
}

Status ImageAttributes::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

// The pointer leads into this object, so it must not be used after the matrix is cleared or the
// object is deleted.
const ColorMatrix* ImageAttributes::BitmapColorMatrix() const {
  if (bitmap_matrix_)
    return &*bitmap_matrix_;
  return default_matrix_ ? &*default_matrix_ : nullptr;
}

Status ImageAttributes::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

std::optional<ColorMatrix>* ImageAttributes::MatrixFor(ColorAdjustType type) {
  switch (type) {
    case ColorAdjustTypeDefault:
      return &default_matrix_;
    case ColorAdjustTypeBitmap:
      return &bitmap_matrix_;
    // These three types share one slot: clearing the matrix for pens also clears the one set for
    // text.
    case ColorAdjustTypeBrush:
    case ColorAdjustTypePen:
    case ColorAdjustTypeText:
      return &unused_matrix_;
    default:
      return nullptr;
  }
}

}  // namespace Gdiplus
