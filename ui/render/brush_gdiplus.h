#pragma once

// A brush over a GDI+ solid or texture brush; keeps its colour. UI thread only.

#include <memory>

#include "platform/gdiplus/brush.h"
#include "ui/render/render_interfaces.h"

namespace ui {

class Brush_Gdiplus : public IBrush {
 public:
  explicit Brush_Gdiplus(DWORD color);
  // A tiled texture over the bitmap's pixels, colour 0.
  explicit Brush_Gdiplus(HBITMAP bitmap);
  Brush_Gdiplus(const Brush_Gdiplus&) = delete;
  Brush_Gdiplus& operator=(const Brush_Gdiplus&) = delete;
  ~Brush_Gdiplus() override;

  IBrush* Clone() override;
  IBitmap* GetBitmap() override { return bitmap_.get(); }

  Gdiplus::Brush* GetBrush() const;
  Gdiplus::Status last_status() const { return last_status_; }

 private:
  Brush_Gdiplus(DWORD color,
                std::unique_ptr<Gdiplus::Brush> solid,
                std::unique_ptr<Gdiplus::Brush> texture);
  void Keep(Gdiplus::Status status);

  std::unique_ptr<Gdiplus::Brush> solid_brush_;
  std::unique_ptr<Gdiplus::Brush> texture_brush_;
  std::unique_ptr<IBitmap> bitmap_;
  Gdiplus::Status last_status_ = Gdiplus::Ok;
};

}  // namespace ui
