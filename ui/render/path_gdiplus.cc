/*
 * Builds and queries a GDI+ path for callers that know only the IPath, IPen and IMatrix
 * interfaces. Point arrays are copied into GDI+ points first, and pens and matrices are cast down
 * to their GDI+ classes to reach the native object inside. Statuses of the building calls,
 * GetBound and Transform pass through Keep, which ignores successes, so one check after a run of
 * calls shows whether any of them failed.
 */
#include "ui/render/path_gdiplus.h"

#include <vector>

#include "ui/render/matrix_gdiplus.h"
#include "ui/render/pen_gdiplus.h"

namespace ui {

namespace {

// A null array or a count of zero or less gives an empty vector, so the Add calls then hand GDI+ a
// count of 0 and keep whatever status it returns.
std::vector<Gdiplus::Point> CopyPoints(const POINT* points, int count) {
  std::vector<Gdiplus::Point> copied;
  if (!points || count <= 0)
    return copied;
  copied.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    copied.emplace_back(points[i].x, points[i].y);
  return copied;
}

// Gives null both for a null pen and for an IPen of another class, so callers can't tell the two
// apart.
const Gdiplus::Pen* GdiplusPenOf(const IPen* pen) {
  auto* gdiplus_pen = dynamic_cast<const Pen_GdiPlus*>(pen);
  return gdiplus_pen ? gdiplus_pen->GetPen() : nullptr;
}

}  // namespace

Path_Gdiplus::Path_Gdiplus()
    : path_(std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate)) {}

Path_Gdiplus::Path_Gdiplus(std::unique_ptr<Gdiplus::GraphicsPath> path) : path_(std::move(path)) {}

void Path_Gdiplus::Keep(Gdiplus::Status status) {
  if (status != Gdiplus::Ok)
    last_status_ = status;
}

// The caller owns the returned path. Only the figure is copied: the clone's last_status_ starts at
// Ok even when this path has kept a failure.
IPath* Path_Gdiplus::Clone() {
  return new Path_Gdiplus(std::unique_ptr<Gdiplus::GraphicsPath>(path_->Clone()));
}

void Path_Gdiplus::Reset() {
  Keep(path_->Reset());
}

void Path_Gdiplus::SetFillMode(int mode) {
  Keep(path_->SetFillMode(static_cast<Gdiplus::FillMode>(mode)));
}

int Path_Gdiplus::GetFillMode() {
  return path_->GetFillMode();
}

void Path_Gdiplus::StartFigure() {
  Keep(path_->StartFigure());
}

void Path_Gdiplus::CloseFigure() {
  Keep(path_->CloseFigure());
}

void Path_Gdiplus::AddLine(int x1, int y1, int x2, int y2) {
  Keep(path_->AddLine(x1, y1, x2, y2));
}

void Path_Gdiplus::AddLines(const POINT* points, int count) {
  std::vector<Gdiplus::Point> copied = CopyPoints(points, count);
  Keep(path_->AddLines(copied.data(), static_cast<INT>(copied.size())));
}

void Path_Gdiplus::AddBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Keep(path_->AddBezier(x1, y1, x2, y2, x3, y3, x4, y4));
}

void Path_Gdiplus::AddCurve(const POINT* points, int count) {
  std::vector<Gdiplus::Point> copied = CopyPoints(points, count);
  Keep(path_->AddCurve(copied.data(), static_cast<INT>(copied.size())));
}

void Path_Gdiplus::AddRect(int left, int top, int right, int bottom) {
  // GDI+ wants a size, not a far corner: (10, 20, 50, 40) becomes a rectangle at (10, 20), 40 wide
  // and 20 high.
  Keep(path_->AddRectangle(Gdiplus::Rect(left, top, right - left, bottom - top)));
}

void Path_Gdiplus::AddRect(const RECT& rect) {
  AddRect(rect.left, rect.top, rect.right, rect.bottom);
}

void Path_Gdiplus::AddEllipse(int left, int top, int right, int bottom) {
  Keep(path_->AddEllipse(left, top, right - left, bottom - top));
}

void Path_Gdiplus::AddEllipse(const RECT& rect) {
  AddEllipse(rect.left, rect.top, rect.right, rect.bottom);
}

// Unlike AddEllipse, this takes a width and height rather than right and bottom. Angles are in
// degrees, clockwise from the x axis.
void Path_Gdiplus::AddArc(int x,
                          int y,
                          int width,
                          int height,
                          float start_angle,
                          float sweep_angle) {
  Keep(path_->AddArc(x, y, width, height, start_angle, sweep_angle));
}

void Path_Gdiplus::AddPie(int x,
                          int y,
                          int width,
                          int height,
                          float start_angle,
                          float sweep_angle) {
  Keep(path_->AddPie(x, y, width, height, start_angle, sweep_angle));
}

void Path_Gdiplus::AddPolygon(const POINT* points, int count) {
  std::vector<Gdiplus::Point> copied = CopyPoints(points, count);
  Keep(path_->AddPolygon(copied.data(), static_cast<INT>(copied.size())));
}

RECT Path_Gdiplus::GetBound(const IPen* pen) {
  Gdiplus::Rect bounds;
  Keep(path_->GetBounds(&bounds, nullptr, GdiplusPenOf(pen)));
  // Turns the size back into edges: X 10 with Width 40 gives right 50. With a pen, GDI+ widens the
  // bounds for its stroke.
  return {bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height};
}

bool Path_Gdiplus::IsContainsPoint(int x, int y) {
  return path_->IsVisible(x, y) != FALSE;
}

bool Path_Gdiplus::IsStrokeContainsPoint(int x, int y, const IPen* pen) {
  return path_->IsOutlineVisible(x, y, GdiplusPenOf(pen)) != FALSE;
}

// A null matrix, or one of another class, leaves both the path and last_status_ as they were.
void Path_Gdiplus::Transform(const IMatrix* matrix) {
  auto* gdiplus_matrix = dynamic_cast<const Matrix_Gdiplus*>(matrix);
  if (!gdiplus_matrix)
    return;
  Keep(path_->Transform(gdiplus_matrix->GetMatrix()));
}

}  // namespace ui
