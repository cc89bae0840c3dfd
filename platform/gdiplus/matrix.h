#pragma once

// GDI+'s 3 x 2 transformation matrix. Operations combine with the matrix before it (prepend, the
// default) or after it (append); a failure leaves the matrix as it was and is kept as its last
// status. Owned by its creator; UI thread only, like every GDI+ object.

#include "platform/gdiplus/affine.h"
#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Matrix {
 public:
  Matrix() = default;
  Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;

  Matrix* Clone() const;
  // Six elements: m11, m12, m21, m22, dx, dy.
  Status GetElements(REAL* elements) const;
  Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
  REAL OffsetX() const { return static_cast<REAL>(affine_.dx); }
  REAL OffsetY() const { return static_cast<REAL>(affine_.dy); }

  Status Reset();
  Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
  Status Translate(REAL offset_x, REAL offset_y, MatrixOrder order = MatrixOrderPrepend);
  Status Scale(REAL scale_x, REAL scale_y, MatrixOrder order = MatrixOrderPrepend);
  // Degrees, clockwise on a screen.
  Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
  Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
  Status Invert();

  Status TransformPoints(PointF* points, INT count = 1) const;
  // Rounded to the nearest integer.
  Status TransformPoints(Point* points, INT count = 1) const;

  BOOL IsInvertible() const { return affine_.IsInvertible(); }
  BOOL IsIdentity() const { return affine_.IsIdentity(); }
  // GDI+'s habit: answers the last failure and forgets it.
  Status GetLastStatus() const;

  // For the other drawing classes.
  const gdiplus_internal::Affine& affine() const { return affine_; }

 private:
  void RoundedImage(const Point& point, double* x, double* y) const;
  Status SetStatus(Status status) const;
  // The result of an operation, or a failure when it does not stay finite.
  Status Combine(const gdiplus_internal::Affine& operation, MatrixOrder order);

  gdiplus_internal::Affine affine_;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
