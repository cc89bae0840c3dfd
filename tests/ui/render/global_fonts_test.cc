/*
 * Checks how fonts are added to and found in the global font map, and how the configured UI faces
 * are probed and chosen. AddFont produces a GDI handle and a GDI+ font for one record; the tests
 * read the record by id and inspect both fonts, since they can differ when a face is missing. The
 * faces, their presence flags, the DPI scale and the font map are all global. The fixture
 * therefore saves and restores them around each test, and the tests choose their scale and faces
 * before adding a font.
 */
#include "ui/render/global_fonts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <string>

#include "launcher/system/ui_font_faces.h"
#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/font_record.h"
#include "ui/core/global_manager.h"

namespace {

using ui::FontRecord;
using ui::GlobalManager;

// The default face on version 6.0 and later; the test font set lacks it.
const wchar_t kDefaultFace[] = L"微软雅黑";
const wchar_t kMissingFace[] = L"No Such Face";

// A face name may fill the whole array without a terminator, so the length is bounded.
std::wstring FaceOf(const LOGFONTW& logfont) {
  return std::wstring(logfont.lfFaceName, wcsnlen(logfont.lfFaceName, LF_FACESIZE));
}

// False when the handle is no live font.
bool LogFontOf(HFONT font, LOGFONTW* logfont) {
  *logfont = LOGFONTW{};
  // GetObjectW returns the number of bytes it stored, so anything but the full size means the
  // handle gave no logical font.
  return GetObjectW(font, sizeof(*logfont), logfont) == sizeof(*logfont);
}

std::wstring FamilyOf(const Gdiplus::Font* font) {
  Gdiplus::FontFamily family;
  WCHAR name[LF_FACESIZE];
  // The order matters: the null test protects the first call, and the family is filled in before
  // its name is asked for.
  if (!font || font->GetFamily(&family) != Gdiplus::Ok || family.GetFamilyName(name) != Gdiplus::Ok)
    return L"<none>";
  return name;
}

class GlobalFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_fonts::UseTestFonts());
    // Saved before a test can change them; TearDown puts them back even when a test stops at a
    // failed assertion.
    saved_scale_ = dpi().scale;
    saved_aware_ = dpi().aware;
    for (int i = 0; i < kUiFontFaceCount; ++i) {
      saved_faces_[i] = UiFontFaces[i];
      saved_present_[i] = ui::ui_font_face_present[i];
    }
  }

  void TearDown() override {
    // Fonts are removed here so that the next test starts counting ids from 0.
    GlobalManager::RemoveAllFonts();
    GlobalManager::DeleteMemoryDC();
    dpi().scale = saved_scale_;
    dpi().aware = saved_aware_;
    for (int i = 0; i < kUiFontFaceCount; ++i) {
      UiFontFaces[i] = saved_faces_[i];
      ui::ui_font_face_present[i] = saved_present_[i];
    }
  }

  static ui::DpiScale& dpi() { return ui::DpiScale::GetInstance(); }

  // Sets the six faces, in UiFontFaces' order, and probes them as start-up does.
  static void ProbeFaces(const std::wstring (&faces)[kUiFontFaceCount]) {
    // The faces must be in place first, because probing reads them and sets the presence flags
    // that AddFont later relies on.
    for (int i = 0; i < kUiFontFaceCount; ++i)
      UiFontFaces[i] = faces[i];
    GlobalManager::ProbeUiFontFaces();
  }

  static HFONT AddRegular(const std::wstring& id, const std::wstring& face, int size = 12) {
    return GlobalManager::AddFont(id, face, size, false, false, false, false);
  }

  int saved_scale_ = 100;
  bool saved_aware_ = false;
  std::wstring saved_faces_[kUiFontFaceCount];
  bool saved_present_[kUiFontFaceCount] = {};
};

TEST_F(GlobalFontsTest, AnEmptyIdBecomesTheCountOfFontsSoFar) {
  HFONT first = AddRegular(L"", L"DejaVu Sans");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(GlobalManager::GetFont(L"0"), nullptr);
  EXPECT_EQ(GlobalManager::GetFont(L"0")->font, first);

  ASSERT_NE(AddRegular(L"", L"DejaVu Sans"), nullptr);
  EXPECT_NE(GlobalManager::GetFont(L"1"), nullptr);

  ASSERT_NE(AddRegular(L"title", L"DejaVu Sans"), nullptr);
  ASSERT_NE(AddRegular(L"", L"DejaVu Sans"), nullptr);
  // Named fonts count too: after "0", "1" and "title" the map holds three fonts, so the next
  // generated id is "3" and there is no "2".
  EXPECT_NE(GlobalManager::GetFont(L"3"), nullptr);
}

