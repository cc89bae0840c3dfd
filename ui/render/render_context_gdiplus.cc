/*
 * Draws into a memory DC whose surface is a bitmap that Resize creates and selects. The
 * constructor makes only the DC, so Resize has to come before any useful drawing. Lines, curves
 * and shapes go through a GDI+ Graphics built over the DC for one call, while blits, origin moves
 * and clips act on the same DC through GDI. Pens, brushes and paths arrive as interfaces and are
 * cast to their GDI+ classes first; when a cast fails, the call draws nothing. The bitmap is
 * selected out of the DC before it is replaced or detached.
 */
#include "ui/render/render_context_gdiplus.h"

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/graphics_path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/solid_brush.h"
#include "ui/render/brush_gdiplus.h"
#include "ui/render/path_gdiplus.h"
#include "ui/render/pen_gdiplus.h"

namespace ui {

namespace {

// Turns antialiasing on as part of construction, so no caller can draw before it is set. DrawLine
// and DrawRect use a plain Graphics and keep hard edges.
struct SmoothGraphics {
  explicit SmoothGraphics(HDC dc) : graphics(dc) {
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  }
  // Lives for one drawing call. GDI must not draw on a DC while a GDI+ Graphics is still working
  // on it, and the blits here use the same DC.
  Gdiplus::Graphics graphics;
};

// The colour is ARGB with alpha in the top byte: 0xFF0000FF gives opaque blue, while 0x000000FF is
// fully transparent and leaves no mark.
Gdiplus::Pen WorldPen(DWORD color, int width) {
  return Gdiplus::Pen(Gdiplus::Color(color), static_cast<Gdiplus::REAL>(width));
}

// Null comes back both for a null pen and for an IPen of another class, because dynamic_cast
// yields null in either case. Callers need just one check.
const Gdiplus::Pen* GdiplusPenOf(const IPen* pen) {
  auto* gdiplus_pen = dynamic_cast<const Pen_GdiPlus*>(pen);
  return gdiplus_pen ? gdiplus_pen->GetPen() : nullptr;
}

const Gdiplus::GraphicsPath* GdiplusPathOf(const IPath* path) {
  auto* gdiplus_path = dynamic_cast<const Path_Gdiplus*>(path);
  return gdiplus_path ? gdiplus_path->GetPath() : nullptr;
}

}  // namespace

RenderContext_GdiPlus::RenderContext_GdiPlus() {
  // The global scope is needed: the member GetDC takes no arguments and would hide the Win32
  // function.
  HDC screen = ::GetDC(nullptr);
  // A new memory DC holds a 1x1 monochrome bitmap, so until Resize selects a real one there is a
  // single pixel to draw on.
  dc_ = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
}

RenderContext_GdiPlus::~RenderContext_GdiPlus() {
  // Order matters: the bitmap is selected out, then the DC is deleted, and the bitmap is freed
  // last, when no DC holds it. GDI does not delete a bitmap that is still selected.
  PutPreviousBitmapBack();
  if (dc_)
    DeleteDC(dc_);
  bitmap_.reset();
}

void RenderContext_GdiPlus::PutPreviousBitmapBack() {
  // Without a bitmap of its own the DC still holds its original one, so there is nothing to swap.
  if (!bitmap_ || !bitmap_->GetBitmap())
    return;
  SelectObject(dc_, previous_bitmap_);
  previous_bitmap_ = nullptr;
}

// Returns true only when a new bitmap was made. False covers both an unchanged size and a failed
// Init, so it does not by itself mean an error.
bool RenderContext_GdiPlus::Resize(int width, int height, bool flipped) {
  if (bitmap_ && bitmap_->GetWidth() == width && bitmap_->GetHeight() == height)
    return false;
  // Must precede the assignment below, which destroys the old GdiBitmap while its handle would
  // otherwise still be selected.
  PutPreviousBitmapBack();
  bitmap_ = std::make_unique<GdiBitmap>();
  bool made = bitmap_->Init(dc_, width, height, flipped);
  // Remembers the displaced bitmap for PutPreviousBitmapBack. After a failed Init nothing is
  // selected and the DC keeps its original bitmap.
  if (made)
    previous_bitmap_ = SelectObject(dc_, bitmap_->GetBitmap());
  return made;
}

void RenderContext_GdiPlus::Clear() {
  if (bitmap_)
    bitmap_->Clear();
}

std::unique_ptr<IRenderContext> RenderContext_GdiPlus::Clone() {
  auto clone = std::make_unique<RenderContext_GdiPlus>();
  // The copy is top-down whatever row order this context has. Pixels are all that is carried over:
  // the clone starts with its own origin, no clip and the transparency flag off.
  clone->Resize(GetWidth(), GetHeight(), true);
  ::BitBlt(clone->GetDC(), 0, 0, GetWidth(), GetHeight(), dc_, 0, 0, SRCCOPY);
  return clone;
}

HBITMAP RenderContext_GdiPlus::DetachBitmap() {
  if (!bitmap_ || !bitmap_->GetBitmap())
    return nullptr;
  // A bitmap can be selected into one DC at a time, so it leaves this one first; the receiver can
  // then select it elsewhere or delete it.
  PutPreviousBitmapBack();
  return bitmap_->DetachBitmap();
}

// Null before the first Resize. A Resize that changes the size replaces the bitmap, so a pointer
// obtained earlier must not be kept across it.
BYTE* RenderContext_GdiPlus::GetBits() {
  return bitmap_ ? bitmap_->GetBits() : nullptr;
}

int RenderContext_GdiPlus::GetWidth() {
  return bitmap_ ? bitmap_->GetWidth() : 0;
}

int RenderContext_GdiPlus::GetHeight() {
  return bitmap_ ? bitmap_->GetHeight() : 0;
}

void RenderContext_GdiPlus::ClearAlpha(const RECT& dirty, int alpha) {
  if (bitmap_)
    bitmap_->ClearAlpha(dirty, alpha);
}

void RenderContext_GdiPlus::RestoreAlpha(const RECT& dirty, const RECT& shadow_padding, int alpha) {
  if (bitmap_)
    bitmap_->RestoreAlpha(dirty, shadow_padding, alpha);
}

// Hands back the former value so that a caller can change the flag for a while and then put it
// back.
bool RenderContext_GdiPlus::SetRenderTransparent(bool transparent) {
  bool old = render_transparent_;
  render_transparent_ = transparent;
  return old;
}

// Holds one level: a second Save before Restore overwrites the number of the first.
void RenderContext_GdiPlus::Save() {
  saved_dc_ = SaveDC(dc_);
}

void RenderContext_GdiPlus::Restore() {
  // RestoreDC also drops every state saved after this level. Clips are kept as saved DC states, so
  // those set since Save should be cleared before this call.
  RestoreDC(dc_, saved_dc_);
}

// Returns the origin from before the move, ready to be passed to SetWindowOrg to undo it. From (0,
// 0), an offset of (10, 5) returns (0, 0), and logical point (10, 5) then lands on the bitmap's
// top-left pixel.
POINT RenderContext_GdiPlus::OffsetWindowOrg(POINT offset) {
  POINT old{};
  OffsetWindowOrgEx(dc_, offset.x, offset.y, &old);
  return old;
}

POINT RenderContext_GdiPlus::SetWindowOrg(POINT origin) {
  POINT old{};
  SetWindowOrgEx(dc_, origin.x, origin.y, &old);
  return old;
}

POINT RenderContext_GdiPlus::GetWindowOrg() const {
  POINT origin{};
  GetWindowOrgEx(dc_, &origin);
  return origin;
}

void RenderContext_GdiPlus::SetClip(const RECT& rect) {
  clip_.CreateClip(dc_, rect);
}

void RenderContext_GdiPlus::SetRoundClip(const RECT& rect, int width, int height) {
  clip_.CreateRoundClip(dc_, rect, width, height);
}

void RenderContext_GdiPlus::ClearClip() {
  clip_.ClearClip(dc_);
}

BOOL RenderContext_GdiPlus::BitBlt(int x,
                                   int y,
                                   int width,
                                   int height,
                                   HDC source,
                                   int source_x,
                                   int source_y,
                                   DWORD raster_operation) {
  return ::BitBlt(dc_, x, y, width, height, source, source_x, source_y, raster_operation);
}

bool RenderContext_GdiPlus::AlphaBlend(int x,
                                       int y,
                                       int width,
                                       int height,
                                       HDC source,
                                       int source_x,
                                       int source_y,
                                       int source_width,
                                       int source_height,
                                       BYTE alpha) {
  // AC_SRC_ALPHA makes GDI use the source's own alpha and expects colours already multiplied by
  // it. The constant alpha scales that further: an opaque source pixel with alpha 128 contributes
  // about half, and 255 leaves the source unchanged.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  return ::AlphaBlend(dc_, x, y, width, height, source, source_x, source_y, source_width,
                      source_height, blend) != FALSE;
}

