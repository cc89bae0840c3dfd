// Our headers come before glib's, whose TRUE and FALSE macros would break them.
#include "platform/gdi/dc_internals.h"
#include "platform/gdi/gdi_api.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The font keeps the LOGFONTW exactly as given, even the weight 1100, which is brought into range
// only for Pango. The structs start zeroed, so the characters after the face name are equal too
// and all bytes can be compared.
TEST(LogicalFontTest, GivesItsLogFontBack) {
  LOGFONTW logfont{};
  logfont.lfHeight = -18;
  logfont.lfWeight = 1100;
  logfont.lfItalic = 1;
  logfont.lfUnderline = 1;
  logfont.lfCharSet = DEFAULT_CHARSET;
  std::wcscpy(logfont.lfFaceName, L"Noto Sans CJK SC");
  HFONT font = CreateFontIndirectW(&logfont);
  ASSERT_NE(font, nullptr);

  EXPECT_EQ(GetObjectW(font, 0, nullptr), sizeof(LOGFONTW));
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof(back), &back), sizeof(LOGFONTW));
  EXPECT_EQ(std::memcmp(&back, &logfont, sizeof(LOGFONTW)), 0);

  // A font gives what fits.
  LONG height = 0;
  // Unlike a bitmap, which answers 0 for a short buffer, a font copies the leading bytes. lfHeight
  // is the first field, so 4 bytes hold just the height.
  EXPECT_EQ(GetObjectW(font, sizeof(height), &height), sizeof(height));
  EXPECT_EQ(height, -18);
  EXPECT_TRUE(DeleteObject(font));
}

TEST(LogicalFontTest, StockGuiFontIsASansFaceOfHeightMinus12) {
  LOGFONTW logfont{};
  ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logfont), &logfont),
            sizeof(LOGFONTW));
  EXPECT_EQ(logfont.lfHeight, -12);
  EXPECT_EQ(logfont.lfWeight, FW_NORMAL);
  EXPECT_EQ(logfont.lfItalic, 0);
  EXPECT_STREQ(logfont.lfFaceName, L"Sans");
}

TEST(LogicalFontTest, CutsAnUnendedFaceName) {
  LOGFONTW logfont{};
  // Fills all LF_FACESIZE characters and leaves no room for the terminator. The font gives up the
  // last character for it, so the name comes back one shorter and can be read as a string.
  std::wmemset(logfont.lfFaceName, L'x', LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&logfont);
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof(back), &back), sizeof(LOGFONTW));
  EXPECT_EQ(std::wstring(back.lfFaceName), std::wstring(LF_FACESIZE - 1, L'x'));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

// The LOGFONTW fields to set, then what Pango has to answer for them. The face goes in as wide
// characters and comes out as UTF-8.
struct PangoCase {
  const char* what;
  LONG height;
  LONG weight;
  BYTE italic;
  const wchar_t* face;
  int pixels;
  PangoWeight pango_weight;
  PangoStyle style;
  const char* family;
};

class PangoDescriptionTest : public testing::TestWithParam<PangoCase> {};

TEST_P(PangoDescriptionTest, CarriesFaceSizeWeightAndStyle) {
  const PangoCase& test = GetParam();
  LOGFONTW logfont{};
  logfont.lfHeight = test.height;
  logfont.lfWeight = test.weight;
  logfont.lfItalic = test.italic;
  std::wcscpy(logfont.lfFaceName, test.face);
  HFONT font = CreateFontIndirectW(&logfont);
  LOGFONTW kept{};
  // The description is built from the copy the font kept, so the case covers the way through the
  // font handle as well.
  ASSERT_TRUE(gdi::GetFontLogFont(font, &kept));

  // The caller owns the description and frees it; it does not depend on the font.
  PangoFontDescription* description = gdi::NewPangoFontDescription(kept);
  EXPECT_STREQ(pango_font_description_get_family(description), test.family);
  // An absolute size is in device units and not in points, so no DPI enters into it. Pango counts
  // in fractions of a unit: 12 pixels are 12 * PANGO_SCALE.
  EXPECT_TRUE(pango_font_description_get_size_is_absolute(description));
  EXPECT_EQ(pango_font_description_get_size(description), test.pixels * PANGO_SCALE);
  EXPECT_EQ(pango_font_description_get_weight(description), test.pango_weight);
  EXPECT_EQ(pango_font_description_get_style(description), test.style);
  pango_font_description_free(description);
  EXPECT_TRUE(DeleteObject(font));
  // Once the font is deleted, its handle gives no LOGFONTW any more.
  EXPECT_FALSE(gdi::GetFontLogFont(font, &kept));
}

// The sign of the height is dropped, so -12 gives 12 pixels and 16 gives 16. Height 0 falls back
// to 12, the size of the stock GUI font, and weight 0 to normal. FW_NORMAL + 700 is 1100, above
// Pango's heaviest named weight, and is brought down to PANGO_WEIGHT_ULTRAHEAVY.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    PangoDescriptionTest,
    testing::Values(PangoCase{"Regular", -12, FW_NORMAL, 0, L"Loma", 12, PANGO_WEIGHT_NORMAL,
                              PANGO_STYLE_NORMAL, "Loma"},
                    // The launcher adds 700 to the stock weight for bold.
                    PangoCase{"BoldPastTheScale", -18, FW_NORMAL + 700, 0, L"Noto Sans CJK SC", 18,
                              PANGO_WEIGHT_ULTRAHEAVY, PANGO_STYLE_NORMAL, "Noto Sans CJK SC"},
                    PangoCase{"Italic", -14, 700, 1, L"\u5fae\u8f6f\u96c5\u9ed1", 14,
                              PANGO_WEIGHT_BOLD, PANGO_STYLE_ITALIC,
                              "\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91"},
                    PangoCase{"DefaultsForZeroes", 0, 0, 0, L"", 12, PANGO_WEIGHT_NORMAL,
                              PANGO_STYLE_NORMAL, "Sans"},
                    PangoCase{"PositiveHeight", 16, 100, 0, L"Sans", 16, PANGO_WEIGHT_THIN,
                              PANGO_STYLE_NORMAL, "Sans"}),
    CaseWhat());

}  // namespace
