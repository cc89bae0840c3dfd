/*
 * Declares the GDI+ render context and the helpers that draw one image piece or translate text
 * flags. A context is used in a fixed order: construct it, call Resize to get a surface, draw,
 * then read the result through GetDC or GetBits, or take it away with DetachBitmap. Origin, clip
 * and saved state live in the DC and carry over from one drawing call to the next, so a caller
 * that changes them has to put them back.
 */
#pragma once

// The off-screen surface over a memory DC and a 32-bit DIB, drawn with GDI and GDI+. UI thread
// only.

#include <memory>
#include <string>

#include "ui/render/gdi_bitmap.h"
#include "ui/render/gdi_clip.h"
#include "ui/render/render_context.h"

namespace Gdiplus {
// Forward declarations are enough because the helpers below take these by reference, which spares
// includers the GDI+ headers.
class Graphics;
class StringFormat;
}  // namespace Gdiplus

namespace ui {

// While bitmap_ holds a DIB it is selected into dc_, and previous_bitmap_ keeps the one it
// displaced. Code that replaces or gives up the bitmap must keep these three in step.
class RenderContext_GdiPlus : public IRenderContext {
 public:
  RenderContext_GdiPlus();
  // A member-wise copy would leave two objects deleting the same DC; Clone makes an independent
  // copy of the pixels instead.
  RenderContext_GdiPlus(const RenderContext_GdiPlus&) = delete;
  RenderContext_GdiPlus& operator=(const RenderContext_GdiPlus&) = delete;
  ~RenderContext_GdiPlus() override;

  // The context keeps ownership. The handle stays the same across Resize and is valid until the
  // destructor deletes it.
  HDC GetDC() override { return dc_; }
  bool Resize(int width, int height, bool flipped = true) override;
  void Clear() override;
  std::unique_ptr<IRenderContext> Clone() override;
  HBITMAP DetachBitmap() override;
  BYTE* GetBits() override;
  int GetWidth() override;
  int GetHeight() override;
  void ClearAlpha(const RECT& dirty, int alpha = 0) override;
  void RestoreAlpha(const RECT& dirty, const RECT& shadow_padding, int alpha = 0) override;
  bool IsRenderTransparent() const override { return render_transparent_; }
  bool SetRenderTransparent(bool transparent) override;
  void Save() override;
  void Restore() override;
  POINT OffsetWindowOrg(POINT offset) override;
  POINT SetWindowOrg(POINT origin) override;
  POINT GetWindowOrg() const override;
  void SetClip(const RECT& rect) override;
  void SetRoundClip(const RECT& rect, int width, int height) override;
  void ClearClip() override;

  // Default arguments come from the static type used for the call, not from the override that
  // runs, so those here should match IRenderContext's.
  BOOL BitBlt(int x,
              int y,
              int width,
              int height,
              HDC source,
              int source_x = 0,
              int source_y = 0,
              DWORD raster_operation = SRCCOPY) override;
  bool AlphaBlend(int x,
                  int y,
                  int width,
                  int height,
                  HDC source,
                  int source_x,
                  int source_y,
                  int source_width,
                  int source_height,
                  BYTE alpha = 255) override;
  void DrawImage(const RECT& paint,
                 HBITMAP bitmap,
                 bool has_alpha,
                 const RECT& dest,
                 const RECT& source,
                 const RECT& corner,
                 BYTE fade = 255,
                 bool xtiled = false,
                 bool ytiled = false) override;
  void DrawImageGdiPlus(const RECT& paint,
                        Gdiplus::Image* image,
                        const RECT& dest,
                        const RECT& source,
                        const RECT& corner,
                        BYTE fade = 255,
                        bool xtiled = false,
                        bool ytiled = false) override;
  void DrawColorByName(const RECT& rect, const std::wstring& name, BYTE alpha = 255) override;
  void DrawColor(const RECT& rect, DWORD color, BYTE alpha = 255) override;
  void DrawLineWithPen(IPen* pen, int x1, int y1, int x2, int y2) override;
  void DrawLine(const RECT& rect, int width, DWORD color) override;
  void DrawBezier(IPen* pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
      override;
  void DrawRect(const RECT& rect, int width, DWORD color) override;
  void DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD color) override;
  void DrawText(const RECT& rect,
                const std::wstring& text,
                DWORD color,
                const std::wstring& font_id,
                UINT flags,
                BYTE alpha = 255,
                bool line_limit = false) override;
  void DrawTextWithEffect(const RECT& rect,
                          const std::wstring& text,
                          DWORD color,
                          const std::wstring& font_id,
                          UINT flags,
                          ITextEffect* effect,
                          bool line_limit = false) override;
  void DrawEllipse(const RECT& rect, int width, DWORD color) override;
  void FillEllipse(const RECT& rect, DWORD color) override;
  RECT MeasureText(const std::wstring& text,
                   const std::wstring& font_id,
                   UINT flags,
                   int width = -1) override;
  void DrawPath(const IPath* path, const IPen* pen) override;
  void FillPath(const IPath* path, const IBrush* brush) override;

 private:
  // Has to run before bitmap_ is replaced, detached or destroyed.
  void PutPreviousBitmapBack();

  HDC dc_ = nullptr;
  // The level SaveDC returned for the latest Save; SaveDC returns 0 on failure.
  int saved_dc_ = 0;
  // Not owned, just held so that it can be selected back; null while no bitmap of ours is
  // selected.
  HGDIOBJ previous_bitmap_ = nullptr;
  bool render_transparent_ = false;
  GdiClip clip_;
  // Null until the first Resize, which is why the accessors check it and report 0 or null.
  std::unique_ptr<GdiBitmap> bitmap_;
};

// DrawText's flag bits.
constexpr UINT DT_CENTER = 0x1;
// These names are macros in the Windows headers; if those were included first, the declarations
// would expand to numbers and not compile.
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
// Each flag is a separate bit, to be combined with OR: centred both ways on a single line is 0x1 |
// 0x4 | 0x20 = 0x25.
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// One piece of an image: the image's part, drawn into the destination DC's part; stretched
// without blending only when nothing asks for alpha.
void BlitBitmapPart(HDC dest_dc,
                    bool has_alpha,
                    const RECT& dest,
                    HDC source_dc,
                    const RECT& source,
                    bool render_transparent,
                    BYTE alpha);
// Source comes before destination here, the reverse of BlitBitmapPart. Both are RECTs, so the
// compiler does not catch a swap.
void DrawImageWithAlpha(Gdiplus::Graphics& graphics,
                        Gdiplus::Image* image,
                        const RECT& source,
                        const RECT& dest,
                        BYTE alpha);
// Sets the format's trimming, flags and alignments from DrawText's flags.
void ApplyTextFlags(UINT flags, bool line_limit, Gdiplus::StringFormat& format);

}  // namespace ui
