#pragma once

// A transform over a GDI+ matrix; every operation is prepended. UI thread only.

#include <memory>

#include "platform/gdiplus/matrix.h"
#include "ui/render/render_interfaces.h"

namespace ui {

class Matrix_Gdiplus : public IMatrix {
 public:
  Matrix_Gdiplus();

  void Translate(int offset_x, int offset_y) override;
  void Scale(int scale_x, int scale_y) override;
  void Rotate(float angle) override;
  void RotateAt(float angle, const POINT& center) override;

  Gdiplus::Matrix* GetMatrix() const { return matrix_.get(); }
  Gdiplus::Status last_status() const { return last_status_; }

 private:
  void Keep(Gdiplus::Status status);

  std::unique_ptr<Gdiplus::Matrix> matrix_;
  Gdiplus::Status last_status_ = Gdiplus::Ok;
};

}  // namespace ui
