/*
 * Wraps either a solid or a tiled texture GDI+ brush, depending on the constructor, and records
 * creation failures for last_status().
 */
#include "ui/render/brush_gdiplus.h"

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/solid_brush.h"
#include "platform/gdiplus/texture_brush.h"

namespace ui {

namespace {

std::unique_ptr<Gdiplus::Brush> CloneOf(const std::unique_ptr<Gdiplus::Brush>& brush) {
  if (!brush)
    return nullptr;
  return std::unique_ptr<Gdiplus::Brush>(brush->Clone());
}

}  // namespace

Brush_Gdiplus::Brush_Gdiplus(DWORD color)
    : IBrush(color), solid_brush_(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(color))) {
  Keep(solid_brush_->GetLastStatus());
}

Brush_Gdiplus::Brush_Gdiplus(HBITMAP bitmap) : IBrush(0) {
  Gdiplus::Bitmap image(bitmap, nullptr);
  Keep(image.GetLastStatus());
  texture_brush_ = std::make_unique<Gdiplus::TextureBrush>(&image, Gdiplus::WrapModeTile);
  Keep(texture_brush_->GetLastStatus());
}

Brush_Gdiplus::Brush_Gdiplus(DWORD color,
                             std::unique_ptr<Gdiplus::Brush> solid,
                             std::unique_ptr<Gdiplus::Brush> texture)
    : IBrush(color), solid_brush_(std::move(solid)), texture_brush_(std::move(texture)) {}

Brush_Gdiplus::~Brush_Gdiplus() = default;

// Remembers the latest failure. A later success does not wipe it, so a bad bitmap still shows
// after the texture step.
void Brush_Gdiplus::Keep(Gdiplus::Status status) {
  if (status != Gdiplus::Ok)
    last_status_ = status;
}

// The caller owns the result. Both GDI+ brushes are duplicated, so either object can be destroyed
// first; the copy's status starts at Ok.
IBrush* Brush_Gdiplus::Clone() {
  return new Brush_Gdiplus(color_, CloneOf(solid_brush_), CloneOf(texture_brush_));
}

// The pointer stays owned by this object and is valid only during its lifetime.
Gdiplus::Brush* Brush_Gdiplus::GetBrush() const {
  if (solid_brush_)
    return solid_brush_.get();
  return texture_brush_.get();
}

}  // namespace ui
