/*
 * Forwards integer offsets and scales, and float rotations, to one owned GDI+ matrix. Each call's
 * status goes through Keep, so a failure stays readable in last_status_ after later calls succeed.
 */
#include "ui/render/matrix_gdiplus.h"

namespace ui {

Matrix_Gdiplus::Matrix_Gdiplus() : matrix_(std::make_unique<Gdiplus::Matrix>()) {}

void Matrix_Gdiplus::Keep(Gdiplus::Status status) {
  if (status != Gdiplus::Ok)
    last_status_ = status;
}

void Matrix_Gdiplus::Translate(int offset_x, int offset_y) {
  Keep(matrix_->Translate(static_cast<Gdiplus::REAL>(offset_x),
                          static_cast<Gdiplus::REAL>(offset_y), Gdiplus::MatrixOrderPrepend));
}

void Matrix_Gdiplus::Scale(int scale_x, int scale_y) {
  Keep(matrix_->Scale(static_cast<Gdiplus::REAL>(scale_x), static_cast<Gdiplus::REAL>(scale_y),
                      Gdiplus::MatrixOrderPrepend));
}

void Matrix_Gdiplus::Rotate(float angle) {
  Keep(matrix_->Rotate(angle, Gdiplus::MatrixOrderPrepend));
}

void Matrix_Gdiplus::RotateAt(float angle, const POINT& center) {
  auto x = static_cast<Gdiplus::REAL>(center.x);
  auto y = static_cast<Gdiplus::REAL>(center.y);
  // Because each step is prepended, the last one acts first on a point: it moves by (-x, -y),
  // turns about the origin and moves back, so the center stays put.
  Keep(matrix_->Translate(x, y, Gdiplus::MatrixOrderPrepend));
  Keep(matrix_->Rotate(angle, Gdiplus::MatrixOrderPrepend));
  Keep(matrix_->Translate(-x, -y, Gdiplus::MatrixOrderPrepend));
}

}  // namespace ui