void RenderContext_GdiPlus::DrawLineWithPen(IPen* pen, int x1, int y1, int x2, int y2) {
  const Gdiplus::Pen* gdiplus_pen = GdiplusPenOf(pen);
  if (!gdiplus_pen)
    return;
  SmoothGraphics smooth(dc_);
  smooth.graphics.DrawLine(gdiplus_pen, x1, y1, x2, y2);
}

void RenderContext_GdiPlus::DrawLine(const RECT& rect, int width, DWORD color) {
  Gdiplus::Graphics graphics(dc_);
  Gdiplus::Pen pen = WorldPen(color, width);
  graphics.DrawLine(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                    static_cast<INT>(rect.right), static_cast<INT>(rect.bottom));
}

void RenderContext_GdiPlus::DrawBezier(IPen* pen,
                                       int x1,
                                       int y1,
                                       int x2,
                                       int y2,
                                       int x3,
                                       int y3,
                                       int x4,
                                       int y4) {
  const Gdiplus::Pen* gdiplus_pen = GdiplusPenOf(pen);
  if (!gdiplus_pen)
    return;
  SmoothGraphics smooth(dc_);
  smooth.graphics.DrawBezier(gdiplus_pen, x1, y1, x2, y2, x3, y3, x4, y4);
}

void RenderContext_GdiPlus::DrawRect(const RECT& rect, int width, DWORD color) {
  Gdiplus::Graphics graphics(dc_);
  Gdiplus::Pen pen = WorldPen(color, width);
  // GDI+ takes a size, not the far corner: {10, 20, 110, 60} is passed as 10, 20, 100, 40.
  graphics.DrawRectangle(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                         static_cast<INT>(rect.right - rect.left),
                         static_cast<INT>(rect.bottom - rect.top));
}

