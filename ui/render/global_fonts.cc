/*
 * Creates the fonts used for text and keeps them by id until RemoveAllFonts. AddFont settles the
 * face, scales the size, makes a matching GDI and GDI+ pair, and stores it in a record that owns
 * both; GetFont looks the record up. The names "system" and "button" are resolved through the
 * table filled by ProbeUiFontFaces, so the probe has to run before fonts are added under those
 * names. The font map and the memory DC are shared static state without locking.
 */
#include "ui/render/global_fonts.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/graphics.h"
#include "platform/win32/arithmetic_api.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/font_record.h"
#include "ui/core/global_manager.h"
#include "ui/core/windows_version.h"

namespace ui {

// All false until the probe has run; until then ChosenFace gives the default face for "system" and
// "button".
bool ui_font_face_present[kUiFontFaceCount] = {};

namespace {

constexpr LONG kBoldWeightIncrease = 700;
constexpr LONG kProbeHeight = -12;
// Both offsets come from the system faces but are applied to the button faces too, so the two
// families must keep the same order in the index enumeration.
constexpr int kBoldOffset = kSystemBoldFace - kSystemRegularFace;
constexpr int kItalicOffset = kSystemItalicFace - kSystemRegularFace;

struct FontMap {
  std::map<std::wstring, std::unique_ptr<FontRecord>> records;
  std::wstring default_id;
  // Fonts made under an id already taken: not in the map, but kept until RemoveAllFonts so that
  // the handle AddFont gave for them stays valid.
  std::vector<std::unique_ptr<FontRecord>> unlisted;
};

FontMap& Fonts() {
  static FontMap fonts;
  return fonts;
}

HDC& MemoryDcSlot() {
  static HDC dc = nullptr;
  return dc;
}

// Created on first use and then shared. After DeleteMemoryDC clears the slot, the next call makes
// a new one.
HDC MemoryDc() {
  HDC& dc = MemoryDcSlot();
  if (dc)
    return dc;
  HDC screen = GetDC(nullptr);
  dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  return dc;
}

const std::wstring& DefaultFace() {
  static const std::wstring face = IsWindowsVersionOrLater(0) ? L"微软雅黑" : L"Arial";
  return face;
}

LOGFONTW DefaultGuiLogFont() {
  LOGFONTW logfont{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logfont), &logfont);
  return logfont;
}

void CopyFaceName(const std::wstring& face, LOGFONTW& logfont) {
  // One place is kept for the terminator, so a name longer than 31 characters is cut.
  size_t kept = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), kept, logfont.lfFaceName);
  logfont.lfFaceName[kept] = L'\0';
}

// GDI+ cannot use every font GDI can, such as raster fonts, so availability is tested by making
// one.
bool GdiplusFindsFont(HDC dc, const LOGFONTW& logfont) {
  Gdiplus::Font font(dc, &logfont);
  return font.IsAvailable();
}

// The regular face of the UI family a face name stands for; kUiFontFaceCount for any other name.
int UiFamilyOf(const std::wstring& face) {
  if (face == L"system")
    return kSystemRegularFace;
  if (face == L"button")
    return kButtonRegularFace;
  return kUiFontFaceCount;
}

// Bold wins when both are set, so bold italic text takes the family's bold face; FontLogFont still
// adds the italic flag.
int StyleOffset(bool bold, bool italic) {
  if (bold)
    return kBoldOffset;
  if (italic)
    return kItalicOffset;
  return 0;
}

std::wstring ChosenFace(const std::wstring& face, bool bold, bool italic) {
  int regular = UiFamilyOf(face);
  if (regular == kUiFontFaceCount)
    return face;
  int index = regular + StyleOffset(bold, italic);
  if (!ui_font_face_present[index])
    return DefaultFace();
  return UiFontFaces[index];
}

