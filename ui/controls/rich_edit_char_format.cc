/*
 * Converts named colours and GDI fonts into the values the text engine's character format takes.
 * Font lookup falls back step by step, and a DPI that is not positive is replaced before it is
 * used as a divisor.
 */
#include "ui/controls/rich_edit_char_format.h"

#include <cwchar>

#include "ui/core/global_manager.h"

namespace ui {

namespace {

constexpr int kDefaultDpi = 96;
constexpr int kTwipsPerInch = 1440;
constexpr LONG kBoldWeight = 700;

void SetEffect(CHARFORMAT2W& format, DWORD effect, bool on) {
  if (on)
    format.dwEffects |= effect;
  else
    format.dwEffects &= ~effect;
}

}  // namespace

COLORREF ColorRefOfName(const std::wstring& name) {
  // The table's value has red above green above blue: 0xFF336699 becomes 0x00996633.
  DWORD argb = GlobalManager::GetTextColor(name);
  DWORD red = (argb >> 16) & 0xFF;
  DWORD green = (argb >> 8) & 0xFF;
  DWORD blue = argb & 0xFF;
  return red | (green << 8) | (blue << 16);
}

int DpiOrDefault(int dpi) {
  return dpi > 0 ? dpi : kDefaultDpi;
}

void ApplyFontToCharFormat(const LOGFONTW& font, int vertical_dpi, CHARFORMAT2W& format) {
  // A negative lfHeight is a character height in pixels, and the minus sign makes it positive: -12
  // at 96 DPI gives 17280 / 96 = 180 twips, or 9 points.
  format.yHeight = font.lfHeight * -kTwipsPerInch / DpiOrDefault(vertical_dpi);
  SetEffect(format, CFE_BOLD, font.lfWeight >= kBoldWeight);
  SetEffect(format, CFE_ITALIC, font.lfItalic != 0);
  SetEffect(format, CFE_UNDERLINE, font.lfUnderline != 0);
  format.bCharSet = font.lfCharSet;
  format.bPitchAndFamily = font.lfPitchAndFamily;
  std::wmemset(format.szFaceName, 0, kFaceNameChars);
  // Copies at most kFaceNameChars - 1 characters, so the last one stays the terminating zero.
  for (int index = 0; index < kFaceNameChars - 1 && font.lfFaceName[index]; ++index)
    format.szFaceName[index] = font.lfFaceName[index];
}

HFONT FontOfId(const std::wstring& font_id) {
  FontRecord* record = GlobalManager::GetFont(font_id);
  if (!record)
    record = GlobalManager::GetFont(std::wstring());
  // A record without a font handle also falls through to the stock font.
  if (record && record->font)
    return record->font;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool ReadLogFont(HFONT font, LOGFONTW& logfont) {
  if (!font)
    return false;
  logfont = {};
  return GetObjectW(font, sizeof(LOGFONTW), &logfont) == static_cast<int>(sizeof(LOGFONTW));
}

}  // namespace ui
