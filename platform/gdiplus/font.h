#pragma once

// A GDI+ font: a family, an em size in a unit and a style. Made from a GDI logical font (the
// face must be a family fontconfig knows) or from a family. It holds no glyphs: the text engine
// lays text out with it. Sizes are converted to pixels at 96 DPI. UI thread only.

#include <string>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class FontFamily;
// Only a handle here: fonts read nothing from it (every DC has 96 DPI).
class Graphics;

enum FontStyle : int {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

class Font {
 public:
  // The size is -lfHeight in world units (pixels). A positive lfHeight, which GDI reads as the
  // cell height, is taken as the size too, as our GDI takes it; 0 means 12; sizes stop at 32767.
  // Bold from a weight of 600 up. Status NotTrueTypeFont when fontconfig has no family of the
  // face's name, InvalidParameter for a handle that is no DC or a null logical font.
  Font(HDC hdc, const LOGFONTW* logfont);
  // The same from the logical font an HFONT keeps; InvalidParameter when it is no font.
  Font(HDC hdc, HFONT hfont);
  // InvalidParameter for an unavailable family, an em size that is not positive or above 32767
  // pixels, a style with other bits than FontStyle's, or the unit display.
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  Font* Clone() const;

  Status GetFamily(FontFamily* family) const;
  REAL GetSize() const;
  INT GetStyle() const;
  Unit GetUnit() const;
  // The line spacing in pixels at the given DPI; at 96 DPI for a graphics. 0 when unavailable.
  REAL GetHeight(REAL dpi) const;
  REAL GetHeight(const Graphics* graphics) const;
  // Weight 700 or 400, the style's bits, DEFAULT_CHARSET, the face cut to LF_FACESIZE - 1 and
  // lfHeight the negated em size in pixels at 96 DPI, rounded. The graphics must be given, as GDI+
  // asks, but is not read.
  Status GetLogFontW(const Graphics* graphics, LOGFONTW* logfont) const;

  BOOL IsAvailable() const { return available_; }
  // The status of the last call that failed, then Ok again.
  Status GetLastStatus() const;

  // The em size in pixels at 96 DPI; 0 when unavailable. For the text engine.
  REAL GetPixelSize() const;

 private:
  Font() = default;
  Status InitFromLogFont(HDC hdc, const LOGFONTW* logfont);
  Status InitFromFamily(const FontFamily* family, REAL em_size, INT style, Unit unit);
  Status SetStatus(Status status) const;

  std::wstring family_;
  REAL size_ = 0;
  INT style_ = FontStyleRegular;
  Unit unit_ = UnitWorld;
  bool available_ = false;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