int ScaledFontSize(int size) {
  const DpiScale& dpi = DpiScale::GetInstance();
  if (!dpi.aware || dpi.scale == 100)
    return size;
  // A size of 12 at scale 150 becomes 18; MulDiv rounds to the nearest whole number.
  return MulDiv(size, dpi.scale, 100);
}

// Negated as the machine negates: the lowest int stays itself instead of overflowing.
LONG NegatedHeight(int size) {
  return static_cast<LONG>(0u - static_cast<uint32_t>(size));
}

LOGFONTW FontLogFont(const std::wstring& face, int size, bool bold, bool underline, bool italic) {
  LOGFONTW logfont = DefaultGuiLogFont();
  CopyFaceName(face, logfont);
  logfont.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks GDI for a character height, without the internal leading a positive
  // cell height includes.
  logfont.lfHeight = NegatedHeight(size);
  if (bold)
    logfont.lfWeight += kBoldWeightIncrease;
  if (underline)
    logfont.lfUnderline = 1;
  if (italic)
    logfont.lfItalic = 1;
  return logfont;
}

// A GDI font with the GDI+ font text is drawn with; both are made or neither.
struct MadeFonts {
  HFONT font = nullptr;
  std::unique_ptr<Gdiplus::Font> gdiplus_font;
};

bool MakeFonts(const LOGFONTW& logfont, MadeFonts& made) {
  HFONT font = CreateFontIndirectW(&logfont);
  auto gdiplus_font = std::make_unique<Gdiplus::Font>(MemoryDc(), &logfont);
  if (font && gdiplus_font->IsAvailable()) {
    made = {font, std::move(gdiplus_font)};
    return true;
  }
  // The GDI+ font frees itself, but a bare handle does not, so it is deleted when only the GDI
  // half succeeded.
  if (font)
    DeleteObject(font);
  return false;
}

// GDI+ gives a font's logical font only through a graphics; the memory DC's serves.
bool ReadLogFontBack(const Gdiplus::Font& font, LOGFONTW& logfont) {
  Gdiplus::Graphics graphics(MemoryDc());
  return font.GetLogFontW(&graphics, &logfont) == Gdiplus::Ok;
}

INT FallbackStyle(bool bold, bool underline, bool italic) {
  INT style = Gdiplus::FontStyleRegular;
  if (bold)
    style |= Gdiplus::FontStyleBold;
  if (italic)
    style |= Gdiplus::FontStyleItalic;
  if (underline)
    style |= Gdiplus::FontStyleUnderline;
  return style;
}

// The generic sans-serif family at the size asked in points, for a face GDI+ cannot make.
bool MakeFallbackFonts(int size, bool bold, bool underline, bool italic, MadeFonts& made) {
  auto gdiplus_font = std::make_unique<Gdiplus::Font>(
      Gdiplus::FontFamily::GenericSansSerif(), static_cast<Gdiplus::REAL>(size),
      FallbackStyle(bold, underline, italic), Gdiplus::UnitPoint);
  if (!gdiplus_font->IsAvailable())
    return false;
  // The GDI font is built from the logical font GDI+ reports, so both halves describe the same
  // face.
  LOGFONTW logfont;
  if (!ReadLogFontBack(*gdiplus_font, logfont))
    return false;
  HFONT font = CreateFontIndirectW(&logfont);
  if (!font)
    return false;
  made = {font, std::move(gdiplus_font)};
  return true;
}

// An empty id becomes the number of listed fonts: with three in the map the new one is "3".
std::wstring FontIdFor(const std::wstring& id) {
  if (!id.empty())
    return id;
  return std::to_wstring(Fonts().records.size());
}

std::unique_ptr<FontRecord> MakeRecord(MadeFonts made,
                                       const std::wstring& face,
                                       int size,
                                       bool bold,
                                       bool underline,
                                       bool italic) {
  auto record = std::make_unique<FontRecord>();
  record->font = made.font;
  record->face = face;
  record->size = size;
  record->bold = bold;
  record->underline = underline;
  record->italic = italic;
  // Ownership moves to the record, whose destructor deletes both the GDI+ font and the handle.
  record->gdiplus_font = made.gdiplus_font.release();
  return record;
}

