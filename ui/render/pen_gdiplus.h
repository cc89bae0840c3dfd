/*
 * Declares the IPen implementation that owns one GDI+ pen. Style is set through the interface as
 * integers holding GDI+ enum values, and the path code borrows the native pen through GetPen for
 * bounds and hit tests.
 */
#pragma once

// A pen over a GDI+ pen; keeps its colour and the last failing GDI+ status. UI thread only.

#include <memory>

#include "platform/gdiplus/pen.h"
#include "ui/render/render_interfaces.h"

namespace ui {

class Pen_GdiPlus : public IPen {
 public:
  Pen_GdiPlus(DWORD color, int width);
  Pen_GdiPlus(const Pen_GdiPlus&) = delete;
  Pen_GdiPlus& operator=(const Pen_GdiPlus&) = delete;

  // The caller must delete the returned pen.
  IPen* Clone() override;
  void SetWidth(int width) override;
  int GetWidth() override;
  void SetColor(DWORD color) override;
  void SetStartCap(int cap) override;
  void SetEndCap(int cap) override;
  void SetDashCap(int cap) override;
  int GetStartCap() override;
  int GetEndCap() override;
  int GetDashCap() override;
  void SetLineJoin(int join) override;
  int GetLineJoin() override;
  void SetDashStyle(int style) override;
  int GetDashStyle() override;

  Gdiplus::Pen* GetPen() const { return pen_.get(); }
  Gdiplus::Status last_status() const { return last_status_; }

 private:
  // Used by Clone to adopt a copied GDI+ pen; its status starts at Ok.
  Pen_GdiPlus(DWORD color, std::unique_ptr<Gdiplus::Pen> pen);
  void Keep(Gdiplus::Status status);

  std::unique_ptr<Gdiplus::Pen> pen_;
  Gdiplus::Status last_status_ = Gdiplus::Ok;
};

}  // namespace ui
