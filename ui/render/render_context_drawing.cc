// The render context's image, colour and text drawing.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "launcher/system/ui_font_faces.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/image_attributes.h"
#include "platform/gdiplus/solid_brush.h"
#include "platform/gdiplus/string_format.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/font_record.h"
#include "ui/core/global_manager.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/text_effect.h"

namespace ui {

namespace {

constexpr BYTE kOpaque = 255;
// Fully opaque text is drawn just below opaque.
constexpr BYTE kOpaqueTextAlpha = 254;
// MeasureText passes this string's length as a literal 2, so the two must change together.
const wchar_t kSingleLineProbe[] = L"测试";

bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom &&
         a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom;
}

// A piece of the nine-grid: where it goes and which part of the image it takes.
struct ImagePiece {
  RECT dest;
  RECT source;
};

enum class Band { kNear, kMiddle, kFar };

struct Extent {
  LONG start;
  LONG end;
};

// One band of an axis from its two edges and the border widths at them.
Extent BandOf(Band band, LONG start, LONG end, LONG near_border, LONG far_border) {
  // From 0 to 100 with borders 10 and 20, near is 0..10, middle 10..80 and far 80..100. Borders
  // wider than the whole extent give a middle whose end lies before its start, which Intersects
  // later rejects.
  if (band == Band::kNear)
    return {start, start + near_border};
  if (band == Band::kFar)
    return {end - far_border, end};
  return {start + near_border, end - far_border};
}

// A border band exists only where its border has a width.
bool BandPresent(Band band, LONG near_border, LONG far_border) {
  if (band == Band::kNear)
    return near_border > 0;
  if (band == Band::kFar)
    return far_border > 0;
  return true;
}

// The eight borders in drawing order: the top row, the two sides, the bottom row.
constexpr std::pair<Band, Band> kBorderBands[] = {
    {Band::kNear, Band::kNear},   {Band::kMiddle, Band::kNear}, {Band::kFar, Band::kNear},
    {Band::kNear, Band::kMiddle}, {Band::kFar, Band::kMiddle},  {Band::kNear, Band::kFar},
    {Band::kMiddle, Band::kFar},  {Band::kFar, Band::kFar},
};

// Destination borders are the corner scaled for the display; source borders stay unscaled.
ImagePiece PieceOf(Band column,
                   Band row,
                   const RECT& dest,
                   const RECT& src,
                   const RECT& corner,
                   const RECT& dest_corner) {
  // The corner rectangles hold four border widths, not coordinates. Each axis is cut by the same
  // band on both sides, so at double scale a 10 pixel source border fills 20 destination pixels.
  Extent dx = BandOf(column, dest.left, dest.right, dest_corner.left, dest_corner.right);
  Extent dy = BandOf(row, dest.top, dest.bottom, dest_corner.top, dest_corner.bottom);
  Extent sx = BandOf(column, src.left, src.right, corner.left, corner.right);
  Extent sy = BandOf(row, src.top, src.bottom, corner.top, corner.bottom);
  return {{dx.start, dy.start, dx.end, dy.end}, {sx.start, sy.start, sx.end, sy.end}};
}

// One axis of the middle: the destination spans and the source spans they take.
struct Span {
  LONG dest_start, dest_end, source_start, source_end;
};

// Tiles cut the last one short; an untiled axis is one stretched span. Empty when a tiled axis
// has no tile.
std::vector<Span> AxisSpans(LONG dest_start,
                            LONG dest_end,
                            LONG source_start,
                            LONG tile,
                            bool tiled) {
  if (!tiled)
    return {{dest_start, dest_end, source_start, source_start + tile}};
  std::vector<Span> spans;
  // A step of zero or less would keep the loop below from ever reaching dest_end.
  if (tile <= 0)
    return spans;
  for (LONG x = dest_start; x < dest_end; x += tile) {
    // With a tile of 10 over 0..25 the spans are 0..10, 10..20 and 20..25. The last takes just 5
    // source pixels, so it is cropped at the same scale instead of squeezed.
    LONG end = std::min(x + tile, dest_end);
    spans.push_back({x, end, source_start, source_start + (end - x)});
  }
  return spans;
}

// Crosses the row spans with the column spans and hands each visible piece to draw_piece. The axes
// are independent: with only xtiled set, tiles repeat across while each one stretches over the
// full height.
template <typename DrawPiece>
void DrawMiddle(const RECT& paint,
                const ImagePiece& middle,
                const RECT& source,
                const RECT& corner,
                bool xtiled,
                bool ytiled,
                DrawPiece draw_piece) {
  // Tile sizes come from the source less its unscaled borders, so tiles aren't enlarged for the
  // display scale.
  LONG tile_width = source.right - source.left - corner.left - corner.right;
  LONG tile_height = source.bottom - source.top - corner.top - corner.bottom;
  std::vector<Span> columns =
      AxisSpans(middle.dest.left, middle.dest.right, middle.source.left, tile_width, xtiled);
  std::vector<Span> rows =
      AxisSpans(middle.dest.top, middle.dest.bottom, middle.source.top, tile_height, ytiled);
  for (const Span& row : rows) {
    for (const Span& column : columns) {
      ImagePiece piece{{column.dest_start, row.dest_start, column.dest_end, row.dest_end},
                       {column.source_start, row.source_start, column.source_end, row.source_end}};
      if (Intersects(piece.dest, paint))
        draw_piece(piece);
    }
  }
}

// Splits an image into a middle and up to eight borders and calls draw_piece for those that touch
// paint. How a piece reaches the surface is left to the callback, which lets the GDI and GDI+
// image paths share this geometry.
template <typename DrawPiece>
void DrawNineGrid(const RECT& paint,
                  const RECT& dest,
                  const RECT& source,
                  const RECT& corner,
                  bool xtiled,
                  bool ytiled,
                  DrawPiece draw_piece) {
  // ScaleRect changes its argument in place, so it works on a copy; the source side still needs
  // the unscaled corner.
  RECT dest_corner = corner;
  DpiScale::GetInstance().ScaleRect(dest_corner);
  ImagePiece middle = PieceOf(Band::kMiddle, Band::kMiddle, dest, source, corner, dest_corner);
  if (Intersects(middle.dest, paint))
    DrawMiddle(paint, middle, source, corner, xtiled, ytiled, draw_piece);
  for (const auto& [column, row] : kBorderBands) {
    // Both the column and the row must be present. A corner of {5, 0, 5, 0} fails the row test for
    // the top and bottom rows, leaving only the left and right sides.
    if (!BandPresent(column, corner.left, corner.right) ||
        !BandPresent(row, corner.top, corner.bottom))
      continue;
    ImagePiece piece = PieceOf(column, row, dest, source, corner, dest_corner);
    if (Intersects(piece.dest, paint))
      draw_piece(piece);
  }
}

LONG Width(const RECT& rect) {
  return rect.right - rect.left;
}

LONG Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

Gdiplus::Font* GdiplusFontOf(const std::wstring& font_id) {
  FontRecord* record = GlobalManager::GetFont(font_id);
  return record ? record->gdiplus_font : nullptr;
}

Gdiplus::RectF LayoutRect(const RECT& rect) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                        static_cast<Gdiplus::REAL>(Width(rect)),
                        static_cast<Gdiplus::REAL>(Height(rect)));
}