// round holds the full width and height of the corner ellipses, so the corner radius is half of
// it. Angles run clockwise from the positive x axis, and the outline is built clockwise from the
// left edge.
void RenderContext_GdiPlus::DrawRoundRect(const RECT& rect,
                                          const SIZE& round,
                                          int width,
                                          DWORD color) {
  INT l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  INT cx = round.cx, cy = round.cy;
  Gdiplus::GraphicsPath path;
  path.AddArc(l, t, cx, cy, 180.0f, 90.0f);
  // The arc ends at l + cx / 2 and this line starts at l + cx; GDI+ joins the two with a straight
  // piece. For left 0 and cx 10 the arc stops at x = 5 and the joint runs along the top edge to
  // 10.
  path.AddLine(l + cx, t, r - cx, t);
  path.AddArc(r - cx, t, cx, cy, 270.0f, 90.0f);
  path.AddLine(r, t + cy, r, b - cy);
  path.AddArc(r - cx, b - cy, cx, cy, 0.0f, 90.0f);
  path.AddLine(r - cx, b, l + cx, b);
  path.AddArc(l, b - cy, cx, cy, 90.0f, 90.0f);
  path.AddLine(l, b - cy, l, t + cy);
  // Joins the left edge to the start of the first arc, so the pen draws a join there instead of
  // two end caps.
  path.CloseFigure();
  SmoothGraphics smooth(dc_);
  Gdiplus::Pen pen = WorldPen(color, width);
  smooth.graphics.DrawPath(&pen, &path);
}

void RenderContext_GdiPlus::DrawEllipse(const RECT& rect, int width, DWORD color) {
  SmoothGraphics smooth(dc_);
  Gdiplus::Pen pen = WorldPen(color, width);
  smooth.graphics.DrawEllipse(&pen, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                              static_cast<INT>(rect.right - rect.left),
                              static_cast<INT>(rect.bottom - rect.top));
}

void RenderContext_GdiPlus::FillEllipse(const RECT& rect, DWORD color) {
  SmoothGraphics smooth(dc_);
  Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
  smooth.graphics.FillEllipse(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                              static_cast<INT>(rect.right - rect.left),
                              static_cast<INT>(rect.bottom - rect.top));
}

void RenderContext_GdiPlus::DrawPath(const IPath* path, const IPen* pen) {
  const Gdiplus::GraphicsPath* gdiplus_path = GdiplusPathOf(path);
  const Gdiplus::Pen* gdiplus_pen = GdiplusPenOf(pen);
  if (!gdiplus_path || !gdiplus_pen)
    return;
  SmoothGraphics smooth(dc_);
  smooth.graphics.DrawPath(gdiplus_pen, gdiplus_path);
}

void RenderContext_GdiPlus::FillPath(const IPath* path, const IBrush* brush) {
  const Gdiplus::GraphicsPath* gdiplus_path = GdiplusPathOf(path);
  auto* gdiplus_brush = dynamic_cast<const Brush_Gdiplus*>(brush);
  // The brush object can exist without a GDI+ brush inside, so both are checked before drawing.
  if (!gdiplus_path || !gdiplus_brush || !gdiplus_brush->GetBrush())
    return;
  SmoothGraphics smooth(dc_);
  smooth.graphics.FillPath(gdiplus_brush->GetBrush(), gdiplus_path);
}

}  // namespace ui
