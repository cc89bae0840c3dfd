/*
 * Checks how font families and fonts are looked up, sized, copied and turned into logical fonts
 * and back. The fixture installs the test fonts before each test and supplies a memory DC, which
 * the constructors taking a LOGFONTW or an HFONT require. Failures do not throw: an object is
 * built anyway, and the tests read the outcome from GetLastStatus and IsAvailable. That status is
 * cleared by reading it, at least for a family, so the order of the checks matters. Names are
 * compared as fontconfig spells them, which ties the expected strings to the installed test fonts.
 */
#include "platform/gdiplus/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <string>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/font_family.h"
#include "tests/platform/gdiplus/test_fonts.h"

namespace {

using namespace Gdiplus;

// Returns a marker on failure so that a mismatch shows a failed call apart from an empty name.
std::wstring NameOf(const FontFamily& family) {
  WCHAR name[LF_FACESIZE];
  if (family.GetFamilyName(name) != Ok)
    return L"<none>";
  return name;
}

// A face name that fills the whole field has no terminator, so the length is bounded by the field.
std::wstring FaceOf(const LOGFONTW& logfont) {
  return std::wstring(logfont.lfFaceName, wcsnlen(logfont.lfFaceName, LF_FACESIZE));
}

LOGFONTW LogFont(const wchar_t* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW logfont{};
  logfont.lfHeight = height;
  logfont.lfWeight = weight;
  logfont.lfCharSet = DEFAULT_CHARSET;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator that
  // wcsncpy leaves out when a name is cut short.
  std::wcsncpy(logfont.lfFaceName, face, LF_FACESIZE - 1);
  return logfont;
}

// GetLogFontW wants a graphics, as GDI+ does, but reads nothing from it.
const Graphics* AnyGraphics() {
  // Static, so the address stays valid after the return. It only has to be non-null: there is no
  // Graphics behind it, and passing it to anything that reads one would be undefined.
  static int stand_in = 0;
  return reinterpret_cast<const Graphics*>(&stand_in);
}

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    // Comes first, so that every lookup in the test body sees the test fonts. A failure here skips
    // the body.
    ASSERT_TRUE(test_fonts::UseTestFonts());
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    // googletest runs TearDown even after a failed SetUp, when the DC may not have been created.
    if (dc_)
      DeleteDC(dc_);
  }

  HDC dc_ = nullptr;
};

// The lookup ignores case, but the name read back is the installed spelling and not the one asked
// for.
TEST_F(FontTest, AFamilyIsFoundWhateverTheCaseAndSpelledAsFontconfigDoes) {
  struct Case {
    const wchar_t* asked;
    const wchar_t* spelled;
  } cases[] = {
      {L"DejaVu Sans", L"DejaVu Sans"},
      {L"dejavu sans", L"DejaVu Sans"},
      {L"LOMA", L"Loma"},
      {L"noto sans cjk sc", L"Noto Sans CJK SC"},
  };
  for (const Case& c : cases) {
    FontFamily family(c.asked);
    EXPECT_TRUE(family.IsAvailable()) << c.asked;
    EXPECT_EQ(family.GetLastStatus(), Ok) << c.asked;
    EXPECT_EQ(NameOf(family), c.spelled);
  }
}

// A lookup does not settle for a near match: "DejaVu" is only the start of an installed name and
// is not found. A null name is a bad parameter, while an empty one is merely a family that does
// not exist.
TEST_F(FontTest, AMissingFamilyIsNotFound) {
  struct Case {
    const wchar_t* name;
    Status status;
  } cases[] = {
      {L"No Such Face", FontFamilyNotFound},
      {L"DejaVu", FontFamilyNotFound},
      {L"", FontFamilyNotFound},
      {nullptr, InvalidParameter},
  };
  for (const Case& c : cases) {
    FontFamily family(c.name);
    EXPECT_FALSE(family.IsAvailable());
    EXPECT_EQ(family.GetLastStatus(), c.status);
    // The status is read once.
    EXPECT_EQ(family.GetLastStatus(), Ok);
    // The buffer starts with text so that the failing call can be seen to empty it.
    WCHAR name[LF_FACESIZE] = L"kept?";
    EXPECT_EQ(family.GetFamilyName(name), InvalidParameter);
    EXPECT_STREQ(name, L"");
  }
}