TEST_F(GlobalFontsTest, AFaceFontconfigKnowsMakesBothFontsFromOneLogicalFont) {
  struct Case {
    bool bold;
    bool underline;
    bool italic;
    LONG weight;
    INT style;
  } cases[] = {
      {false, false, false, FW_NORMAL, Gdiplus::FontStyleRegular},
      {true, false, false, FW_NORMAL + 700, Gdiplus::FontStyleBold},
      {false, true, false, FW_NORMAL, Gdiplus::FontStyleUnderline},
      {false, false, true, FW_NORMAL, Gdiplus::FontStyleItalic},
      {true, true, true, FW_NORMAL + 700,
       Gdiplus::FontStyleBoldItalic | Gdiplus::FontStyleUnderline},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::wstring id = L"font" + std::to_wstring(i++);
    HFONT font = GlobalManager::AddFont(id, L"Loma", 15, c.bold, c.underline, c.italic, false);
    ASSERT_NE(font, nullptr) << id;
    const FontRecord* record = GlobalManager::GetFont(id);
    ASSERT_NE(record, nullptr) << id;
    EXPECT_EQ(record->font, font);
    EXPECT_EQ(record->face, L"Loma");
    EXPECT_EQ(record->size, 15);
    EXPECT_EQ(record->bold, c.bold);
    EXPECT_EQ(record->underline, c.underline);
    EXPECT_EQ(record->italic, c.italic);
    // Adding a font leaves the text metrics at zero.
    EXPECT_EQ(record->metrics.tmHeight, 0);
    EXPECT_EQ(FamilyOf(record->gdiplus_font), L"Loma") << id;
    EXPECT_EQ(record->gdiplus_font->GetStyle(), c.style) << id;
    EXPECT_EQ(record->gdiplus_font->GetPixelSize(), 15) << id;

    LOGFONTW logfont;
    ASSERT_TRUE(LogFontOf(font, &logfont));
    EXPECT_EQ(FaceOf(logfont), L"Loma");
    // A negative height asks for a character height of 15 pixels; a positive one would mean the
    // cell height with its leading.
    EXPECT_EQ(logfont.lfHeight, -15);
    EXPECT_EQ(logfont.lfWeight, c.weight) << id;
    EXPECT_EQ(logfont.lfUnderline, c.underline ? 1 : 0) << id;
    EXPECT_EQ(logfont.lfItalic, c.italic ? 1 : 0) << id;
    EXPECT_EQ(logfont.lfCharSet, DEFAULT_CHARSET);
  }
}

TEST_F(GlobalFontsTest, SystemAndButtonStandForTheProbedUiFaces) {
  // The order is regular, bold, italic, first for system and then for button. The button family
  // gets an empty regular face and a missing bold one, to reach the default by both routes.
  ProbeFaces({L"Loma", L"DejaVu Sans", L"Noto Sans CJK SC", L"", kMissingFace, L"Loma"});
  struct Case {
    const wchar_t* face;
    bool bold;
    bool italic;
    const wchar_t* used;
  } cases[] = {
      {L"system", false, false, L"Loma"},
      {L"system", true, false, L"DejaVu Sans"},
      {L"system", false, true, L"Noto Sans CJK SC"},
      {L"system", true, true, L"DejaVu Sans"},
      {L"button", false, false, kDefaultFace},
      {L"button", true, false, kDefaultFace},
      {L"button", false, true, L"Loma"},
      {L"System", false, false, L"System"},
      {L"Loma", true, false, L"Loma"},
      {L"", false, false, L""},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::wstring id = L"font" + std::to_wstring(i++);
    ASSERT_NE(GlobalManager::AddFont(id, c.face, 14, c.bold, false, c.italic, false), nullptr)
        << c.face;
    EXPECT_EQ(GlobalManager::GetFont(id)->face, c.used)
        << c.face << (c.bold ? " bold" : "") << (c.italic ? " italic" : "");
  }
}