void StoreFont(const std::wstring& id, std::unique_ptr<FontRecord> record, bool is_default) {
  FontMap& fonts = Fonts();
  if (is_default)
    fonts.default_id = id;
  // The first font under an id stays the one GetFont finds; a later one is only kept alive.
  if (fonts.records.count(id)) {
    fonts.unlisted.push_back(std::move(record));
    return;
  }
  fonts.records.emplace(id, std::move(record));
}

}  // namespace

const std::wstring& GetDefaultFontFace() {
  return DefaultFace();
}

// Accepts just the regular index of a family and tests its three faces in turn. The logical font
// is changed as it goes, so the caller passes a separate copy for each family.
void ProbeUiFontFamily(HDC dc, UiFontFaceIndex regular, LOGFONTW& logfont) {
  if (regular != kSystemRegularFace && regular != kButtonRegularFace)
    return;
  for (int offset : {0, kBoldOffset, kItalicOffset}) {
    int index = regular + offset;
    if (UiFontFaces[index].empty())
      continue;
    CopyFaceName(UiFontFaces[index], logfont);
    if (offset == kBoldOffset)
      logfont.lfWeight += kBoldWeightIncrease;
    if (offset == kItalicOffset)
      logfont.lfItalic = 1;
    ui_font_face_present[index] = GdiplusFindsFont(dc, logfont);
  }
}

FontRecord::~FontRecord() {
  if (font)
    DeleteObject(font);
  delete gdiplus_font;
}

void GlobalManager::ProbeUiFontFaces() {
  LOGFONTW start = DefaultGuiLogFont();
  start.lfHeight = kProbeHeight;
  start.lfCharSet = DEFAULT_CHARSET;
  LOGFONTW system = start;
  ProbeUiFontFamily(MemoryDc(), kSystemRegularFace, system);
  LOGFONTW button = start;
  ProbeUiFontFamily(MemoryDc(), kButtonRegularFace, button);
}

void GlobalManager::DeleteMemoryDC() {
  HDC& dc = MemoryDcSlot();
  if (dc)
    DeleteDC(dc);
  dc = nullptr;
}

HFONT GlobalManager::AddFont(const std::wstring& id,
                             const std::wstring& face,
                             int size,
                             bool bold,
                             bool underline,
                             bool italic,
                             bool is_default) {
  // The default face is decided on the first call, whatever it asks for.
  DefaultFace();
  std::wstring font_id = FontIdFor(id);
  std::wstring chosen_face = ChosenFace(face, bold, italic);
  int scaled_size = ScaledFontSize(size);
  MadeFonts made;
  // The first attempt takes the scaled size as a height, while the fallback takes the unscaled
  // size, because it is given in points.
  if (!MakeFonts(FontLogFont(chosen_face, scaled_size, bold, underline, italic), made) &&
      !MakeFallbackFonts(size, bold, underline, italic, made))
    return nullptr;
  HFONT font = made.font;
  StoreFont(font_id, MakeRecord(std::move(made), chosen_face, scaled_size, bold, underline, italic),
            is_default);
  return font;
}

// An empty id asks for the default font. The record stays owned by the map, and the result is null
// when nothing is listed under the id.
FontRecord* GlobalManager::GetFont(const std::wstring& id) {
  FontMap& fonts = Fonts();
  auto found = fonts.records.find(id.empty() ? fonts.default_id : id);
  if (found == fonts.records.end())
    return nullptr;
  return found->second.get();
}

// Destroys every record, so handles from AddFont and pointers from GetFont must no longer be used
// afterwards.
void GlobalManager::RemoveAllFonts() {
  Fonts().records.clear();
  Fonts().unlisted.clear();
}

}  // namespace ui