// Repeated calls return the same object, which the caller does not own and must not delete.
TEST_F(FontTest, TheGenericSansSerifIsTheConfiguredSansAndStays) {
  const FontFamily* sans = FontFamily::GenericSansSerif();
  ASSERT_NE(sans, nullptr);
  EXPECT_TRUE(sans->IsAvailable());
  EXPECT_EQ(NameOf(*sans), L"DejaVu Sans");
  EXPECT_EQ(FontFamily::GenericSansSerif(), sans);
}

TEST_F(FontTest, AFamilyClonesAndRefusesANullNameBuffer) {
  FontFamily loma(L"loma");
  std::unique_ptr<FontFamily> copy(loma.Clone());
  EXPECT_TRUE(copy->IsAvailable());
  EXPECT_EQ(NameOf(*copy), L"Loma");
  // The call both returns the error and stores it in the family, even though the family itself is
  // good.
  EXPECT_EQ(loma.GetFamilyName(nullptr), InvalidParameter);
  EXPECT_EQ(loma.GetLastStatus(), InvalidParameter);

  // Cloning a family that was not found still gives an object, and it is just as unavailable.
  FontFamily missing(L"No Such Face");
  std::unique_ptr<FontFamily> missing_copy(missing.Clone());
  EXPECT_FALSE(missing_copy->IsAvailable());
}

// The size is the height without its sign, taken as pixels: -18 gives 18 and so does 18. A height
// of 0 falls back to 12, and weights from 600 upwards are bold. The lowest LONG has no positive
// counterpart, so it cannot simply be negated; it ends at the limit of 32767.
TEST_F(FontTest, AFontFromALogFontTakesItsSizeAndStyle) {
  struct Case {
    const char* what;
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE underline;
    BYTE strike_out;
    REAL size;
    INT style;
  } cases[] = {
      {"regular", -18, FW_NORMAL, 0, 0, 0, 18, FontStyleRegular},
      {"bold", -12, 700, 0, 0, 0, 12, FontStyleBold},
      {"bold added to the stock weight", -12, 1100, 0, 0, 0, 12, FontStyleBold},
      {"just below bold", -12, 599, 0, 0, 0, 12, FontStyleRegular},
      {"the first bold weight", -12, 600, 0, 0, 0, 12, FontStyleBold},
      {"no weight", -12, 0, 0, 0, 0, 12, FontStyleRegular},
      {"italic", -14, FW_NORMAL, 1, 0, 0, 14, FontStyleItalic},
      {"underline", -14, FW_NORMAL, 0, 1, 0, 14, FontStyleUnderline},
      {"strike-out", -14, FW_NORMAL, 0, 0, 1, 14, FontStyleStrikeout},
      {"everything", -20, 800, 1, 1, 1, 20,
       FontStyleBoldItalic | FontStyleUnderline | FontStyleStrikeout},
      {"no height", 0, FW_NORMAL, 0, 0, 0, 12, FontStyleRegular},
      {"a positive height", 20, FW_NORMAL, 0, 0, 0, 20, FontStyleRegular},
      {"a height beyond Pango", std::numeric_limits<LONG>::min(), FW_NORMAL, 0, 0, 0, 32767,
       FontStyleRegular},
  };
  for (const Case& c : cases) {
    LOGFONTW logfont = LogFont(L"DejaVu Sans", c.height, c.weight);
    logfont.lfItalic = c.italic;
    logfont.lfUnderline = c.underline;
    logfont.lfStrikeOut = c.strike_out;
    Font font(dc_, &logfont);
    EXPECT_EQ(font.GetLastStatus(), Ok) << c.what;
    EXPECT_TRUE(font.IsAvailable()) << c.what;
    EXPECT_EQ(font.GetSize(), c.size) << c.what;
    EXPECT_EQ(font.GetStyle(), c.style) << c.what;
    // A font from a LOGFONTW is in world units, so its size and its pixel size are the same
    // number.
    EXPECT_EQ(font.GetUnit(), UnitWorld) << c.what;
    EXPECT_EQ(font.GetPixelSize(), c.size) << c.what;
  }
}