// GenericTypographic returns an object shared by the whole process. The clone lets callers change
// flags and alignment without affecting other users of it.
std::unique_ptr<Gdiplus::StringFormat> TypographicFormat() {
  return std::unique_ptr<Gdiplus::StringFormat>(
      Gdiplus::StringFormat::GenericTypographic()->Clone());
}

BYTE TextAlpha(DWORD color, BYTE alpha) {
  // Multiplies the colour's own alpha by the caller's: 128 and 128 give 64.25, cut to 64. Only a
  // product of exactly 255 is lowered to 254.
  auto text_alpha = static_cast<BYTE>(static_cast<double>(color >> 24) / 255.0 * alpha);
  return text_alpha == kOpaque ? kOpaqueTextAlpha : text_alpha;
}

}  // namespace

void BlitBitmapPart(HDC dest_dc,
                    bool has_alpha,
                    const RECT& dest,
                    HDC source_dc,
                    const RECT& source,
                    bool render_transparent,
                    BYTE alpha) {
  bool resized = Width(dest) != Width(source) || Height(dest) != Height(source);
  // The plain stretch copies pixels without blending, so it is taken only for an opaque bitmap at
  // full alpha on a non-transparent context, and only when the size changes. It follows the
  // stretch mode that DrawImage set on the destination DC.
  if (!has_alpha && !render_transparent && alpha == kOpaque && resized) {
    ::StretchBlt(dest_dc, dest.left, dest.top, Width(dest), Height(dest), source_dc, source.left,
                 source.top, Width(source), Height(source), SRCCOPY);
    return;
  }
  // The alpha argument is applied on top of the bitmap's per-pixel alpha, and AC_SRC_ALPHA expects
  // colour channels already multiplied by that alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  ::AlphaBlend(dest_dc, dest.left, dest.top, Width(dest), Height(dest), source_dc, source.left,
               source.top, Width(source), Height(source), blend);
}

