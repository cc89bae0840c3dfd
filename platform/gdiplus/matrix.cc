/*
 * Builds up an affine transformation step by step and applies it to points. Multiplying,
 * translating, scaling and rotating each prepare an operand and hand it to Combine, which picks
 * the order and stores the result only if it fits. Failures are noted by SetStatus and stay until
 * GetLastStatus collects them, even when later calls succeed.
 */
#include "platform/gdiplus/matrix.h"

#include <cmath>
#include <limits>
#include <new>

#include "platform/gdiplus/argument_checks.h"

namespace Gdiplus {
namespace {

using gdiplus_internal::Affine;
using gdiplus_internal::AllFinite;

bool IsOrder(MatrixOrder order) {
  return order == MatrixOrderPrepend || order == MatrixOrderAppend;
}

// A double outside this range must not be cast to INT, as the result would be undefined. NaN fails
// both comparisons and is refused too.
bool FitsInt(double value) {
  return value >= std::numeric_limits<INT>::min() && value <= std::numeric_limits<INT>::max();
}

// The elements are read back as REALs, so each must stay within a REAL's range.
bool FitsReal(const Affine& affine) {
  for (double value : {affine.m11, affine.m12, affine.m21, affine.m22, affine.dx, affine.dy}) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with infinity.
    if (!(std::fabs(value) <= std::numeric_limits<REAL>::max()))
      return false;
  }
  return true;
}

}  // namespace

// When an element is not finite, the matrix keeps the value Reset gives and the failure waits in
// GetLastStatus.
Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  SetElements(m11, m12, m21, m22, dx, dy);
}

Matrix* Matrix::Clone() const {
  auto* clone = new (std::nothrow) Matrix;
  if (!clone) {
    SetStatus(OutOfMemory);
    return nullptr;
  }
  clone->affine_ = affine_;
  return clone;
}

Status Matrix::GetElements(REAL* elements) const {
  if (!elements)
    return SetStatus(InvalidParameter);
  const double values[] = {affine_.m11, affine_.m12, affine_.m21,
                           affine_.m22, affine_.dx,  affine_.dy};
  for (int at = 0; at < 6; ++at)
    elements[at] = static_cast<REAL>(values[at]);
  return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  if (!AllFinite({m11, m12, m21, m22, dx, dy}))
    return SetStatus(InvalidParameter);
  affine_ = Affine{m11, m12, m21, m22, dx, dy};
  return Ok;
}

Status Matrix::Reset() {
  affine_ = Affine{};
  return Ok;
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order) {
  if (!matrix)
    return SetStatus(InvalidParameter);
  return Combine(matrix->affine_, order);
}

Status Matrix::Translate(REAL offset_x, REAL offset_y, MatrixOrder order) {
  if (!AllFinite({offset_x, offset_y}))
    return SetStatus(InvalidParameter);
  return Combine(Affine::Translation(offset_x, offset_y), order);
}

Status Matrix::Scale(REAL scale_x, REAL scale_y, MatrixOrder order) {
  if (!AllFinite({scale_x, scale_y}))
    return SetStatus(InvalidParameter);
  return Combine(Affine::Scaling(scale_x, scale_y), order);
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
  if (!AllFinite({angle}))
    return SetStatus(InvalidParameter);
  return Combine(Affine::Rotation(angle), order);
}

// The centre is moved to the origin, the turn made there, and the centre moved back. With 90
// degrees about (10,0), the point (11,0) goes to (1,0), then (0,1), then (10,1). The three steps
// are joined first, so that the order applies to them as one operation.
Status Matrix::RotateAt(REAL angle, const PointF& center, MatrixOrder order) {
  if (!AllFinite({angle, center.X, center.Y}))
    return SetStatus(InvalidParameter);
  Affine about_center =
      Then(Then(Affine::Translation(-center.X, -center.Y), Affine::Rotation(angle)),
           Affine::Translation(center.X, center.Y));
  return Combine(about_center, order);
}

// A matrix that can be inverted may still have an inverse too large for REALs, which is reported
// as ValueOverflow rather than InvalidParameter.
Status Matrix::Invert() {
  if (!affine_.IsInvertible())
    return SetStatus(InvalidParameter);
  Affine inverse = affine_.Inverse();
  if (!FitsReal(inverse))
    return SetStatus(ValueOverflow);
  affine_ = inverse;
  return Ok;
}

Status Matrix::TransformPoints(PointF* points, INT count) const {
  if (!points || count <= 0)
    return SetStatus(InvalidParameter);
  for (INT at = 0; at < count; ++at) {
    double x = 0;
    double y = 0;
    // The results wait in locals because each new coordinate depends on both old ones.
    affine_.Apply(points[at].X, points[at].Y, &x, &y);
    points[at] = PointF(static_cast<REAL>(x), static_cast<REAL>(y));
  }
  return Ok;
}

Status Matrix::TransformPoints(Point* points, INT count) const {
  if (!points || count <= 0)
    return SetStatus(InvalidParameter);
  // Every point is checked before any is written, so a failure leaves them all as they were.
  for (INT at = 0; at < count; ++at) {
    double x = 0;
    double y = 0;
    RoundedImage(points[at], &x, &y);
    if (!FitsInt(x) || !FitsInt(y))
      return SetStatus(ValueOverflow);
  }
  // The first pass wrote nothing, so this one computes the same values again and needs neither a
  // second check nor a buffer.
  for (INT at = 0; at < count; ++at) {
    double x = 0;
    double y = 0;
    RoundedImage(points[at], &x, &y);
    points[at] = Point(static_cast<INT>(x), static_cast<INT>(y));
  }
  return Ok;
}

// Halves go up: 2.5 becomes 3 and -2.5 becomes -2. The results stay doubles so that the caller can
// test their range before casting.
void Matrix::RoundedImage(const Point& point, double* x, double* y) const {
  affine_.Apply(point.X, point.Y, x, y);
  *x = std::floor(*x + 0.5);
  *y = std::floor(*y + 0.5);
}

Status Matrix::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

Status Matrix::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

Status Matrix::Combine(const Affine& operation, MatrixOrder order) {
  if (!IsOrder(order))
    return SetStatus(InvalidParameter);
  // Then applies its first argument first. On a matrix that doubles, Translate(10, 0) takes x = 1
  // to 22 when prepended and to 12 when appended. The result is complete before affine_ changes,
  // so a matrix may be multiplied by itself.
  Affine result = order == MatrixOrderPrepend ? Then(operation, affine_) : Then(affine_, operation);
  if (!FitsReal(result))
    return SetStatus(ValueOverflow);
  affine_ = result;
  return Ok;
}

}  // namespace Gdiplus