TEST_F(FontTest, AFontFromALogFontNeedsAFaceFontconfigKnows) {
  // "Sans" is a generic alias in fontconfig, not an installed family. It is refused like an
  // unknown name, so no substitute is accepted silently.
  const wchar_t* missing[] = {L"No Such Face", L"", L"Sans"};
  for (const wchar_t* face : missing) {
    LOGFONTW logfont = LogFont(face, -12);
    Font font(dc_, &logfont);
    EXPECT_EQ(font.GetLastStatus(), NotTrueTypeFont) << face;
    EXPECT_FALSE(font.IsAvailable()) << face;
  }
  LOGFONTW any_case = LogFont(L"noto sans cjk sc", -12);
  Font found(dc_, &any_case);
  FontFamily family;
  ASSERT_EQ(found.GetFamily(&family), Ok);
  EXPECT_EQ(NameOf(family), L"Noto Sans CJK SC");
}

TEST_F(FontTest, AnUnendedFaceNameIsReadNoFurtherThanItsField) {
  LOGFONTW logfont = LogFont(L"", -12);
  // Overwrites the terminator as well. The name is the last field of LOGFONTW, so reading on for a
  // zero would leave the struct.
  std::wmemset(logfont.lfFaceName, L'x', LF_FACESIZE);
  Font font(dc_, &logfont);
  EXPECT_EQ(font.GetLastStatus(), NotTrueTypeFont);
}

TEST_F(FontTest, AFontFromALogFontRefusesWhatIsNoDcOrNoLogFont) {
  LOGFONTW logfont = LogFont(L"DejaVu Sans", -12);
  // A live handle of the wrong kind: being non-null is not enough, the constructor has to notice
  // that it is no DC.
  HFONT not_a_dc = CreateFontIndirectW(&logfont);
  struct Case {
    const char* what;
    HDC dc;
    const LOGFONTW* logfont;
  } cases[] = {
      {"no DC", nullptr, &logfont},
      {"a font for a DC", reinterpret_cast<HDC>(not_a_dc), &logfont},
      {"no logical font", dc_, nullptr},
  };
  for (const Case& c : cases) {
    Font font(c.dc, c.logfont);
    EXPECT_EQ(font.GetLastStatus(), InvalidParameter) << c.what;
    EXPECT_FALSE(font.IsAvailable()) << c.what;
  }
  DeleteObject(not_a_dc);
}

TEST_F(FontTest, AFontFromAnHfontReadsTheLogFontItKeeps) {
  LOGFONTW logfont = LogFont(L"Loma", -22, 700);
  logfont.lfUnderline = 1;
  HFONT hfont = CreateFontIndirectW(&logfont);
  Font font(dc_, hfont);
  EXPECT_EQ(font.GetLastStatus(), Ok);
  EXPECT_EQ(font.GetSize(), 22);
  EXPECT_EQ(font.GetStyle(), FontStyleBold | FontStyleUnderline);
  // The handle's value is kept after deletion, and the next font must recognise that it no longer
  // names a font.
  DeleteObject(hfont);

  Font deleted(dc_, hfont);
  EXPECT_EQ(deleted.GetLastStatus(), InvalidParameter);
  // The cast selects the HFONT constructor; a bare nullptr would fit the LOGFONTW pointer equally
  // well.
  Font none(dc_, static_cast<HFONT>(nullptr));
  EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}

