#pragma once

// Placeholder until the text effect lands; the real class replaces this file.

#include "ui/render/text_effect.h"

namespace ui {

class TextEffect_GdiPlus : public ITextEffect {
 public:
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
};

}  // namespace ui