TEST_F(GlobalFontsTest, UiFacesNeverProbedUseTheDefaultFace) {
  // Empty faces are skipped by the probe, and an empty face is never used for "system" even if its
  // flag says it is present.
  ProbeFaces({L"", L"", L"", L"", L"", L""});
  ASSERT_NE(GlobalManager::AddFont(L"title", L"system", 14, true, false, false, false), nullptr);
  EXPECT_EQ(GlobalManager::GetFont(L"title")->face, kDefaultFace);
}

TEST_F(GlobalFontsTest, AFaceGdiplusCannotMakeFallsBackToSansSerifInPoints) {
  // A scale other than 100 keeps the two sizes apart: the record shows the scaled one and the
  // fallback font the original one.
  dpi().scale = 150;
  dpi().aware = true;
  HFONT font = GlobalManager::AddFont(L"title", L"system", 14, true, true, false, false);
  ASSERT_NE(font, nullptr);
  const FontRecord* record = GlobalManager::GetFont(L"title");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->font, font);
  // The record keeps the face that was asked for, although both fonts are really made from the
  // fallback family.
  EXPECT_EQ(record->face, kDefaultFace);
  // 14 * 150 / 100 = 21 pixels, while the fallback below is made with 14 points, without the
  // scale.
  EXPECT_EQ(record->size, 21);
  EXPECT_EQ(FamilyOf(record->gdiplus_font), L"DejaVu Sans");
  EXPECT_EQ(record->gdiplus_font->GetUnit(), Gdiplus::UnitPoint);
  EXPECT_EQ(record->gdiplus_font->GetSize(), 14);
  EXPECT_EQ(record->gdiplus_font->GetStyle(), Gdiplus::FontStyleBold | Gdiplus::FontStyleUnderline);

  LOGFONTW logfont;
  ASSERT_TRUE(LogFontOf(font, &logfont));
  EXPECT_EQ(FaceOf(logfont), L"DejaVu Sans");
  // 14 * 96 / 72 is 18.67, which rounds to 19.
  EXPECT_EQ(logfont.lfHeight, -19);  // 14 points at 96 DPI
  // Here the logical font matches the fallback GDI+ font, so bold is the plain 700 and not the
  // 1100 of a face that was found.
  EXPECT_EQ(logfont.lfWeight, 700);
  EXPECT_EQ(logfont.lfUnderline, 1);
  EXPECT_EQ(logfont.lfItalic, 0);
  EXPECT_EQ(logfont.lfCharSet, DEFAULT_CHARSET);
}

TEST_F(GlobalFontsTest, SizesScaleOnlyWhileAwareAndNotAtOneHundred) {
  struct Case {
    int scale;
    bool aware;
    int size;
    int scaled;
  } cases[] = {
      {150, true, 12, 18}, {150, false, 12, 12}, {100, true, 12, 12},
      {125, true, 13, 16}, {200, true, 9, 18},
  };
  int i = 0;
  for (const Case& c : cases) {
    dpi().scale = c.scale;
    dpi().aware = c.aware;
    std::wstring id = L"font" + std::to_wstring(i++);
    HFONT font = AddRegular(id, L"DejaVu Sans", c.size);
    ASSERT_NE(font, nullptr) << id;
    EXPECT_EQ(GlobalManager::GetFont(id)->size, c.scaled) << id;
    LOGFONTW logfont;
    ASSERT_TRUE(LogFontOf(font, &logfont));
    EXPECT_EQ(logfont.lfHeight, -c.scaled) << id;
  }
}

TEST_F(GlobalFontsTest, ASecondFontUnderOneIdLeavesTheFirst) {
  HFONT first = AddRegular(L"title", L"DejaVu Sans", 12);
  // The id is taken, so the record stays as it is, yet the caller still gets a handle to a new
  // font.
  HFONT second = AddRegular(L"title", L"Loma", 20);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const FontRecord* record = GlobalManager::GetFont(L"title");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->font, first);
  EXPECT_EQ(record->face, L"DejaVu Sans");
  EXPECT_EQ(record->size, 12);

  // The second's handle stays valid until the fonts go.
  LOGFONTW logfont;
  ASSERT_TRUE(LogFontOf(second, &logfont));
  EXPECT_EQ(FaceOf(logfont), L"Loma");
  // Both handles die here, including the second one, which no id leads to. Callers must not keep a
  // handle beyond this call.
  GlobalManager::RemoveAllFonts();
  EXPECT_FALSE(LogFontOf(first, &logfont));
  EXPECT_FALSE(LogFontOf(second, &logfont));
}

