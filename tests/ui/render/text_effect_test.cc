/*
 * Tests the text effect from its static helpers up to finished pixels. The helpers that build
 * colour lists and split text into lines and runs are compared with exact results, mostly from
 * tables. Drawing tests share a fixture that draws on a fresh bitmap and boils it down to a box of
 * ink, a pixel list or a search for one colour. In them, layout mode 0 draws a string whole, and a
 * positive mode draws it run by run with that many pixels after each run.
 */
#include "ui/render/text_effect_gdiplus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/string_format.h"
#include "tests/platform/gdiplus/test_fonts.h"

namespace {

using ui::TextEffect_GdiPlus;
using Lines = TextEffect_GdiPlus::TextLines;
using Runs = TextEffect_GdiPlus::GlyphRuns;

constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kGreen = 0xFF00FF00;

// Thai and Arabic code points by name, so that the tables read.
constexpr wchar_t kKoKai = 0x0E01;
constexpr wchar_t kMaiEk = 0x0E48;   // a tone mark
constexpr wchar_t kSaraI = 0x0E34;   // a vowel mark
constexpr wchar_t kSaraAa = 0x0E32;  // a vowel that is no mark
constexpr wchar_t kMaiHanAkat = 0x0E31;
constexpr wchar_t kBeh = 0x0628;
constexpr wchar_t kSeen = 0x0633;
constexpr wchar_t kLam = 0x0644;
constexpr wchar_t kAlef = 0x0627;
constexpr wchar_t kAlefMadda = 0x0622;
constexpr wchar_t kMeem = 0x0645;
constexpr wchar_t kDal = 0x062F;
constexpr wchar_t kTatweel = 0x0640;
constexpr wchar_t kFatha = 0x064E;
constexpr wchar_t kFullBlock = 0x2588;

std::wstring Joined(const Runs& runs) {
  std::wstring text;
  for (const std::wstring& run : runs)
    text += run;
  return text;
}

// The split falls at width / 2 rounded down: width 3 gives one red and two blue, and width 1 has
// no red at all. Zero, negative widths and a width above kMaxOutlineWidth give an empty list.
TEST(TextEffectColorsTest, WithoutGradientTheInnerHalfTakesTheFirstColour) {
  struct Case {
    int width;
    std::vector<DWORD> colors;
  } cases[] = {
      {4, {kRed, kRed, kBlue, kBlue}},
      {3, {kRed, kBlue, kBlue}},
      {2, {kRed, kBlue}},
      {1, {kBlue}},
      {0, {}},
      {-3, {}},
      {TextEffect_GdiPlus::kMaxOutlineWidth + 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<DWORD> colors = {kGreen};  // replaced, not appended to
    TextEffect_GdiPlus::BuildGradientColors(kRed, kBlue, c.width, false, &colors);
    EXPECT_EQ(colors, c.colors) << c.width;
  }
}

TEST(TextEffectColorsTest, AGradientRunsFromTheFirstColourToTheSecondOpaque) {
  std::vector<DWORD> colors;
  // Both inputs are translucent, yet each entry has to come out with alpha 0xFF. The steps between
  // are not pinned to exact values, only to red never rising and blue never falling.
  TextEffect_GdiPlus::BuildGradientColors(0x80FF0000, 0x400000FF, 16, true, &colors);
  ASSERT_EQ(colors.size(), 16u);
  for (size_t i = 0; i < colors.size(); ++i) {
    Gdiplus::Color color(colors[i]);
    EXPECT_EQ(color.GetAlpha(), 0xFF) << i;
    EXPECT_EQ(color.GetGreen(), 0) << i;
    if (i == 0)
      continue;
    Gdiplus::Color before(colors[i - 1]);
    EXPECT_LE(color.GetRed(), before.GetRed()) << i;
    EXPECT_GE(color.GetBlue(), before.GetBlue()) << i;
  }
  EXPECT_GT(Gdiplus::Color(colors.front()).GetRed(), 0xE0);
  EXPECT_GT(Gdiplus::Color(colors.back()).GetBlue(), 0xE0);

  TextEffect_GdiPlus::BuildGradientColors(kRed, kBlue, 0, true, &colors);
  EXPECT_TRUE(colors.empty());
}

TEST(TextEffectLinesTest, LinesAndUtf8Runs) {
  struct Case {
    const char* name;
    std::wstring text;
    // Outer braces hold lines, the next ones runs, and the innermost the code points of one run. A
    // Thai mark joins the consonant just before it, and only one fits: ko kai, sara i, mai ek
    // gives {ko kai, sara i} and {mai ek}.
    Lines lines;
  } cases[] = {
      {"an empty line is dropped", L"a\n\nb", {{L"a"}, {L"b"}}},
      {"a leading break gives no first line", L"\nab", {{L"a", L"b"}}},
      {"only breaks", L"\n\n", {}},
      {"a space is a run", L"a b", {{L"a", L" ", L"b"}}},
      {"two-, three- and four-byte characters",
       L"\u00e9\u20ac\U0001F600",
       {{L"\u00e9", L"\u20ac", L"\U0001F600"}}},
      {"a Thai consonant keeps its tone mark", {kKoKai, kMaiEk}, {{{kKoKai, kMaiEk}}}},
      {"a second mark is a run of its own",
       {kKoKai, kSaraI, kMaiEk},
       {{{kKoKai, kSaraI}, {kMaiEk}}}},
      {"mai han-akat is a mark", {kKoKai, kMaiHanAkat}, {{{kKoKai, kMaiHanAkat}}}},
      {"sara aa is no mark", {kKoKai, kSaraAa}, {{{kKoKai}, {kSaraAa}}}},
      {"a mark after a Latin letter stands alone", {L'a', kMaiEk}, {{L"a", {kMaiEk}}}},
  };
  for (const Case& c : cases) {
    Lines lines;
    EXPECT_TRUE(TextEffect_GdiPlus::BreakLines(c.text, &lines)) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(TextEffectLinesTest, AnEmptyTextIsRefused) {
  Lines lines;
  // An empty text fails, unlike a text of breaks alone, which succeeds with no lines.
  EXPECT_FALSE(TextEffect_GdiPlus::BreakLines(L"", &lines));
  EXPECT_TRUE(lines.empty());
}

TEST(TextEffectLinesTest, OneArabicCharacterSplitsEveryLineTheArabicWayReversed) {
  Lines lines;
  std::wstring text = L"abc\n";
  text += {kSeen, kLam, kAlef, kMeem};
  ASSERT_TRUE(TextEffect_GdiPlus::BreakLines(text, &lines));
  // The Arabic letters in the second line change how the first is treated as well. Runs are listed
  // last to first, so abc gives c, b, a, but the characters inside a run and the lines themselves
  // keep their order.
  Lines expected = {{L"c", L"b", L"a"}, {{kAlef, kMeem}, {kSeen, kLam}}};
  EXPECT_EQ(lines, expected);
}

// SplitGlyphRuns keeps the order of the text; the reversal seen from BreakLines is not made here.
// In seen, lam, alef, meem the seen joins the lam, the lam closes its run because an alef follows,
// and alef and meem form the second run.
TEST(TextEffectGlyphRunsTest, JoiningLettersStayTogether) {
  struct Case {
    const char* name;
    std::wstring line;
    Runs runs;
  } cases[] = {
      {"two behs join", {kBeh, kBeh}, {{kBeh, kBeh}}},
      {"lam-alef ends the run at the lam",
       {kSeen, kLam, kAlef, kMeem},
       {{kSeen, kLam}, {kAlef, kMeem}}},
      {"lam-alef at the end", {kLam, kAlef}, {{kLam}, {kAlef}}},
      {"lam before alef with madda", {kLam, kAlefMadda}, {{kLam}, {kAlefMadda}}},
      {"lam before another letter joins", {kLam, kMeem}, {{kLam, kMeem}}},
      {"dal joins nothing after it", {kDal, kBeh}, {{kDal}, {kBeh}}},
      {"a mark ends the run it closes", {kBeh, kFatha, kBeh}, {{kBeh, kFatha}, {kBeh}}},
      {"a letter joins a tatweel after it", {kBeh, kTatweel, kBeh}, {{kBeh, kTatweel}, {kBeh}}},
      {"Latin, spaces and digits are runs of one", L"a 1", {L"a", L" ", L"1"}},
      {"a lone letter", {kMeem}, {{kMeem}}},
      {"an empty line", L"", {}},
  };
  for (const Case& c : cases) {
    Runs runs;
    TextEffect_GdiPlus::SplitGlyphRuns(c.line, &runs);
    EXPECT_EQ(runs, c.runs) << c.name;
    EXPECT_EQ(Joined(runs), c.line) << c.name;
  }
}

// Pixels with any alpha, as a box with exclusive right and bottom edges.
struct Ink {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int pixels = 0;
  int width() const { return right - left; }
};

class TextEffectDrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  void SetUp() override {
    // The test fonts are put in use before the family is looked up by name. A failed assertion
    // here keeps the test body from running, so a missing font does not show up as wrong pixels.
    ASSERT_TRUE(test_fonts::UseTestFonts());
    family_ = std::make_unique<Gdiplus::FontFamily>(L"DejaVu Sans");
    font_ = std::make_unique<Gdiplus::Font>(family_.get(), 20.0f, Gdiplus::FontStyleRegular,
                                            Gdiplus::UnitPixel);
    ASSERT_TRUE(font_->IsAvailable());
    NewCanvas();
  }

  void NewCanvas() {
    // The old graphics draws on the old bitmap, so it goes before the bitmap is replaced.
    graphics_.reset();
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight);
    graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
  }

  // Draws on a fresh canvas.
  int Draw(TextEffect_GdiPlus& effect,
           const std::wstring& text,
           Gdiplus::StringAlignment alignment = Gdiplus::StringAlignmentNear,
           Gdiplus::Font* font = nullptr) {
    // Only the canvas is new: the effect keeps its state from earlier draws. A pointer taken from
    // graphics_ before this call is dead after it.
    NewCanvas();
    Gdiplus::StringFormat format;
    format.SetAlignment(alignment);
    return effect.DrawText(kRect, text, kGreen, graphics_.get(), font ? font : font_.get(),
                           &format);
  }

  Gdiplus::Color PixelAt(int x, int y) const {
    Gdiplus::Color color;
    bitmap_->GetPixel(x, y, &color);
    return color;
  }

  Ink InkOf() const {
    // The box starts inside out, left 200 and right 0, so the first inked pixel sets all four
    // edges. A blank canvas leaves it that way, with a width of -200, so look at pixels before
    // relying on the edges.
    Ink ink{kWidth, kHeight, 0, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (PixelAt(x, y).GetAlpha() == 0)
          continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
        ++ink.pixels;
      }
    }
    return ink;
  }

  std::vector<DWORD> Pixels() const {
    std::vector<DWORD> pixels;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        pixels.push_back(PixelAt(x, y).GetValue());
    }
    return pixels;
  }

