/*
 * Builds, tests, inverts and composes affine maps as plain arithmetic on six doubles. No step
 * refuses a bad map, so a singular or non-finite one flows through into the result. Callers
 * therefore ask IsInvertible before Inverse.
 */
#include "platform/gdiplus/affine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gdiplus_internal {

Affine Affine::Rotation(double degrees) {
  double radians = degrees * std::numbers::pi / 180;
  double cosine = std::cos(radians);
  double sine = std::sin(radians);
  // Quarter turns are exact, so that turned pictures keep whole pixels.
  double turns = degrees / 90;
  // std::cos of a quarter turn leaves about 6e-17 instead of 0. For 90 degrees turns is 1 and the
  // pair becomes 0 and 1; 45 degrees gives 0.5 and stays unrounded.
  if (turns == std::round(turns)) {
    cosine = std::round(cosine);
    sine = std::round(sine);
  }
  return {cosine, sine, -sine, cosine, 0, 0};
}

bool Affine::IsFinite() const {
  return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
         std::isfinite(dx) && std::isfinite(dy);
}

bool Affine::IsIdentity() const {
  return IsTranslation() && dx == 0 && dy == 0;
}

bool Affine::IsInvertible() const {
  double determinant = Determinant();
  // A determinant of 1e-310 is not zero, yet its reciprocal overflows to infinity, so it is
  // refused too.
  return IsFinite() && determinant != 0 && std::isfinite(1 / determinant);
}

Affine Affine::Inverse() const {
  double determinant = Determinant();
  Affine inverse;
  inverse.m11 = m22 / determinant;
  inverse.m12 = -m12 / determinant;
  inverse.m21 = -m21 / determinant;
  inverse.m22 = m11 / determinant;
  // The shift is undone through the inverted linear part: scaling by 2 with dx 10 gives -20 / 4 =
  // -5.
  inverse.dx = (m21 * dy - m22 * dx) / determinant;
  inverse.dy = (m12 * dx - m11 * dy) / determinant;
  return inverse;
}

double Affine::LargestScale() const {
  return std::max(std::hypot(m11, m12), std::hypot(m21, m22));
}

Affine Then(const Affine& first, const Affine& second) {
  Affine result;
  result.m11 = first.m11 * second.m11 + first.m12 * second.m21;
  result.m12 = first.m11 * second.m12 + first.m12 * second.m22;
  result.m21 = first.m21 * second.m11 + first.m22 * second.m21;
  result.m22 = first.m21 * second.m12 + first.m22 * second.m22;
  // The first shift passes through the second map: 3 then scaling by 2 gives 6.
  result.dx = first.dx * second.m11 + first.dy * second.m21 + second.dx;
  result.dy = first.dx * second.m12 + first.dy * second.m22 + second.dy;
  return result;
}

}  // namespace gdiplus_internal
