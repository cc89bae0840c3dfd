#pragma once

// What the rich edit and its host share about the engine's character format: colours from the
// global colour table and the parts of a GDI font the engine reads.

#include <string>

#include "platform/gdi/gdi_api.h"
#include "platform/textserv/text_formats.h"

namespace ui {

// The named colour as COLORREF (alpha dropped, red and blue exchanged); black for a name the
// table lacks.
COLORREF ColorRefOfName(const std::wstring& name);

// A device context that reports no DPI is taken as 96.
int DpiOrDefault(int dpi);

// Height in twips at `vertical_dpi`, bold, italic and underline (each set or cleared), the
// character set, pitch and family and the face of the font.
void ApplyFontToCharFormat(const LOGFONTW& font, int vertical_dpi, CHARFORMAT2W& format);

// The global font of the id, the default font for an id the table lacks, the stock font when
// there is none.
HFONT FontOfId(const std::wstring& font_id);

// The font's LOGFONTW; false for a handle that is not a font.
bool ReadLogFont(HFONT font, LOGFONTW& logfont);

}  // namespace ui
