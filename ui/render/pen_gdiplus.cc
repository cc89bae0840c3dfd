/*
 * Keeps a GDI+ pen and the colour held by the IPen base in step, converting the interface's plain
 * integers to GDI+ types on the way in and back on the way out. Setters record failures through
 * Keep; getters ask the GDI+ pen directly and leave last_status_ alone.
 */
#include "ui/render/pen_gdiplus.h"

namespace ui {

Pen_GdiPlus::Pen_GdiPlus(DWORD color, int width)
    : IPen(color),
      pen_(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(color),
                                          static_cast<Gdiplus::REAL>(width))) {
  // A constructor returns no status, so a failed creation is picked up from the pen here.
  Keep(pen_->GetLastStatus());
}

Pen_GdiPlus::Pen_GdiPlus(DWORD color, std::unique_ptr<Gdiplus::Pen> pen)
    : IPen(color), pen_(std::move(pen)) {}

void Pen_GdiPlus::Keep(Gdiplus::Status status) {
  if (status != Gdiplus::Ok)
    last_status_ = status;
}

IPen* Pen_GdiPlus::Clone() {
  // color_ is passed along because the GDI+ clone carries width, caps and dashes but can't fill
  // the base's copy. The caller owns the result.
  return new Pen_GdiPlus(color_, std::unique_ptr<Gdiplus::Pen>(pen_->Clone()));
}

void Pen_GdiPlus::SetWidth(int width) {
  Keep(pen_->SetWidth(static_cast<Gdiplus::REAL>(width)));
}

int Pen_GdiPlus::GetWidth() {
  return static_cast<int>(pen_->GetWidth());
}

void Pen_GdiPlus::SetColor(DWORD color) {
  // Stored before the GDI+ call, so color_ changes even if that call fails.
  color_ = color;
  Keep(pen_->SetColor(Gdiplus::Color(color)));
}

void Pen_GdiPlus::SetStartCap(int cap) {
  Keep(pen_->SetStartCap(static_cast<Gdiplus::LineCap>(cap)));
}

void Pen_GdiPlus::SetEndCap(int cap) {
  Keep(pen_->SetEndCap(static_cast<Gdiplus::LineCap>(cap)));
}

void Pen_GdiPlus::SetDashCap(int cap) {
  Keep(pen_->SetDashCap(static_cast<Gdiplus::DashCap>(cap)));
}

int Pen_GdiPlus::GetStartCap() {
  return pen_->GetStartCap();
}

int Pen_GdiPlus::GetEndCap() {
  return pen_->GetEndCap();
}

int Pen_GdiPlus::GetDashCap() {
  return pen_->GetDashCap();
}

void Pen_GdiPlus::SetLineJoin(int join) {
  Keep(pen_->SetLineJoin(static_cast<Gdiplus::LineJoin>(join)));
}

int Pen_GdiPlus::GetLineJoin() {
  return pen_->GetLineJoin();
}

void Pen_GdiPlus::SetDashStyle(int style) {
  Keep(pen_->SetDashStyle(static_cast<Gdiplus::DashStyle>(style)));
}

int Pen_GdiPlus::GetDashStyle() {
  return pen_->GetDashStyle();
}

}  // namespace ui