// The font fallback: the generic family in points, read back as a logical font for GDI.
TEST_F(FontTest, TheFallbackFontReadsBackAsALogFontInPixels) {
  Font font(FontFamily::GenericSansSerif(), 12,
            FontStyleBold | FontStyleItalic | FontStyleUnderline, UnitPoint);
  ASSERT_EQ(font.GetLastStatus(), Ok);
  EXPECT_EQ(font.GetSize(), 12);
  EXPECT_EQ(font.GetUnit(), UnitPoint);
  // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, while GetSize keeps the 12 in the font's own
  // unit.
  EXPECT_FLOAT_EQ(font.GetPixelSize(), 16);

  LOGFONTW logfont;
  // Filled with a pattern, so that a field the call forgets to write, such as the width, does not
  // pass as zero.
  std::memset(&logfont, 0x55, sizeof(logfont));
  ASSERT_EQ(font.GetLogFontW(AnyGraphics(), &logfont), Ok);
  // Negative, which in a LOGFONTW means the em height and not the cell height.
  EXPECT_EQ(logfont.lfHeight, -16);
  EXPECT_EQ(logfont.lfWidth, 0);
  EXPECT_EQ(logfont.lfWeight, 700);
  EXPECT_EQ(logfont.lfItalic, 1);
  EXPECT_EQ(logfont.lfUnderline, 1);
  EXPECT_EQ(logfont.lfStrikeOut, 0);
  EXPECT_EQ(logfont.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(FaceOf(logfont), L"DejaVu Sans");

  // The other half of the round trip: GDI accepts the logical font, and a font made from it has
  // the same pixel size, style and family. Its unit differs, so pixel sizes are compared.
  HFONT hfont = CreateFontIndirectW(&logfont);
  ASSERT_NE(hfont, nullptr);
  Font again(dc_, hfont);
  EXPECT_EQ(again.GetLastStatus(), Ok);
  EXPECT_FLOAT_EQ(again.GetPixelSize(), 16);
  EXPECT_EQ(again.GetStyle(), font.GetStyle());
  FontFamily family;
  ASSERT_EQ(again.GetFamily(&family), Ok);
  EXPECT_EQ(NameOf(family), L"DejaVu Sans");
  DeleteObject(hfont);
}

TEST_F(FontTest, ALogFontReadsBackAsItWasGiven) {
  LOGFONTW given = LogFont(L"Noto Sans CJK SC", -18, 700);
  given.lfItalic = 1;
  given.lfStrikeOut = 1;
  Font font(dc_, &given);
  LOGFONTW back{};
  ASSERT_EQ(font.GetLogFontW(AnyGraphics(), &back), Ok);
  EXPECT_EQ(back.lfHeight, -18);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfUnderline, 0);
  EXPECT_EQ(back.lfStrikeOut, 1);
  EXPECT_EQ(FaceOf(back), L"Noto Sans CJK SC");
}

// Each call lacks one of the three: graphics, buffer, then a usable font.
TEST_F(FontTest, TheLogFontReadNeedsAGraphicsABufferAndAFont) {
  Font font(FontFamily::GenericSansSerif(), 10, FontStyleRegular, UnitPixel);
  LOGFONTW logfont{};
  EXPECT_EQ(font.GetLogFontW(nullptr, &logfont), InvalidParameter);
  EXPECT_EQ(font.GetLogFontW(AnyGraphics(), nullptr), InvalidParameter);
  LOGFONTW missing_face = LogFont(L"No Such Face", -12);
  Font missing(dc_, &missing_face);
  EXPECT_EQ(missing.GetLogFontW(AnyGraphics(), &logfont), InvalidParameter);
}

// From a size of 12: an inch is 96 pixels, so 1152; a document unit is 1/300 inch, so 12 * 96 /
// 300 = 3.84; a millimetre is 1/25.4 inch, so about 45.35. World and pixel sizes pass unchanged.
TEST_F(FontTest, EveryUnitButDisplayBecomesPixelsAt96Dpi) {
  struct Case {
    Unit unit;
    REAL pixels;
  } cases[] = {
      {UnitWorld, 12},  {UnitPixel, 12},       {UnitPoint, 16},
      {UnitInch, 1152}, {UnitDocument, 3.84f}, {UnitMillimeter, 12 * 96 / 25.4f},
  };
  for (const Case& c : cases) {
    Font font(FontFamily::GenericSansSerif(), 12, FontStyleRegular, c.unit);
    EXPECT_EQ(font.GetLastStatus(), Ok) << c.unit;
    EXPECT_NEAR(font.GetPixelSize(), c.pixels, 0.01) << c.unit;
  }
  Font display(FontFamily::GenericSansSerif(), 12, FontStyleRegular, UnitDisplay);
  EXPECT_EQ(display.GetLastStatus(), InvalidParameter);
}