  // Needs an exact match, so a blended edge pixel does not count.
  bool HasPixel(DWORD value) const {
    for (DWORD pixel : Pixels()) {
      if (pixel == value)
        return true;
    }
    return false;
  }

  int InkWidthOf(int layout_mode, const std::wstring& text, Gdiplus::Font* font = nullptr) {
    TextEffect_GdiPlus effect;
    effect.SetLayoutMode(layout_mode);
    Draw(effect, text, Gdiplus::StringAlignmentNear, font);
    return InkOf().width();
  }

  const RECT kRect = {10, 10, 190, 90};
  // Order matters: members are destroyed from the last up, so the graphics goes before its bitmap
  // and the font before its family.
  std::unique_ptr<Gdiplus::FontFamily> family_;
  std::unique_ptr<Gdiplus::Font> font_;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
};

TEST_F(TextEffectDrawTest, TheLayoutModeIsKept) {
  TextEffect_GdiPlus effect;
  EXPECT_EQ(effect.GetLayoutMode(), 0);
  effect.SetLayoutMode(3);
  EXPECT_EQ(effect.GetLayoutMode(), 3);
}

TEST_F(TextEffectDrawTest, AWholeStringDrawsInkInsideTheRectangleInTheColour) {
  TextEffect_GdiPlus effect;
  EXPECT_EQ(Draw(effect, L"Hello"), Gdiplus::Ok);
  Ink ink = InkOf();
  // Checked first because the inside-out box of a blank canvas would pass the edge checks below.
  ASSERT_GT(ink.pixels, 0);
  EXPECT_GE(ink.left, kRect.left);
  EXPECT_GE(ink.top, kRect.top);
  EXPECT_LE(ink.right, kRect.right);
  EXPECT_LE(ink.bottom, kRect.bottom);
  EXPECT_TRUE(HasPixel(kGreen));
}

