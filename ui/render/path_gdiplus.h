/*
 * Declares the IPath implementation that owns its GDI+ path outright. Callers build figures
 * through the interface, while drawing code that needs the native object borrows it through
 * GetPath. Copying is deleted, so Clone is the way to duplicate a figure.
 */
#pragma once

// A figure over a GDI+ path, in integer coordinates. UI thread only.

#include <memory>

#include "platform/gdiplus/graphics_path.h"
#include "ui/render/render_interfaces.h"

namespace ui {

class Path_Gdiplus : public IPath {
 public:
  Path_Gdiplus();
  Path_Gdiplus(const Path_Gdiplus&) = delete;
  Path_Gdiplus& operator=(const Path_Gdiplus&) = delete;

  // Returns a raw pointer made with new; the caller must delete it.
  IPath* Clone() override;
  void Reset() override;
  void SetFillMode(int mode) override;
  int GetFillMode() override;
  void StartFigure() override;
  void CloseFigure() override;
  void AddLine(int x1, int y1, int x2, int y2) override;
  void AddLines(const POINT* points, int count) override;
  void AddBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void AddCurve(const POINT* points, int count) override;
  void AddRect(int left, int top, int right, int bottom) override;
  void AddRect(const RECT& rect) override;
  void AddEllipse(int left, int top, int right, int bottom) override;
  void AddEllipse(const RECT& rect) override;
  void AddArc(int x, int y, int width, int height, float start_angle, float sweep_angle) override;
  void AddPie(int x, int y, int width, int height, float start_angle, float sweep_angle) override;
  void AddPolygon(const POINT* points, int count) override;
  RECT GetBound(const IPen* pen) override;
  bool IsContainsPoint(int x, int y) override;
  bool IsStrokeContainsPoint(int x, int y, const IPen* pen) override;
  void Transform(const IMatrix* matrix) override;

  // Borrowed: valid only while this object lives, and changes made through it bypass last_status_.
  Gdiplus::GraphicsPath* GetPath() const { return path_.get(); }
  Gdiplus::Status last_status() const { return last_status_; }

 private:
  // Takes over an existing GDI+ path; private because Clone is its user.
  explicit Path_Gdiplus(std::unique_ptr<Gdiplus::GraphicsPath> path);
  void Keep(Gdiplus::Status status);

  std::unique_ptr<Gdiplus::GraphicsPath> path_;
  // Holds the latest failure, not the latest result. Nothing here sets it back to Ok, not even
  // Reset.
  Gdiplus::Status last_status_ = Gdiplus::Ok;
};

}  // namespace ui
