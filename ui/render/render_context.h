#pragma once

// An off-screen surface with its own memory DC that controls and windows paint into: images with
// nine-grid borders and tiling, colours, lines and shapes, and text in the global fonts. UI
// thread only.

#include <memory>
#include <string>

#include "base/weak_callback.h"
#include "ui/render/render_interfaces.h"

namespace Gdiplus {
class Image;
}  // namespace Gdiplus

namespace ui {

class ITextEffect;

class IRenderContext : public virtual tbase::SupportWeakCallback {
 public:
  virtual HDC GetDC() = 0;
  // False when the surface already has that size (its pixels stay); else a new surface.
  virtual bool Resize(int width, int height, bool flipped = true) = 0;
  virtual void Clear() = 0;
  virtual std::unique_ptr<IRenderContext> Clone() = 0;
  // Hands the surface's bitmap to the caller; null without a surface.
  virtual HBITMAP DetachBitmap() = 0;
  virtual BYTE* GetBits() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual void ClearAlpha(const RECT& dirty, int alpha = 0) = 0;
  virtual void RestoreAlpha(const RECT& dirty, const RECT& shadow_padding, int alpha = 0) = 0;
  virtual bool IsRenderTransparent() const = 0;
  // Returns the old setting.
  virtual bool SetRenderTransparent(bool transparent) = 0;
  virtual void Save() = 0;
  virtual void Restore() = 0;
  // Each returns the old origin.
  virtual POINT OffsetWindowOrg(POINT offset) = 0;
  virtual POINT SetWindowOrg(POINT origin) = 0;
  virtual POINT GetWindowOrg() const = 0;
  virtual void SetClip(const RECT& rect) = 0;
  virtual void SetRoundClip(const RECT& rect, int width, int height) = 0;
  virtual void ClearClip() = 0;

  virtual BOOL BitBlt(int x,
                      int y,
                      int width,
                      int height,
                      HDC source,
                      int source_x = 0,
                      int source_y = 0,
                      DWORD raster_operation = 0x00CC0020 /* SRCCOPY */) = 0;
  virtual bool AlphaBlend(int x,
                          int y,
                          int width,
                          int height,
                          HDC source,
                          int source_x,
                          int source_y,
                          int source_width,
                          int source_height,
                          BYTE alpha = 255) = 0;
  virtual void DrawImage(const RECT& paint,
                         HBITMAP bitmap,
                         bool has_alpha,
                         const RECT& dest,
                         const RECT& source,
                         const RECT& corner,
                         BYTE fade = 255,
                         bool xtiled = false,
                         bool ytiled = false) = 0;
  virtual void DrawImageGdiPlus(const RECT& paint,
                                Gdiplus::Image* image,
                                const RECT& dest,
                                const RECT& source,
                                const RECT& corner,
                                BYTE fade = 255,
                                bool xtiled = false,
                                bool ytiled = false) = 0;
  virtual void DrawColorByName(const RECT& rect, const std::wstring& name, BYTE alpha = 255) = 0;
  virtual void DrawColor(const RECT& rect, DWORD color, BYTE alpha = 255) = 0;
  virtual void DrawLineWithPen(IPen* pen, int x1, int y1, int x2, int y2) = 0;
  // rect holds the two end points (left, top) and (right, bottom).
  virtual void DrawLine(const RECT& rect, int width, DWORD color) = 0;
  virtual void
  DrawBezier(IPen* pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  virtual void DrawRect(const RECT& rect, int width, DWORD color) = 0;
  virtual void DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD color) = 0;
  // flags are DrawText's DT_ bits; the font is a GlobalManager font id.
  virtual void DrawText(const RECT& rect,
                        const std::wstring& text,
                        DWORD color,
                        const std::wstring& font_id,
                        UINT flags,
                        BYTE alpha = 255,
                        bool line_limit = false) = 0;
  virtual void DrawTextWithEffect(const RECT& rect,
                                  const std::wstring& text,
                                  DWORD color,
                                  const std::wstring& font_id,
                                  UINT flags,
                                  ITextEffect* effect,
                                  bool line_limit = false) = 0;
  virtual void DrawEllipse(const RECT& rect, int width, DWORD color) = 0;
  virtual void FillEllipse(const RECT& rect, DWORD color) = 0;
  // width -1: no layout width.
  virtual RECT MeasureText(const std::wstring& text,
                           const std::wstring& font_id,
                           UINT flags,
                           int width = -1) = 0;
  virtual void DrawPath(const IPath* path, const IPen* pen) = 0;
  virtual void FillPath(const IPath* path, const IBrush* brush) = 0;
};

// Sets a clip on a context for its own lifetime, when enabled.
class AutoClip : public virtual tbase::SupportWeakCallback {
 public:
  AutoClip(IRenderContext* context, const RECT& rect, bool enabled = true);
  AutoClip(IRenderContext* context, const RECT& rect, int width, int height, bool enabled = true);
  ~AutoClip() override;

 private:
  IRenderContext* context_;
  bool clip_set_;
};

}  // namespace ui
