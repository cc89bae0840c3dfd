/*
 * Turns a GDI logical font, or a family with an em size, into a checked description for the text
 * engine. All three public constructors lead to InitFromFamily, which fills the fields only once
 * its checks have passed, so a font that fails keeps its defaults. Later calls test available_ and
 * note failures through SetStatus, const methods included, until GetLastStatus reads and clears
 * them. Sizes stay in the caller's unit and become pixels on request.
 */
#include "platform/gdiplus/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/dc_internals.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/pango_fonts.h"

namespace Gdiplus {

namespace {

// Pango keeps sizes in 1/1024 of a pixel within an int; our GDI cuts heights to the same.
constexpr REAL kMaxPixelSize = 32767;
constexpr int64_t kDefaultPixelHeight = 12;
constexpr LONG kFirstBoldWeight = 600;
constexpr LONG kBoldWeight = 700;
constexpr INT kAllStyles =
    FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeout;
constexpr REAL kScreenDpi = 96;

bool IsDc(HDC hdc) {
  gdi::DcDrawingTarget target;
  return gdi::GetDcDrawingTarget(hdc, &target);
}

// A face name may fill the whole array with no terminator; the bounded search then ends at the
// array's end.
std::wstring FaceName(const LOGFONTW& logfont) {
  const WCHAR* end = std::find(logfont.lfFaceName, logfont.lfFaceName + LF_FACESIZE, L'\0');
  return std::wstring(logfont.lfFaceName, end);
}

REAL PixelHeight(LONG height) {
  // Widened before abs, because the lowest LONG has no positive counterpart. -16 and 16 both give
  // 16, and 40000 is cut to 32767.
  int64_t pixels = std::abs(int64_t{height});
  if (pixels == 0)
    return kDefaultPixelHeight;
  return static_cast<REAL>(std::min<int64_t>(pixels, static_cast<int64_t>(kMaxPixelSize)));
}

// Weights collapse to one bit: 650 becomes bold and comes back from GetLogFontW as 700.
INT StyleOf(const LOGFONTW& logfont) {
  INT style = FontStyleRegular;
  if (logfont.lfWeight >= kFirstBoldWeight)
    style |= FontStyleBold;
  if (logfont.lfItalic)
    style |= FontStyleItalic;
  if (logfont.lfUnderline)
    style |= FontStyleUnderline;
  if (logfont.lfStrikeOut)
    style |= FontStyleStrikeout;
  return style;
}

// World units are pixels: no drawing class scales them for a font.
REAL PixelsPerUnitAt(Unit unit, REAL dpi) {
  // At 96 DPI a point is 96 / 72 pixels, so 12 points make 16. UnitDisplay and unknown values
  // reach the 0 below, which InitFromFamily refuses.
  switch (unit) {
    case UnitWorld:
    case UnitPixel:
      return 1;
    case UnitPoint:
      return dpi / 72;
    case UnitInch:
      return dpi;
    case UnitDocument:
      return dpi / 300;
    case UnitMillimeter:
      return dpi / 25.4f;
    case UnitDisplay:
      break;
  }
  return 0;
}

// Pixels per unit at 96 DPI; 0 for the unit display and values outside Unit.
REAL PixelsPerUnit(Unit unit) {
  return PixelsPerUnitAt(unit, kScreenDpi);
}

}  // namespace

Font::Font(HDC hdc, const LOGFONTW* logfont) {
  SetStatus(InitFromLogFont(hdc, logfont));
}

Font::Font(HDC hdc, HFONT hfont) {
  LOGFONTW logfont{};
  if (!gdi::GetFontLogFont(hfont, &logfont)) {
    SetStatus(InvalidParameter);
    return;
  }
  SetStatus(InitFromLogFont(hdc, &logfont));
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
  SetStatus(InitFromFamily(family, emSize, style, unit));
}

Status Font::InitFromLogFont(HDC hdc, const LOGFONTW* logfont) {
  if (!logfont || !IsDc(hdc))
    return InvalidParameter;
  FontFamily family(FaceName(*logfont).c_str());
  if (!family.IsAvailable())
    return NotTrueTypeFont;
  // The height is already cut to the limit, so the size check there passes. The name is copied, so
  // the local family may go.
  return InitFromFamily(&family, PixelHeight(logfont->lfHeight), StyleOf(*logfont), UnitWorld);
}

Status Font::InitFromFamily(const FontFamily* family, REAL em_size, INT style, Unit unit) {
  if (!family || !family->IsAvailable() || (style & ~kAllStyles) != 0)
    return InvalidParameter;
  REAL pixels_per_unit = PixelsPerUnit(unit);
  // NaN would slip through the comparisons, hence isfinite. 24576 points would be 32768 pixels and
  // are refused.
  if (pixels_per_unit <= 0 || !std::isfinite(em_size) || em_size <= 0 ||
      em_size * pixels_per_unit > kMaxPixelSize)
    return InvalidParameter;
  family_ = FamilyNameOf(*family);
  size_ = em_size;
  style_ = style;
  unit_ = unit;
  available_ = true;
  return Ok;
}

Font* Font::Clone() const {
  auto* copy = new Font();
  copy->family_ = family_;
  copy->size_ = size_;
  copy->style_ = style_;
  copy->unit_ = unit_;
  copy->available_ = available_;
  // The copy of a failed font reports InvalidParameter, whatever the first failure was; a status
  // pending on a good font is not carried over.
  copy->last_status_ = available_ ? Ok : InvalidParameter;
  return copy;
}

Status Font::GetFamily(FontFamily* family) const {
  if (!family || !available_)
    return SetStatus(InvalidParameter);
  // Written directly as a friend, with no fontconfig lookup, so it works even if the family has
  // gone since.
  family->name_ = family_;
  family->available_ = true;
  family->last_status_ = Ok;
  return Ok;
}

REAL Font::GetSize() const {
  if (!available_)
    SetStatus(InvalidParameter);
  return size_;
}

INT Font::GetStyle() const {
  if (!available_)
    SetStatus(InvalidParameter);
  return style_;
}

Unit Font::GetUnit() const {
  if (!available_)
    SetStatus(InvalidParameter);
  return unit_;
}

REAL Font::GetHeight(REAL dpi) const {
  if (!available_ || !std::isfinite(dpi) || dpi <= 0) {
    SetStatus(InvalidParameter);
    return 0;
  }
  // Spacing is measured at 96 DPI and then scaled: at 192 DPI a font in points doubles, while one
  // in pixels or world units stays the same. An available font's unit never gives a zero divisor.
  REAL spacing = gdiplus_text::LineSpacing({family_, GetPixelSize(), style_});
  return spacing * PixelsPerUnitAt(unit_, dpi) / PixelsPerUnit(unit_);
}

REAL Font::GetHeight(const Graphics* /*graphics*/) const {
  return GetHeight(kScreenDpi);
}

Status Font::GetLogFontW(const Graphics* graphics, LOGFONTW* logfont) const {
  if (!graphics || !logfont || !available_)
    return SetStatus(InvalidParameter);
  *logfont = LOGFONTW{};
  // 10 points are 13.33 pixels and give -13. The floor of 1 keeps tiny sizes from rounding to 0,
  // which would read back as the default height.
  logfont->lfHeight = -std::max(1L, std::lround(GetPixelSize()));
  logfont->lfWeight = (style_ & FontStyleBold) ? kBoldWeight : FW_NORMAL;
  logfont->lfItalic = (style_ & FontStyleItalic) ? 1 : 0;
  logfont->lfUnderline = (style_ & FontStyleUnderline) ? 1 : 0;
  logfont->lfStrikeOut = (style_ & FontStyleStrikeout) ? 1 : 0;
  logfont->lfCharSet = DEFAULT_CHARSET;
  size_t kept = std::min<size_t>(family_.size(), LF_FACESIZE - 1);
  std::copy_n(family_.begin(), kept, logfont->lfFaceName);
  return Ok;
}

Status Font::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

REAL Font::GetPixelSize() const {
  return available_ ? size_ * PixelsPerUnit(unit_) : 0;
}

Status Font::SetStatus(Status status) const {
  // Ok does not overwrite an earlier failure, which waits for GetLastStatus.
  if (status != Ok)
    last_status_ = status;
  return status;
}

}  // namespace Gdiplus