TEST_F(TextEffectDrawTest, FarAlignmentEndsTheInkAtTheRightEdge) {
  struct Case {
    const char* name;
    int layout_mode;
    std::wstring text;
  } cases[] = {
      {"whole string", 0, L"Hello"},
      {"run by run", 2, L"Hello"},
      {"Arabic run by run", 2, {kSeen, kLam, kAlef, kMeem}},
  };
  for (const Case& c : cases) {
    TextEffect_GdiPlus effect;
    effect.SetLayoutMode(c.layout_mode);
    Draw(effect, c.text, Gdiplus::StringAlignmentFar);
    Ink ink = InkOf();
    ASSERT_GT(ink.pixels, 0) << c.name;
    EXPECT_LE(ink.right, kRect.right) << c.name;
    // The slack of 3 allows for blank space beside the last glyph, so the ink ends between 187 and
    // 190. The left check makes sure the line was moved over and does not simply fill the
    // rectangle.
    EXPECT_GE(ink.right, kRect.right - 3) << c.name;
    EXPECT_GT(ink.left, kRect.left + 20) << c.name;
  }
}

TEST_F(TextEffectDrawTest, EveryRunIsFollowedByTheLayoutModesPixels) {
  // Runs are measured with the font given and drawn bold: a bold font keeps the two alike.
  Gdiplus::Font bold(family_.get(), 20.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
  // The gap after the last run adds no ink, so four runs show three gaps. Truncated advances are
  // the same at both spacings and cancel out, which leaves a difference of exactly 30.
  const std::wstring text = L"abcd";
  int whole = InkWidthOf(0, text, &bold);
  int spaced_by_2 = InkWidthOf(2, text, &bold);
  int spaced_by_12 = InkWidthOf(12, text, &bold);
  // Three gaps between four runs; each run's advance is truncated, losing under a pixel.
  EXPECT_EQ(spaced_by_12 - spaced_by_2, 3 * 10);
  // Against the whole string the truncation does not cancel: 6 pixels of gaps, less up to 4 for
  // four runs, or plus 1 of tolerance, gives 2 to 7.
  EXPECT_GE(spaced_by_2 - whole, 3 * 2 - 4);
  EXPECT_LE(spaced_by_2 - whole, 3 * 2 + 1);
}

TEST_F(TextEffectDrawTest, ASpaceRunAdvancesByTheSpaceWidth) {
  Gdiplus::StringFormat format;
  int space = TextEffect_GdiPlus::MeasureSpaceWidth(graphics_.get(), font_.get(), &format);
  EXPECT_GT(space, 1);
  // The space adds its own width plus the 1 pixel that follows each run in mode 1.
  EXPECT_EQ(InkWidthOf(1, L"a a") - InkWidthOf(1, L"aa"), space + 1);
  EXPECT_EQ(TextEffect_GdiPlus::MeasureSpaceWidth(nullptr, font_.get(), &format), 1);
}

TEST_F(TextEffectDrawTest, RunByRunLinesMoveDown) {
  TextEffect_GdiPlus effect;
  effect.SetLayoutMode(1);
  Draw(effect, L"a");
  Ink one_line = InkOf();
  Draw(effect, L"a\na");
  Ink two_lines = InkOf();
  EXPECT_GT(two_lines.bottom - two_lines.top, 3 * (one_line.bottom - one_line.top) / 2);
  // A second line that started further left or right would widen the common box.
  EXPECT_EQ(two_lines.width(), one_line.width());
}

TEST_F(TextEffectDrawTest, ANewTextIsSplitAgainAndARejectedOneDrawsNothing) {
  TextEffect_GdiPlus effect;
  effect.SetLayoutMode(1);
  Draw(effect, L"ab");
  // Kept as the reference: the same text drawn through the same effect, after a longer one and
  // after an empty one, has to match it pixel for pixel.
  std::vector<DWORD> two_runs = Pixels();
  int two = InkOf().width();
  Draw(effect, L"abcd");
  EXPECT_GT(InkOf().width(), two);
  Draw(effect, L"ab");
  EXPECT_EQ(Pixels(), two_runs);
  // BreakLines refuses the empty text, but DrawText still reports Ok and leaves the canvas blank.
  EXPECT_EQ(Draw(effect, L""), Gdiplus::Ok);
  EXPECT_EQ(InkOf().pixels, 0);
  // The text before the rejected one is split again, not taken for cached.
  Draw(effect, L"ab");
  EXPECT_EQ(Pixels(), two_runs);
}

TEST_F(TextEffectDrawTest, AnOutlineWidensTheInkWidestPenTakingTheLastColour) {
  TextEffect_GdiPlus plain;
  Draw(plain, L"Hello");
  Ink fill_only = InkOf();

  TextEffect_GdiPlus outlined;
  // Width 4 without a gradient gives red, red, blue, blue, and the widest pen takes the last
  // entry. Blue therefore has to show, while the fill must still be visible as pure green.
  outlined.SetOutlineGradient(kRed, kBlue, 4, false);
  Draw(outlined, L"Hello");
  Ink with_outline = InkOf();
  EXPECT_LT(with_outline.left, fill_only.left);
  EXPECT_GT(with_outline.right, fill_only.right);
  EXPECT_GT(with_outline.pixels, fill_only.pixels);
  EXPECT_TRUE(HasPixel(kBlue));
  EXPECT_TRUE(HasPixel(kGreen));
}

TEST_F(TextEffectDrawTest, AnOutlineOfWidthZeroDrawsOnlyTheFill) {
  TextEffect_GdiPlus plain;
  Draw(plain, L"Hello");
  std::vector<DWORD> fill_only = Pixels();

  TextEffect_GdiPlus outlined;
  outlined.SetOutlineGradient(kRed, kBlue, 0, true);
  Draw(outlined, L"Hello");
  EXPECT_EQ(Pixels(), fill_only);
}

TEST_F(TextEffectDrawTest, TheTextIsAlwaysBold) {
  Gdiplus::Font bold(family_.get(), 20.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
  TextEffect_GdiPlus effect;
  Draw(effect, L"Hello", Gdiplus::StringAlignmentNear, &bold);
  std::vector<DWORD> from_bold = Pixels();
  // This draw falls back to font_, which is regular, so equal pixels show that the style of the
  // font passed in does not matter.
  Draw(effect, L"Hello");
  EXPECT_EQ(Pixels(), from_bold);
}

TEST_F(TextEffectDrawTest, AGradientFillRunsDiagonallyFromTheFirstColour) {
  TextEffect_GdiPlus effect;
  effect.SetTextGradient(kRed, kBlue, 1.0f, 1.0f);
  Gdiplus::Font big(family_.get(), 60.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Draw(effect, std::wstring(3, kFullBlock), Gdiplus::StringAlignmentNear, &big);
  Ink ink = InkOf();
  ASSERT_GT(ink.pixels, 0);
  int y = (ink.top + ink.bottom) / 2;
  // Both samples lie 2 pixels inside the ink, clear of blended edges; right is exclusive, hence
  // the 3. Only the stronger channel is compared, as a diagonal blend also depends on the height.
  Gdiplus::Color left = PixelAt(ink.left + 2, y);
  Gdiplus::Color right = PixelAt(ink.right - 3, y);
  EXPECT_GT(left.GetRed(), left.GetBlue());
  EXPECT_GT(right.GetBlue(), right.GetRed());
  EXPECT_FALSE(HasPixel(kGreen));
}

TEST_F(TextEffectDrawTest, NoGraphicsOrFontIsRefused) {
  TextEffect_GdiPlus effect;
  Gdiplus::StringFormat format;
  EXPECT_EQ(effect.DrawText(kRect, L"a", kGreen, nullptr, font_.get(), &format),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(effect.DrawText(kRect, L"a", kGreen, graphics_.get(), nullptr, &format),
            Gdiplus::InvalidParameter);
}

}  // namespace