void DrawImageWithAlpha(Gdiplus::Graphics& graphics,
                        Gdiplus::Image* image,
                        const RECT& source,
                        const RECT& dest,
                        BYTE alpha) {
  Gdiplus::ImageAttributes attributes;
  if (alpha != kOpaque) {
    // The matrix starts as zeros, so the diagonal must be set to 1 to keep the colours. Entry
    // [3][3] then scales alpha alone: an alpha of 51 gives 0.2.
    Gdiplus::ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i)
      matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = static_cast<Gdiplus::REAL>(alpha) / 255.0f;
    attributes.SetColorMatrix(&matrix);
  }
  Gdiplus::Rect dest_rect(dest.left, dest.top, Width(dest), Height(dest));
  // A failure stays the graphics' last status.
  graphics.DrawImage(image, dest_rect, source.left, source.top, Width(source), Height(source),
                     Gdiplus::UnitPixel, &attributes);
}

void ApplyTextFlags(UINT flags, bool line_limit, Gdiplus::StringFormat& format) {
  if (flags & DT_END_ELLIPSIS)
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  INT format_flags = 0;
  if (flags & DT_NOCLIP)
    format_flags |= Gdiplus::StringFormatFlagsNoClip;
  if (flags & DT_SINGLELINE)
    format_flags |= Gdiplus::StringFormatFlagsNoWrap;
  if (line_limit)
    format_flags |= Gdiplus::StringFormatFlagsLineLimit;
  // This replaces the whole flag set, including flags the format was cloned with, so all wanted
  // flags are gathered first and set in one call.
  format.SetFormatFlags(format_flags);
  // DT_LEFT and DT_TOP are 0 and can't be tested for, so they are the fallbacks here and below.
  // When both are given, DT_CENTER wins over DT_RIGHT and DT_VCENTER over DT_BOTTOM.
  if (flags & DT_CENTER)
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
  else if (flags & DT_RIGHT)
    format.SetAlignment(Gdiplus::StringAlignmentFar);
  else
    format.SetAlignment(Gdiplus::StringAlignmentNear);
  if (flags & DT_VCENTER)
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  else if (flags & DT_BOTTOM)
    format.SetLineAlignment(Gdiplus::StringAlignmentFar);
  else
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
}

void RenderContext_GdiPlus::DrawImage(const RECT& paint,
                                      HBITMAP bitmap,
                                      bool has_alpha,
                                      const RECT& dest,
                                      const RECT& source,
                                      const RECT& corner,
                                      BYTE fade,
                                      bool xtiled,
                                      bool ytiled) {
  if (!Intersects(dest, paint) || !bitmap)
    return;
  // GDI can blit a bitmap only from a DC, so it is selected into a temporary one that serves all
  // the pieces.
  HDC image_dc = CreateCompatibleDC(dc_);
  HGDIOBJ previous = SelectObject(image_dc, bitmap);
  // HALFTONE averages source pixels when StretchBlt resizes. The old mode is put back afterwards
  // because dc_ outlives this call.
  int old_mode = SetStretchBltMode(dc_, HALFTONE);
  DrawNineGrid(paint, dest, source, corner, xtiled, ytiled, [&](const ImagePiece& piece) {
    BlitBitmapPart(dc_, has_alpha, piece.dest, image_dc, piece.source, render_transparent_, fade);
  });
  SetStretchBltMode(dc_, old_mode);
  // The bitmap belongs to the caller, so it is selected out before the DC is deleted.
  SelectObject(image_dc, previous);
  DeleteDC(image_dc);
}

void RenderContext_GdiPlus::DrawImageGdiPlus(const RECT& paint,
                                             Gdiplus::Image* image,
                                             const RECT& dest,
                                             const RECT& source,
                                             const RECT& corner,
                                             BYTE fade,
                                             bool xtiled,
                                             bool ytiled) {
  if (!Intersects(dest, paint) || !image)
    return;
  // One Graphics serves all the pieces, and fade reaches GDI+ through the colour matrix in
  // DrawImageWithAlpha.
  Gdiplus::Graphics graphics(dc_);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  DrawNineGrid(paint, dest, source, corner, xtiled, ytiled, [&](const ImagePiece& piece) {
    DrawImageWithAlpha(graphics, image, piece.source, piece.dest, fade);
  });
}

void RenderContext_GdiPlus::DrawColorByName(const RECT& rect,
                                            const std::wstring& name,
                                            BYTE alpha) {
  if (name.empty())
    return;
  DrawColor(rect, GlobalManager::GetTextColor(name), alpha);
}

