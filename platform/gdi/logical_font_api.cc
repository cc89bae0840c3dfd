// Logical fonts: GDI only keeps them; the GDI+ classes turn them into Pango fonts.

#include "platform/gdi/gdi_api.h"
#include "platform/gdi/gdi_objects.h"

HFONT CreateFontIndirectW(const LOGFONTW* logfont) {
  if (!logfont)
    return nullptr;
  LOGFONTW kept = *logfont;
  kept.lfFaceName[LF_FACESIZE - 1] = L'\0';
  auto font = std::make_shared<gdi::FontObject>(kept);
  return static_cast<HFONT>(gdi::ObjectTable::Instance().Add(std::move(font)));
}