// The limit is on the size in pixels, not on the number given: 30000 points are below 32767 but
// become 40000 pixels. Style 16 is the first bit after strike-out (8), and unit 7 follows
// UnitMillimeter (6).
TEST_F(FontTest, AFontFromAFamilyRefusesWhatCannotBeDrawn) {
  FontFamily missing(L"No Such Face");
  const FontFamily* sans = FontFamily::GenericSansSerif();
  struct Case {
    const char* what;
    const FontFamily* family;
    REAL em_size;
    INT style;
    Unit unit;
  } cases[] = {
      {"no family", nullptr, 12, FontStyleRegular, UnitPixel},
      {"a missing family", &missing, 12, FontStyleRegular, UnitPixel},
      {"a zero size", sans, 0, FontStyleRegular, UnitPixel},
      {"a negative size", sans, -3, FontStyleRegular, UnitPixel},
      {"no number", sans, std::numeric_limits<REAL>::quiet_NaN(), FontStyleRegular, UnitPixel},
      {"an infinite size", sans, std::numeric_limits<REAL>::infinity(), FontStyleRegular,
       UnitPixel},
      {"too many pixels", sans, 32768, FontStyleRegular, UnitPixel},
      {"too many points", sans, 30000, FontStyleRegular, UnitPoint},
      {"an unknown style bit", sans, 12, 16, UnitPixel},
      {"a unit past the last", sans, 12, FontStyleRegular, static_cast<Unit>(7)},
  };
  for (const Case& c : cases) {
    Font font(c.family, c.em_size, c.style, c.unit);
    EXPECT_EQ(font.GetLastStatus(), InvalidParameter) << c.what;
    EXPECT_FALSE(font.IsAvailable()) << c.what;
    EXPECT_EQ(font.GetPixelSize(), 0) << c.what;
    FontFamily family;
    EXPECT_EQ(font.GetFamily(&family), InvalidParameter) << c.what;
    EXPECT_FALSE(family.IsAvailable()) << c.what;
    // The status has been read above, so this checks that a font that failed to build goes on
    // reporting the error after a further call.
    font.GetSize();
    EXPECT_EQ(font.GetLastStatus(), InvalidParameter) << c.what;
  }
  // The largest size accepted, one below the refused 32768.
  Font largest(sans, 32767, FontStyleRegular, UnitPixel);
  EXPECT_EQ(largest.GetLastStatus(), Ok);
}

// A pixel size ignores the dpi, so the height is the same at 96, at 192 and with no graphics. A
// size in points scales: 12 points match 16 pixels at 96 dpi and double at 192.
TEST_F(FontTest, TheLineSpacingIsMoreThanTheEmAndFollowsTheDpiForPoints) {
  Font pixels(FontFamily::GenericSansSerif(), 16, FontStyleRegular, UnitPixel);
  REAL height = pixels.GetHeight(96.0f);
  EXPECT_GT(height, 16);
  EXPECT_LT(height, 24);
  // The cast picks the overload that takes a graphics over the one that takes a dpi.
  EXPECT_EQ(pixels.GetHeight(static_cast<const Graphics*>(nullptr)), height);
  EXPECT_EQ(pixels.GetHeight(192.0f), height);

  Font points(FontFamily::GenericSansSerif(), 12, FontStyleRegular, UnitPoint);
  EXPECT_NEAR(points.GetHeight(96.0f), height, 0.01);
  EXPECT_NEAR(points.GetHeight(192.0f), 2 * height, 0.02);

  // A dpi of zero gives a height of 0, and the reason has to be fetched from the status.
  EXPECT_EQ(points.GetHeight(0.0f), 0);
  EXPECT_EQ(points.GetLastStatus(), InvalidParameter);
}

TEST_F(FontTest, ACloneIsTheSameFont) {
  FontFamily loma(L"Loma");
  Font font(&loma, 9, FontStyleItalic | FontStyleStrikeout, UnitPoint);
  std::unique_ptr<Font> copy(font.Clone());
  EXPECT_TRUE(copy->IsAvailable());
  EXPECT_EQ(copy->GetSize(), 9);
  EXPECT_EQ(copy->GetStyle(), FontStyleItalic | FontStyleStrikeout);
  EXPECT_EQ(copy->GetUnit(), UnitPoint);
  FontFamily family;
  ASSERT_EQ(copy->GetFamily(&family), Ok);
  EXPECT_EQ(NameOf(family), L"Loma");

  // A failed font can be cloned too, and the clone is as unusable as its source.
  Font broken(&loma, -1, FontStyleRegular, UnitPoint);
  std::unique_ptr<Font> broken_copy(broken.Clone());
  EXPECT_FALSE(broken_copy->IsAvailable());
  EXPECT_EQ(font.GetFamily(nullptr), InvalidParameter);
}

}  // namespace