void RenderContext_GdiPlus::DrawColor(const RECT& rect, DWORD color, BYTE alpha) {
  if (alpha < kOpaque) {
    // Scales only the top byte: 0x80FF0000 with alpha 128 gives 128 * 128 / 255 = 64, so
    // 0x40FF0000. Multiplying before dividing keeps the integer result from dropping to 0.
    DWORD color_alpha = (color >> 24) * alpha / 255;
    color = (color_alpha << 24) | (color & 0x00FFFFFF);
  }
  Gdiplus::Graphics graphics(dc_);
  Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
  graphics.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                         static_cast<INT>(Width(rect)), static_cast<INT>(Height(rect)));
}

void RenderContext_GdiPlus::DrawText(const RECT& rect,
                                     const std::wstring& text,
                                     DWORD color,
                                     const std::wstring& font_id,
                                     UINT flags,
                                     BYTE alpha,
                                     bool line_limit) {
  if (text.empty())
    return;
  Gdiplus::Graphics graphics(dc_);
  if (text_anti_alias_enabled) {
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  }
  Gdiplus::Font* font = GdiplusFontOf(font_id);
  // Without a GDI+ font the text is skipped silently; MeasureText still reports a 1 by 1 box for
  // it.
  if (!font)
    return;
  std::unique_ptr<Gdiplus::StringFormat> format = TypographicFormat();
  ApplyTextFlags(flags, line_limit, *format);
  // Only alpha is recomputed; the casts pick red, green and blue out of the 0xAARRGGBB value by
  // keeping the low byte of each shift.
  Gdiplus::Color ink(TextAlpha(color, alpha), static_cast<BYTE>(color >> 16),
                     static_cast<BYTE>(color >> 8), static_cast<BYTE>(color));
  Gdiplus::SolidBrush brush(ink);
  graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), font, LayoutRect(rect),
                      format.get(), &brush);
}

void RenderContext_GdiPlus::DrawTextWithEffect(const RECT& rect,
                                               const std::wstring& text,
                                               DWORD color,
                                               const std::wstring& font_id,
                                               UINT flags,
                                               ITextEffect* effect,
                                               bool line_limit) {
  if (text.empty())
    return;
  Gdiplus::Graphics graphics(dc_);
  if (text_anti_alias_enabled) {
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  }
  Gdiplus::Font* font = GdiplusFontOf(font_id);
  if (!font || !effect)
    return;
  std::unique_ptr<Gdiplus::StringFormat> format = TypographicFormat();
  ApplyTextFlags(flags, line_limit, *format);
  // The colour goes to the effect unchanged, without the alpha adjustment DrawText makes. The
  // graphics and the format are destroyed when this method returns, so the effect may use them
  // only during the call.
  effect->DrawText(rect, text, color, &graphics, font, format.get());
}

RECT RenderContext_GdiPlus::MeasureText(const std::wstring& text,
                                        const std::wstring& font_id,
                                        UINT flags,
                                        int width) {
  Gdiplus::Graphics graphics(dc_);
  Gdiplus::Font* font = GdiplusFontOf(font_id);
  if (!font)
    return {0, 0, 1, 1};
  std::unique_ptr<Gdiplus::StringFormat> format = TypographicFormat();
  bool single_line = (flags & DT_SINGLELINE) != 0;
  // Only wrapping is taken from flags here; alignment and ellipsis bits don't affect the
  // measurement.
  format->SetFormatFlags(single_line ? Gdiplus::StringFormatFlagsNoWrap : 0);
  // GDI+ reads a zero layout size as no limit, so a width of -1 measures the text unbounded.
  Gdiplus::RectF layout(0, 0, 0, 0);
  if (width != -1) {
    Gdiplus::REAL height = 0;
    // A single line gets the probe's height as its limit. Multi-line text keeps height 0, so it
    // wraps at width and grows downward freely.
    if (single_line) {
      Gdiplus::RectF probe;
      graphics.MeasureString(kSingleLineProbe, 2, font, Gdiplus::RectF(0, 0, 0, 0), format.get(),
                             &probe);
      height = probe.Height;
    }
    layout = Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), height);
  }
  Gdiplus::RectF bounds;
  graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), font, layout, format.get(),
                         &bounds);
  // The casts drop fractions, so 1 is added to the far edges to keep the last partial pixel: X 0
  // and Width 20.3 give right 21. A whole width of 20 also becomes 21, and empty text with zero
  // bounds gives a 1 by 1 box.
  return {static_cast<LONG>(bounds.X), static_cast<LONG>(bounds.Y),
          static_cast<LONG>(bounds.X + bounds.Width + 1),
          static_cast<LONG>(bounds.Y + bounds.Height + 1)};
}

}  // namespace ui
