#pragma once

// An affine map in GDI+'s row-vector form, in doubles: x' = m11 x + m21 y + dx and
// y' = m12 x + m22 y + dy. Matrix keeps one; the drawing classes compose them. A plain value.

namespace gdiplus_internal {

struct Affine {
  double m11 = 1;
  double m12 = 0;
  double m21 = 0;
  double m22 = 1;
  double dx = 0;
  double dy = 0;

  static Affine Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  // Clockwise on a screen (y down) for positive degrees.
  static Affine Rotation(double degrees);

  double Determinant() const { return m11 * m22 - m12 * m21; }
  bool IsFinite() const;
  bool IsIdentity() const;
  // Only a shift: what the exact integer drawing needs.
  bool IsTranslation() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1; }
  // Keeps axis-aligned rectangles axis-aligned.
  bool IsAxisAligned() const { return m12 == 0 && m21 == 0; }
  bool IsInvertible() const;
  // Only for an invertible map.
  Affine Inverse() const;

  void Apply(double x, double y, double* out_x, double* out_y) const {
    *out_x = m11 * x + m21 * y + dx;
    *out_y = m12 * x + m22 * y + dy;
  }
  // Lengths grow by at most this.
  double LargestScale() const;
};

// first, then second.
Affine Then(const Affine& first, const Affine& second);

}  // namespace gdiplus_internal