TEST_F(GlobalFontsTest, TheDefaultFlagMakesTheEmptyIdFindTheFont) {
  ASSERT_NE(GlobalManager::AddFont(L"a", L"DejaVu Sans", 12, false, false, false, false), nullptr);
  ASSERT_NE(GlobalManager::AddFont(L"b", L"Loma", 12, false, false, false, true), nullptr);
  // Comparing record pointers proves that the empty id leads to the very same record and not to a
  // copy.
  EXPECT_EQ(GlobalManager::GetFont(L""), GlobalManager::GetFont(L"b"));

  // Also when the id was taken: the font already under it becomes the default.
  ASSERT_NE(GlobalManager::AddFont(L"a", L"Loma", 30, false, false, false, true), nullptr);
  ASSERT_NE(GlobalManager::GetFont(L""), nullptr);
  EXPECT_EQ(GlobalManager::GetFont(L""), GlobalManager::GetFont(L"a"));
  // The new font made for this call is not the default; the flag applies to the id, whose record
  // still has the first face.
  EXPECT_EQ(GlobalManager::GetFont(L"")->face, L"DejaVu Sans");
}

TEST_F(GlobalFontsTest, RemovingAllFontsEmptiesTheMapButKeepsTheDefaultId) {
  HFONT font = GlobalManager::AddFont(L"main", L"DejaVu Sans", 12, false, false, false, true);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(AddRegular(L"", L"Loma"), nullptr);
  GlobalManager::RemoveAllFonts();
  EXPECT_EQ(GlobalManager::GetFont(L"main"), nullptr);
  EXPECT_EQ(GlobalManager::GetFont(L"1"), nullptr);
  // The default id is still remembered but has no font behind it, so the lookup gives null until
  // that id is added again.
  EXPECT_EQ(GlobalManager::GetFont(L""), nullptr);
  LOGFONTW logfont;
  EXPECT_FALSE(LogFontOf(font, &logfont));

  // Added without the default flag, this font is still found by the empty id, because the
  // remembered id is "main".
  ASSERT_NE(AddRegular(L"main", L"Loma"), nullptr);
  ASSERT_NE(GlobalManager::GetFont(L""), nullptr);
  EXPECT_EQ(GlobalManager::GetFont(L"")->face, L"Loma");
  // Generated ids follow the current number of fonts, which is one again after the removal.
  ASSERT_NE(AddRegular(L"", L"Loma"), nullptr);
  EXPECT_NE(GlobalManager::GetFont(L"1"), nullptr);
}

