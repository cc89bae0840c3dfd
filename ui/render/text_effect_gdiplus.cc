/*
 * Implements the text effect interface without any state: the setters discard their arguments, the
 * layout mode reads as 0, and DrawText returns 0, the GDI+ Ok status, without drawing.
 */
#include "ui/render/text_effect_gdiplus.h"

namespace ui {

void TextEffect_GdiPlus::SetTextGradient(DWORD, DWORD, float, float) {}

void TextEffect_GdiPlus::SetOutlineGradient(DWORD, DWORD, int, bool) {}

void TextEffect_GdiPlus::SetLayoutMode(int) {}

int TextEffect_GdiPlus::GetLayoutMode() const {
  return 0;
}

int TextEffect_GdiPlus::DrawText(const RECT&,
                                 const std::wstring&,
                                 DWORD,
                                 Gdiplus::Graphics*,
                                 Gdiplus::Font*,
                                 Gdiplus::StringFormat*) {
  return 0;
}

}  // namespace ui
