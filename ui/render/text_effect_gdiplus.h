#pragma once

// The text effect drawn with GDI+: the text becomes a path, stroked by a stack of pens widest
// first and filled with a colour or a diagonal gradient. Laid out run by run, a run is one
// user-perceived character (a Thai base with its mark, joined Arabic letters), and text holding
// Arabic runs right to left. Made by the render factory for a label, which owns it. UI thread only.

#include <string>
#include <vector>

#include "ui/render/text_effect.h"

namespace Gdiplus {
class FontFamily;
class GraphicsPath;
}  // namespace Gdiplus

namespace ui {

class TextEffect_GdiPlus : public ITextEffect {
 public:
  using GlyphRuns = std::vector<std::wstring>;
  // Each line's runs in left-to-right visual order.
  using TextLines = std::vector<GlyphRuns>;

  TextEffect_GdiPlus() = default;
  ~TextEffect_GdiPlus() override = default;
  TextEffect_GdiPlus(const TextEffect_GdiPlus&) = delete;
  TextEffect_GdiPlus& operator=(const TextEffect_GdiPlus&) = delete;

  void SetTextGradient(DWORD color1, DWORD color2, float width_ratio, float height_ratio) override;
  void SetOutlineGradient(DWORD color1, DWORD color2, int width, bool gradient) override;
  void SetLayoutMode(int mode) override;
  int GetLayoutMode() const override;
  int DrawText(const RECT& rect,
               const std::wstring& text,
               DWORD color,
               Gdiplus::Graphics* graphics,
               Gdiplus::Font* font,
               Gdiplus::StringFormat* format) override;

  // One colour per pixel of width, innermost first: a horizontal gradient made opaque, or the
  // first half colour1 and the rest colour2. Empty for a width of 0 or less, or above
  // kMaxOutlineWidth, which no label needs and which would only exhaust memory.
  static void BuildGradientColors(DWORD color1,
                                  DWORD color2,
                                  int width,
                                  bool gradient,
                                  std::vector<DWORD>* colors);
  static constexpr int kMaxOutlineWidth = 4096;
  // At least 1.
  static int MeasureSpaceWidth(Gdiplus::Graphics* graphics,
                               Gdiplus::Font* font,
                               Gdiplus::StringFormat* format);
  // False for an empty text or one that does not convert; the lines split before stay.
  static bool BreakLines(const std::wstring& text, TextLines* lines);
  // Arabic joining: letters that join stay in one run. Runs in logical order.
  static void SplitGlyphRuns(const std::wstring& line, GlyphRuns* runs);

 private:
  // The cached lines, split again only when the text changes.
  void UpdateCachedLines(const std::wstring& text);
  // Adds the cached lines run by run.
  void AddRuns(const RECT& rect,
               Gdiplus::Graphics* graphics,
               Gdiplus::Font* font,
               const Gdiplus::FontFamily& family,
               Gdiplus::StringFormat* format,
               Gdiplus::GraphicsPath* path);
  void DrawOutline(Gdiplus::Graphics* graphics, const Gdiplus::GraphicsPath& path) const;
  int FillText(const RECT& rect,
               DWORD color,
               Gdiplus::Graphics* graphics,
               const Gdiplus::GraphicsPath& path) const;

  bool outline_on_ = false;
  std::vector<DWORD> outline_colors_;
  bool gradient_on_ = false;
  DWORD gradient_color1_ = 0;
  DWORD gradient_color2_ = 0;
  float width_ratio_ = 0.3f;
  float height_ratio_ = 0.3f;
  int space_width_ = -1;
  int layout_mode_ = 0;
  std::wstring cached_text_;
  TextLines cached_lines_;
};

}  // namespace ui