TEST_F(GlobalFontsTest, AFontNeitherWayCanMakeIsNullAndAddsNothing) {
  // A missing face forces the fallback in points, and these sizes make that fail as well. The same
  // id is used each time, so a record left by one case would show up in the next.
  struct Case {
    const wchar_t* face;
    int size;
  } cases[] = {
      {kMissingFace, 0},       {kMissingFace, -3},
      {kMissingFace, 40000},  // beyond the largest pixel size in points
      {kMissingFace, INT_MIN}, {L"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddRegular(L"bad", c.face, c.size), nullptr) << c.face << " " << c.size;
    EXPECT_EQ(GlobalManager::GetFont(L"bad"), nullptr);
  }
  // The failed attempts did not count: the first generated id is still "0".
  ASSERT_NE(AddRegular(L"", L"Loma"), nullptr);
  EXPECT_NE(GlobalManager::GetFont(L"0"), nullptr);
}

TEST_F(GlobalFontsTest, ExtremeSizesOfAKnownFaceDoNotOverflow) {
  dpi().scale = 150;
  dpi().aware = true;
  ASSERT_NE(AddRegular(L"scaled", L"Loma", INT_MIN), nullptr);
  // One and a half times INT_MIN is outside the range of int, and the record then holds -1 as its
  // size.
  EXPECT_EQ(GlobalManager::GetFont(L"scaled")->size, -1);  // the scaled size does not fit
  dpi().aware = false;
  HFONT font = AddRegular(L"unscaled", L"Loma", INT_MIN);
  ASSERT_NE(font, nullptr);
  LOGFONTW logfont;
  ASSERT_TRUE(LogFontOf(font, &logfont));
  // The height is the negated size, but the positive value of INT_MIN does not fit in an int, so
  // the height stays INT_MIN.
  EXPECT_EQ(logfont.lfHeight, INT_MIN);
}

TEST_F(GlobalFontsTest, TheMemoryDcIsMadeAgainAfterItWasDeleted) {
  GlobalManager::DeleteMemoryDC();
  // A second deletion finds no device context and must do nothing.
  GlobalManager::DeleteMemoryDC();
  // Adding a font needs the device context, so this call has to create it again.
  ASSERT_NE(AddRegular(L"a", L"Loma"), nullptr);
  EXPECT_EQ(FamilyOf(GlobalManager::GetFont(L"a")->gdiplus_font), L"Loma");
}

TEST_F(GlobalFontsTest, TheProbeFlagsTheFacesGdiplusFinds) {
  // Both flags start as true to tell a face that was skipped from one that was looked for and not
  // found.
  ui::ui_font_face_present[kSystemItalicFace] = true;
  ui::ui_font_face_present[kButtonRegularFace] = true;
  ProbeFaces({L"Loma", kMissingFace, L"", kMissingFace, L"DejaVu Sans", L"noto sans cjk sc"});
  // The empty face keeps its earlier true, while the missing one is reset to false. The last entry
  // shows that the lookup ignores case.
  const bool expected[kUiFontFaceCount] = {true, false, true, false, true, true};
  for (int i = 0; i < kUiFontFaceCount; ++i)
    EXPECT_EQ(ui::ui_font_face_present[i], expected[i]) << i;
}

// One logical font is passed by reference through regular, bold and italic, so a change made for
// one step is still there in the next. An empty face skips its step entirely: with no bold face
// the weight stays 400, and with no italic face the name stays that of the bold one.
TEST_F(GlobalFontsTest, TheProbeKeepsOneLogicalFontThroughAFamily) {
  struct Case {
    const wchar_t* regular;
    const wchar_t* bold;
    const wchar_t* italic;
    LONG weight;
    BYTE italic_flag;
    const wchar_t* last_face;
  } cases[] = {
      {L"Loma", L"DejaVu Sans", L"Noto Sans CJK SC", FW_NORMAL + 700, 1, L"Noto Sans CJK SC"},
      {L"Loma", L"", L"Noto Sans CJK SC", FW_NORMAL, 1, L"Noto Sans CJK SC"},
      {L"Loma", L"DejaVu Sans", L"", FW_NORMAL + 700, 0, L"DejaVu Sans"},
      {L"", L"", L"", FW_NORMAL, 0, L"Start"},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  for (const Case& c : cases) {
    UiFontFaces[kButtonRegularFace] = c.regular;
    UiFontFaces[kButtonBoldFace] = c.bold;
    UiFontFaces[kButtonItalicFace] = c.italic;
    LOGFONTW logfont{};
    logfont.lfHeight = -12;
    logfont.lfWeight = FW_NORMAL;
    // A recognisable name that remains only if no step replaces it, as in the case with three
    // empty faces.
    std::wcscpy(logfont.lfFaceName, L"Start");
    ui::ProbeUiFontFamily(dc, kButtonRegularFace, logfont);
    EXPECT_EQ(logfont.lfWeight, c.weight) << c.regular << "/" << c.bold << "/" << c.italic;
    EXPECT_EQ(logfont.lfItalic, c.italic_flag) << c.regular << "/" << c.bold << "/" << c.italic;
    EXPECT_EQ(FaceOf(logfont), c.last_face);
    EXPECT_EQ(logfont.lfHeight, -12);
  }
  DeleteDC(dc);
}

TEST_F(GlobalFontsTest, TheProbeOfAFamilyStartsOnlyAtARegularFace) {
  UiFontFaces[kSystemBoldFace] = L"Loma";
  LOGFONTW logfont{};
  logfont.lfWeight = FW_NORMAL;
  HDC dc = CreateCompatibleDC(nullptr);
  // A family is the given index and the two after it, so starting at a bold face would run into
  // the wrong entries.
  ui::ProbeUiFontFamily(dc, kSystemBoldFace, logfont);
  // The count is one past the last face; the probe must reject it before reading the arrays.
  ui::ProbeUiFontFamily(dc, kUiFontFaceCount, logfont);
  DeleteDC(dc);
  EXPECT_EQ(logfont.lfWeight, FW_NORMAL);
  EXPECT_FALSE(ui::ui_font_face_present[kSystemBoldFace]);
}

}  // namespace
