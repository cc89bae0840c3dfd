// Our headers come before glib's, whose TRUE and FALSE macros would break them.
#include "platform/gdiplus/text_engine.h"

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/string_format.h"
#include "tests/platform/gdiplus/test_fonts.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace Gdiplus;

// Starts with an error status and counts of -1, so a result that was not filled in cannot pass for
// an empty text, whose counts are 0.
struct Measure {
  Status status = GenericError;
  RectF box;
  INT fitted = -1;
  INT lines = -1;
};

// Measures the text up to its terminating zero. Without a layout the rectangle is all zeros, which
// places the text at the origin and sets no limit on its width or height.
Measure MeasureOf(const std::wstring& text,
                  const Font& font,
                  const RectF& layout = {},
                  const StringFormat* format = nullptr) {
  Measure measure;
  measure.status = gdiplus_text::MeasureText(text.c_str(), -1, font, layout, format, &measure.box,
                                             &measure.fitted, &measure.lines);
  return measure;
}

// Pixels with any coverage, as a box with exclusive right and bottom edges.
struct Ink {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int pixels = 0;
  bool empty() const { return pixels == 0; }
  // The edges are exclusive, so the centre is in edge coordinates: ink in column 5 alone has left
  // 5 and right 6, and its centre is 5.5.
  double centre_x() const { return (left + right) / 2.0; }
  double centre_y() const { return (top + bottom) / 2.0; }
};

// A transparent image that text is drawn into in opaque black.
class Canvas {
 public:
  // Cairo clears a new image surface to transparent, so any alpha above 0 found later was put
  // there by drawing.
  Canvas(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr_(cairo_create(surface_)) {
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
  }
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  // A copy would hold the same two pointers, and both destructors would release them.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }

  Status Draw(const std::wstring& text,
              const Font& font,
              const RectF& layout,
              const StringFormat* format = nullptr,
              bool anti_alias = true) {
    return gdiplus_text::DrawText(cr_, text.c_str(), -1, font, layout, format, anti_alias);
  }

  Ink InkBox() const { return InkIn(0, 0, width(), height()); }
  // The ink of the columns from left to right (exclusive).
  Ink InkBetween(int left, int right) const { return InkIn(left, 0, right, height()); }

  // The ink of a part of the image; right and bottom exclusive.
  Ink InkIn(int left, int top, int right, int bottom) const {
    Ink ink;
    // The box starts inside out so that the first inked pixel sets all four edges. A pixel at (5,
    // 7) alone gives left 5, top 7, right 6 and bottom 8. With no ink, left stays at the width and
    // right at 0, so callers should ask empty() before using the edges.
    ink.left = width();
    ink.top = height();
    // The ranges are cut to the image, so a caller may pass a band that reaches past its edges
    // without reading outside the pixel data.
    for (int y = std::max(top, 0); y < std::min(bottom, height()); ++y) {
      for (int x = std::max(left, 0); x < std::min(right, width()); ++x) {
        if (Alpha(x, y) == 0)
          continue;
        ++ink.pixels;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
    return ink;
  }

  // The distinct coverage values over the whole image, background included: hard-edged text leaves
  // just 0 and 255, smoothed text many values between.
  std::set<int> Alphas() const {
    std::set<int> alphas;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x)
        alphas.insert(Alpha(x, y));
    }
    return alphas;
  }

 private:
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  int Alpha(int x, int y) const {
    // Cairo may hold back drawing, so it has to be flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(surface_);
    // Rows are a stride apart, which is counted in bytes and may be more than four times the
    // width.
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    // An ARGB32 pixel is a native 32-bit word with alpha in its top byte, which is the fourth byte
    // in memory on a little-endian machine.
    return row[x * 4 + 3];
  }

  // Declared before cr_, since members are initialized in this order and the context is created on
  // this surface.
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Starts from a clone, because the typographic format is shared by the whole process and must not
// be changed. The flags replace those of the clone rather than adding to them, so passing 0 turns
// on both wrapping and clipping.
std::unique_ptr<StringFormat> FormatOf(INT flags,
                                       StringAlignment alignment = StringAlignmentNear,
                                       StringAlignment line_alignment = StringAlignmentNear,
                                       StringTrimming trimming = StringTrimmingNone) {
  std::unique_ptr<StringFormat> format(StringFormat::GenericTypographic()->Clone());
  format->SetFormatFlags(flags);
  format->SetAlignment(alignment);
  format->SetLineAlignment(line_alignment);
  format->SetTrimming(trimming);
  return format;
}

constexpr const wchar_t* kSentence = L"The quick brown fox jumps over the lazy dog again and again";
// "Hello world" in Arabic and "Thai language" in Thai.
constexpr const wchar_t* kArabic =
    L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
constexpr const wchar_t* kThai = L"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22";

class TextEngineTest : public testing::Test {
 protected:
  // The test fonts have to be in place before the family is looked up by name. The assertions stop
  // a test here, since measures made with some other font would fail in misleading ways.
  void SetUp() override {
    ASSERT_TRUE(test_fonts::UseTestFonts());
    family_ = std::make_unique<FontFamily>(L"DejaVu Sans");
    font_ = std::make_unique<Font>(family_.get(), 16, FontStyleRegular, UnitPixel);
    ASSERT_TRUE(font_->IsAvailable());
  }

  const Font& font() const { return *font_; }
  const FontFamily& family() const { return *family_; }
  // Measured rather than written as a number, so that tests of several lines compare against the
  // engine's own line height.
  REAL LineHeight() const { return MeasureOf(L"x", font()).box.Height; }

  // Declared before font_, so it is destroyed after the font that was made from it.
  std::unique_ptr<FontFamily> family_;
  std::unique_ptr<Font> font_;
};

TEST_F(TextEngineTest, ALatinStringGrowsWithItsLength) {
  Measure one = MeasureOf(L"a", font());
  Measure two = MeasureOf(L"aa", font());
  Measure four = MeasureOf(L"aaaa", font());
  ASSERT_EQ(one.status, Ok);
  EXPECT_GT(one.box.Width, 4);
  EXPECT_LT(one.box.Width, 16);
  EXPECT_NEAR(two.box.Width, 2 * one.box.Width, 0.5);
  EXPECT_NEAR(four.box.Width, 4 * one.box.Width, 1);
  // One line of a 16-pixel font, wherever it starts.
  EXPECT_GT(one.box.Height, 16);
  EXPECT_LT(one.box.Height, 24);
  EXPECT_EQ(four.box.Height, one.box.Height);
  EXPECT_EQ(four.fitted, 4);
  EXPECT_EQ(four.lines, 1);
  // A layout of zero size only moves the box: the width must equal that of the same text at the
  // origin.
  Measure placed = MeasureOf(L"aaaa", font(), RectF{30, 40, 0, 0});
  EXPECT_EQ(placed.box.X, 30);
  EXPECT_EQ(placed.box.Y, 40);
  EXPECT_EQ(placed.box.Width, four.box.Width);
}

TEST_F(TextEngineTest, TheSpaceBetweenLettersHasAWidth) {
  REAL spaced = MeasureOf(L"a a", font()).box.Width;
  REAL joined = MeasureOf(L"aa", font()).box.Width;
  // The letters cancel out, leaving the advance of one space.
  EXPECT_GT(spaced - joined, 3);
  EXPECT_LT(spaced - joined, 8);
}

TEST_F(TextEngineTest, SizesFollowTheFontsUnitAndStyle) {
  // At 96 pixels to the inch, 12 points are 12 * 96 / 72 = 16 pixels, the size of the fixture's
  // font.
  Font points(&family(), 12, FontStyleRegular, UnitPoint);
  EXPECT_NEAR(MeasureOf(kSentence, points).box.Width, MeasureOf(kSentence, font()).box.Width, 0.01);
  Font bold(&family(), 16, FontStyleBold, UnitPixel);
  EXPECT_GT(MeasureOf(kSentence, bold).box.Width, MeasureOf(kSentence, font()).box.Width + 10);
  Font big(&family(), 32, FontStyleRegular, UnitPixel);
  EXPECT_NEAR(MeasureOf(kSentence, big).box.Width, 2 * MeasureOf(kSentence, font()).box.Width, 1);
}

TEST_F(TextEngineTest, AFontFromALogFontMeasuresAsItsPixelSize) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW logfont{};
  // A negative height gives the size of the letters without the internal leading, so -16 matches a
  // 16-pixel font. A positive 16 would mean the whole cell and give smaller letters.
  logfont.lfHeight = -16;
  // Above the usual top weight of 1000, and still expected to measure as bold.
  logfont.lfWeight = 1100;
  std::wcscpy(logfont.lfFaceName, L"DejaVu Sans");
  Font from_logfont(dc, &logfont);
  // The device context goes away before the first measure, so the font must not depend on it
  // afterwards.
  DeleteDC(dc);
  Font bold(&family(), 16, FontStyleBold, UnitPixel);
  Measure measure = MeasureOf(kSentence, from_logfont);
  ASSERT_EQ(measure.status, Ok);
  EXPECT_EQ(measure.box.Width, MeasureOf(kSentence, bold).box.Width);
  EXPECT_EQ(measure.box.Height, MeasureOf(kSentence, bold).box.Height);
}

TEST_F(TextEngineTest, TheTextEndsAtItsLengthOrItsFirstZero) {
  RectF box;
  INT fitted = 0;
  INT lines = 0;
  ASSERT_EQ(gdiplus_text::MeasureText(L"abcdef", 3, font(), {}, nullptr, &box, &fitted, &lines),
            Ok);
  EXPECT_EQ(box.Width, MeasureOf(L"abc", font()).box.Width);
  EXPECT_EQ(fitted, 3);
  // The length of 5 reaches past the embedded zero. The text still ends at the zero, so only "ab"
  // is measured and counted.
  const wchar_t with_zero[] = L"ab\0cd";
  ASSERT_EQ(gdiplus_text::MeasureText(with_zero, 5, font(), {}, nullptr, &box, &fitted, &lines),
            Ok);
  EXPECT_EQ(box.Width, MeasureOf(L"ab", font()).box.Width);
  EXPECT_EQ(fitted, 2);
}

TEST_F(TextEngineTest, AnEmptyTextMeasuresNothingAtTheOrigin) {
  // The outputs start with values that differ from the expected ones, so the checks prove that an
  // empty text writes them and does not just return early.
  RectF box{1, 1, 1, 1};
  INT fitted = -1;
  INT lines = -1;
  ASSERT_EQ(gdiplus_text::MeasureText(L"", -1, font(), RectF{5, 6, 100, 50}, nullptr, &box, &fitted,
                                      &lines),
            Ok);
  EXPECT_EQ(box.X, 5);
  EXPECT_EQ(box.Y, 6);
  EXPECT_EQ(box.Width, 0);
  EXPECT_EQ(box.Height, 0);
  EXPECT_EQ(fitted, 0);
  EXPECT_EQ(lines, 0);
  // Null text is accepted when the length is 0, and the two counts may be left out. With a length
  // of 3 the same null is refused, as the test of bad input shows.
  EXPECT_EQ(gdiplus_text::MeasureText(nullptr, 0, font(), {}, nullptr, &box, nullptr, nullptr), Ok);
  Canvas canvas(20, 20);
  EXPECT_EQ(canvas.Draw(L"", font(), RectF{0, 0, 20, 20}), Ok);
  EXPECT_TRUE(canvas.InkBox().empty());
}

TEST_F(TextEngineTest, FittedUnitsAreCountedAsUtf16) {
  // U+20000 takes two UTF-16 units; lone surrogates and values past Unicode become U+FFFD.
  std::wstring text = L"a";
  text += static_cast<wchar_t>(0x20000);
  text += L"b";
  text += static_cast<wchar_t>(0xD800);
  text += static_cast<wchar_t>(0x110000);
  Measure measure = MeasureOf(text, font());
  ASSERT_EQ(measure.status, Ok);
  // Five wide characters make six units: 1 for a, 2 for U+20000, 1 for b and 1 for each of the two
  // replaced values.
  EXPECT_EQ(measure.fitted, 6);
}

TEST_F(TextEngineTest, NewLinesStartLines) {
  Measure measure = MeasureOf(L"a\nb\nc", font());
  EXPECT_EQ(measure.lines, 3);
  // The line breaks count as fitted: three letters and two breaks make 5.
  EXPECT_EQ(measure.fitted, 5);
  EXPECT_NEAR(measure.box.Height, 3 * LineHeight(), 0.5);
}

TEST_F(TextEngineTest, WrappingAtTheLayoutWidthGivesMoreLines) {
  Measure unlimited = MeasureOf(kSentence, font());
  // Guards the checks below: a shorter sentence might not need more than three lines at a width of
  // 100.
  ASSERT_GT(unlimited.box.Width, 300);
  EXPECT_EQ(unlimited.lines, 1);

  // The height of 0 sets no limit, so only the width is at work and the whole sentence must fit.
  Measure wrapped = MeasureOf(kSentence, font(), RectF{0, 0, 100, 0});
  EXPECT_GT(wrapped.lines, 3);
  EXPECT_LE(wrapped.box.Width, 100);
  EXPECT_NEAR(wrapped.box.Height, wrapped.lines * LineHeight(), 0.5);
  // The spaces at which the lines were broken are counted as well, though they do not widen the
  // box.
  EXPECT_EQ(wrapped.fitted, static_cast<INT>(std::wcslen(kSentence)));

  // A word longer than the width is broken, not left sticking out.
  Measure long_word = MeasureOf(L"abcdefghijklmnopqrstuvwxyz", font(), RectF{0, 0, 60, 0});
  EXPECT_GT(long_word.lines, 2);
  EXPECT_LE(long_word.box.Width, 60);
}

TEST_F(TextEngineTest, NoWrapKeepsOneLineCutToTheLayoutWidth) {
  auto no_wrap = FormatOf(StringFormatFlagsNoWrap);
  Measure measure = MeasureOf(kSentence, font(), RectF{10, 0, 100, 0}, no_wrap.get());
  EXPECT_EQ(measure.lines, 1);
  EXPECT_EQ(measure.box.X, 10);
  // The box is cut to the layout exactly. The sentence itself is over 300 wide, and without
  // trimming no letters are taken away to make it fit.
  EXPECT_EQ(measure.box.Width, 100);
  EXPECT_NEAR(measure.box.Height, LineHeight(), 0.01);
}

TEST_F(TextEngineTest, TheLayoutHeightKeepsTheLinesThatShow) {
  REAL line = LineHeight();
  // Half of the second line shows, which is where the line limit flag makes a difference.
  RectF one_and_a_half{0, 0, 100, line * 1.5f};
  Measure partial = MeasureOf(kSentence, font(), one_and_a_half, FormatOf(0).get());
  // Without the flag a line that shows in part is kept, but the box ends at the layout's height
  // and not at two full lines.
  EXPECT_EQ(partial.lines, 2);
  EXPECT_NEAR(partial.box.Height, line * 1.5f, 0.01);

  Measure whole =
      MeasureOf(kSentence, font(), one_and_a_half, FormatOf(StringFormatFlagsLineLimit).get());
  // With the flag only lines that fit whole are kept, and fitted falls with them because it counts
  // the characters on kept lines alone.
  EXPECT_EQ(whole.lines, 1);
  EXPECT_NEAR(whole.box.Height, line, 0.01);
  EXPECT_GT(whole.fitted, 3);
  EXPECT_LT(whole.fitted, partial.fitted);

  // Not even the first line fits in half a line, so nothing is kept. The call still succeeds in
  // effect as an empty measure, with a height of 0.
  Measure none = MeasureOf(kSentence, font(), RectF{0, 0, 100, line / 2},
                           FormatOf(StringFormatFlagsLineLimit).get());
  EXPECT_EQ(none.lines, 0);
  EXPECT_EQ(none.fitted, 0);
  EXPECT_EQ(none.box.Height, 0);
}

TEST_F(TextEngineTest, AnEllipsisFitsTheTextInTheWidth) {
  auto ellipsis = FormatOf(StringFormatFlagsNoWrap | StringFormatFlagsNoClip, StringAlignmentNear,
                           StringAlignmentNear, StringTrimmingEllipsisCharacter);
  Measure measure = MeasureOf(kSentence, font(), RectF{0, 0, 120, 0}, ellipsis.get());
  EXPECT_EQ(measure.lines, 1);
  EXPECT_LE(measure.box.Width, 120);
  // The lower bound makes sure that trimming drops only what it must: text cut much too early
  // would also pass the upper bound.
  EXPECT_GT(measure.box.Width, 90);

  // Drawn without a clip, the trimmed text still stays in the width; untrimmed it runs on.
  Canvas trimmed(400, 30);
  ASSERT_EQ(trimmed.Draw(kSentence, font(), RectF{10, 0, 120, 30}, ellipsis.get()), Ok);
  Ink ink = trimmed.InkBox();
  // The layout covers 10 to 130, and one pixel on either side is allowed for smoothed edges.
  EXPECT_GE(ink.left, 9);
  EXPECT_LE(ink.right, 131);
  EXPECT_GT(ink.right, 100);
  Canvas untrimmed(400, 30);
  auto no_clip = FormatOf(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
  ASSERT_EQ(untrimmed.Draw(kSentence, font(), RectF{10, 0, 120, 30}, no_clip.get()), Ok);
  // The clip is off and nothing is trimmed, so a sentence over 300 wide that starts at 10 must run
  // past 300.
  EXPECT_GT(untrimmed.InkBox().right, 300);

  // Wrapped text is trimmed on the last line that fits the height.
  auto wrapped = FormatOf(StringFormatFlagsLineLimit, StringAlignmentNear, StringAlignmentNear,
                          StringTrimmingEllipsisCharacter);
  Measure two_lines =
      MeasureOf(kSentence, font(), RectF{0, 0, 120, LineHeight() * 2.5f}, wrapped.get());
  // There is room for two and a half lines, and the line limit drops the half.
  EXPECT_EQ(two_lines.lines, 2);
  EXPECT_LE(two_lines.box.Width, 120);
}

TEST_F(TextEngineTest, AlignmentPlacesTheInk) {
  struct Case {
    StringAlignment alignment;
    StringAlignment line_alignment;
    double centre_x;
    double centre_y;
  } cases[] = {
      {StringAlignmentNear, StringAlignmentNear, 0, 0},
      {StringAlignmentCenter, StringAlignmentCenter, 100, 50},
      {StringAlignmentFar, StringAlignmentFar, 200, 100},
  };
  for (const Case& c : cases) {
    Canvas canvas(200, 100);
    auto format = FormatOf(0, c.alignment, c.line_alignment);
    ASSERT_EQ(canvas.Draw(L"HH", font(), RectF{0, 0, 200, 100}, format.get()), Ok);
    Ink ink = canvas.InkBox();
    ASSERT_FALSE(ink.empty());
    int width = ink.right - ink.left;
    int height = ink.bottom - ink.top;
    EXPECT_GT(width, 10);
    if (c.alignment == StringAlignmentNear) {
      // The small allowances at the edges cover the blank space that a glyph has on its sides and
      // the gap between the line's top and the capitals.
      EXPECT_LE(ink.left, 3);
      EXPECT_LE(ink.top, 6);
    } else if (c.alignment == StringAlignmentCenter) {
      EXPECT_NEAR(ink.centre_x(), 100, 2);
      // The ink sits above the line's middle by the descent.
      EXPECT_NEAR(ink.centre_y(), 50, 4);
    } else {
      EXPECT_GE(ink.right, 196);
      // The line's descent is below the capitals.
      EXPECT_GE(ink.bottom, 100 - 6);
      EXPECT_LE(ink.bottom, 100);
    }
    // Capitals are lower than the 16-pixel size of the font, so a taller box would mean ink
    // outside the one line.
    EXPECT_LT(height, 16);
  }
}

// The spaces where a line wraps do not count: every line's last letter meets the right edge.
TEST_F(TextEngineTest, FarAlignmentEndsEveryWrappedLineAtTheRightEdge) {
  auto format = FormatOf(0, StringAlignmentFar);
  Canvas canvas(120, 100);
  ASSERT_EQ(
      canvas.Draw(L"aaa bbb ccc ddd eee fff ggg", font(), RectF{0, 0, 120, 100}, format.get()), Ok);
  // Measured without a height limit to learn how many bands the loop has to look at. The drawing
  // has its own format, but both wrap at the same width of 120.
  Measure measure = MeasureOf(L"aaa bbb ccc ddd eee fff ggg", font(), RectF{0, 0, 120, 0});
  ASSERT_EQ(measure.lines, 3);
  int line = static_cast<int>(LineHeight());
  for (int i = 0; i < measure.lines; ++i) {
    // Each band is narrowed by 2 pixels at top and bottom. The line height lost its fraction in
    // the cast, so by the third line the bands can lag by nearly 2 pixels, and ink of a
    // neighbouring line must stay out.
    Ink ink = canvas.InkIn(0, i * line + 2, 120, (i + 1) * line - 2);
    ASSERT_FALSE(ink.empty()) << i;
    // The 3 pixels below 120 allow for the blank side of the last letter. A counted trailing space
    // would push the ink further left than that.
    EXPECT_GE(ink.right, 117) << i;
  }
}

TEST_F(TextEngineTest, WithoutALayoutSizeAlignmentIsAroundTheOrigin) {
  REAL width = MeasureOf(L"HH", font()).box.Width;
  REAL line = LineHeight();
  // With no size there is no box to align in, so the point (50, 40) is the anchor: Near starts
  // there, Center has half of its width and line before it, and Far ends there. Both axes use the
  // same alignment.
  struct Case {
    StringAlignment alignment;
    REAL x;
    REAL y;
  } cases[] = {
      {StringAlignmentNear, 50, 40},
      {StringAlignmentCenter, 50 - width / 2, 40 - line / 2},
      {StringAlignmentFar, 50 - width, 40 - line},
  };
  for (const Case& c : cases) {
    auto format = FormatOf(0, c.alignment, c.alignment);
    Measure measure = MeasureOf(L"HH", font(), RectF{50, 40, 0, 0}, format.get());
    EXPECT_NEAR(measure.box.X, c.x, 0.01) << c.alignment;
    EXPECT_NEAR(measure.box.Y, c.y, 0.01) << c.alignment;
  }
}

TEST_F(TextEngineTest, RightToLeftMakesNearTheRightSide) {
  // The alignment stays Near, as FormatOf sets it by default, so the flag alone has to bring the
  // ink to the right edge.
  auto format = FormatOf(StringFormatFlagsDirectionRightToLeft);
  Canvas canvas(200, 30);
  ASSERT_EQ(canvas.Draw(L"HH", font(), RectF{0, 0, 200, 30}, format.get()), Ok);
  EXPECT_GE(canvas.InkBox().right, 196);
}

TEST_F(TextEngineTest, DrawingClipsToTheLayoutUnlessTold) {
  auto no_wrap = FormatOf(StringFormatFlagsNoWrap);
  Canvas clipped(400, 60);
  // The layout is narrower than the sentence and lower than one line, so the clip is tested in
  // both directions. Its edges at 20, 120, 10 and 20 fall on whole pixels, hence no allowance for
  // smoothing in the checks.
  ASSERT_EQ(clipped.Draw(kSentence, font(), RectF{20, 10, 100, 10}, no_wrap.get()), Ok);
  Ink ink = clipped.InkBox();
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 120);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 20);

  auto no_clip = FormatOf(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
  Canvas unclipped(400, 60);
  ASSERT_EQ(unclipped.Draw(kSentence, font(), RectF{20, 10, 100, 10}, no_clip.get()), Ok);
  Ink all = unclipped.InkBox();
  EXPECT_GT(all.right, 300);
  EXPECT_GT(all.bottom, 20);
}

TEST_F(TextEngineTest, WithoutAntiAliasingTheInkIsFullOrNone) {
  Canvas sharp(300, 40);
  // The fractional origin keeps glyph edges off the pixel grid, where smoothing would give partial
  // coverage.
  ASSERT_EQ(sharp.Draw(L"Sharp edges, round o", font(), RectF{0.3f, 0.6f, 300, 40}, nullptr, false),
            Ok);
  EXPECT_FALSE(sharp.InkBox().empty());
  // Compares the whole set, so a single partly covered pixel fails the test, and so does an image
  // that is blank or completely filled.
  EXPECT_EQ(sharp.Alphas(), (std::set<int>{0, 255}));

  Canvas smooth(300, 40);
  ASSERT_EQ(smooth.Draw(L"Sharp edges, round o", font(), RectF{0.3f, 0.6f, 300, 40}, nullptr, true),
            Ok);
  EXPECT_GT(smooth.Alphas().size(), 10u);
}

// Only the lines cross the gap between the words: the underline below the middle of the
// letters, the strike-out above it.
TEST_F(TextEngineTest, UnderlineAndStrikeOutCrossTheGaps) {
  // The gap runs from the end of "aa" to the end of its space, drawn in by at least a pixel on
  // both sides to leave out smoothed edges of the letters.
  int gap_left = static_cast<int>(std::ceil(MeasureOf(L"aa", font()).box.Width)) + 1;
  int gap_right = static_cast<int>(MeasureOf(L"aa ", font()).box.Width) - 1;
  ASSERT_GT(gap_right, gap_left);
  Canvas plain(100, 40);
  ASSERT_EQ(plain.Draw(L"aa aa", font(), RectF{0, 0, 100, 40}), Ok);
  Ink letters = plain.InkBox();
  // Proves that the letters leave the gap blank, so that ink found there below can only come from
  // the lines.
  EXPECT_TRUE(plain.InkBetween(gap_left, gap_right).empty());

  Font underlined(&family(), 16, FontStyleUnderline, UnitPixel);
  Canvas under(100, 40);
  ASSERT_EQ(under.Draw(L"aa aa", underlined, RectF{0, 0, 100, 40}), Ok);
  Ink underline = under.InkBetween(gap_left, gap_right);
  ASSERT_FALSE(underline.empty());
  EXPECT_GT(underline.centre_y(), letters.centre_y());

  Font struck(&family(), 16, FontStyleStrikeout, UnitPixel);
  Canvas strike(100, 40);
  ASSERT_EQ(strike.Draw(L"aa aa", struck, RectF{0, 0, 100, 40}), Ok);
  Ink strike_out = strike.InkBetween(gap_left, gap_right);
  ASSERT_FALSE(strike_out.empty());
  // The distance of 2 pixels makes sure that the two lines are told apart and not the same line
  // drawn for either style.
  EXPECT_LT(strike_out.centre_y(), underline.centre_y() - 2);
  EXPECT_GE(strike_out.top, letters.top);
}

TEST_F(TextEngineTest, DrawingFillsWithTheSourceAndLeavesThePath) {
  Canvas canvas(100, 40);
  cairo_set_source_rgba(canvas.cr(), 1, 0, 0, 1);
  // This path is still pending when the text is drawn. It spans (1, 2) to (4, 6), and the extents
  // must read the same afterwards, so drawing may neither consume nor extend it.
  cairo_rectangle(canvas.cr(), 1, 2, 3, 4);
  ASSERT_EQ(canvas.Draw(L"a", font(), RectF{0, 0, 100, 40}), Ok);
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  cairo_path_extents(canvas.cr(), &x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 2);
  EXPECT_EQ(x2, 4);
  EXPECT_EQ(y2, 6);
  cairo_pattern_t* source = cairo_get_source(canvas.cr());
  double red = 0;
  // Starts at 1 so that the 0 expected below must have been read from the source; red starts at 0
  // for the same reason.
  double green = 1;
  double blue = 1;
  double alpha = 0;
  // Succeeds only for a solid colour, so it also shows that the source was not swapped for another
  // kind of pattern.
  ASSERT_EQ(cairo_pattern_get_rgba(source, &red, &green, &blue, &alpha), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(green, 0);
}

TEST_F(TextEngineTest, TheTextPathHasTheMeasuredExtents) {
  // The image can be smaller than the text because path extents take no account of the surface's
  // size or clip.
  Canvas canvas(10, 10);
  cairo_t* cr = canvas.cr();
  ASSERT_EQ(gdiplus_text::AppendTextPath(cr, L"Outline", -1, family(), FontStyleBold, 20,
                                         RectF{30, 40, 0, 0}, nullptr),
            Ok);
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  // World units leave the size as it is, so this font matches the size of 20 given to
  // AppendTextPath.
  Font bold(&family(), 20, FontStyleBold, UnitWorld);
  Measure measure = MeasureOf(L"Outline", bold, RectF{30, 40, 0, 0});
  // The box is made of advances while the path follows the outlines, and the blank sides of the
  // first and last glyph account for the difference.
  EXPECT_NEAR(x1, measure.box.X, 3);
  EXPECT_NEAR(x2, measure.box.X + measure.box.Width, 3);
  // Glyph outlines lie within the line, from the capitals' top to the descent.
  EXPECT_GE(y1, measure.box.Y);
  EXPECT_LE(y2, measure.box.Y + measure.box.Height);
  EXPECT_GT(y2 - y1, 12);

  // The path is added to, not replaced.
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, 1, 1);
  ASSERT_EQ(gdiplus_text::AppendTextPath(cr, L"a", -1, family(), FontStyleRegular, 20,
                                         RectF{100, 100, 0, 0}, nullptr),
            Ok);
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  // The square at the origin must still be part of the path, while the letter placed at 100
  // stretches the right edge past 100.
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_GT(x2, 100);
}

TEST_F(TextEngineTest, ArabicIsShapedAndDrawn) {
  Measure measure = MeasureOf(kArabic, font());
  ASSERT_EQ(measure.status, Ok);
  EXPECT_EQ(measure.lines, 1);
  // Every character here takes a single UTF-16 unit, so the count equals the string's length.
  EXPECT_EQ(measure.fitted, static_cast<INT>(std::wcslen(kArabic)));
  EXPECT_GT(measure.box.Width, 50);
  EXPECT_LT(measure.box.Width, 200);
  // Joined letters take their narrower connected forms.
  REAL alone = MeasureOf(L"\u0628", font()).box.Width;
  // The same letter three times: without shaping it would be as wide as three separate ones, so
  // the 2 pixels below that can only come from joining.
  REAL joined = MeasureOf(L"\u0628\u0628\u0628", font()).box.Width;
  EXPECT_LT(joined, 3 * alone - 2);

  Canvas canvas(250, 40);
  ASSERT_EQ(canvas.Draw(kArabic, font(), RectF{0, 0, 250, 40}), Ok);
  Ink ink = canvas.InkBox();
  EXPECT_GT(ink.pixels, 100);
  // Ink and advances differ at both ends of the text, hence the allowance of 6 pixels.
  EXPECT_NEAR(ink.right - ink.left, measure.box.Width, 6);
}

TEST_F(TextEngineTest, ThaiMarksStackOnTheirBase) {
  FontFamily loma(L"Loma");
  Font thai(&loma, 20, FontStyleRegular, UnitPixel);
  Measure measure = MeasureOf(kThai, thai);
  ASSERT_EQ(measure.status, Ok);
  EXPECT_EQ(measure.lines, 1);
  EXPECT_GT(measure.box.Width, 40);
  EXPECT_LT(measure.box.Width, 140);
  // A consonant with a vowel above and a tone mark is one cell as wide as the consonant.
  REAL base = MeasureOf(L"\u0E01", thai).box.Width;
  REAL cluster = MeasureOf(L"\u0E01\u0E35\u0E48", thai).box.Width;
  // The vowel and the tone mark must add no advance of their own. Placed side by side, the three
  // characters would come out clearly wider than the consonant.
  EXPECT_NEAR(cluster, base, 0.5);

  Canvas canvas(200, 40);
  ASSERT_EQ(canvas.Draw(kThai, thai, RectF{0, 0, 200, 40}), Ok);
  Ink ink = canvas.InkBox();
  EXPECT_GT(ink.pixels, 100);
  EXPECT_NEAR(ink.right - ink.left, measure.box.Width, 6);
}

TEST_F(TextEngineTest, BadInputIsRefusedAndDrawsNothing) {
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  FontFamily missing(L"No Such Face");
  Font unavailable(&missing, 12, FontStyleRegular, UnitPixel);
  // Each row goes through both measuring and drawing, which must agree on the status. The huge
  // length has a status of its own and is refused for its value, even though the text behind it
  // ends after three characters.
  struct Case {
    const char* what;
    const wchar_t* text;
    INT length;
    const Font* font;
    RectF layout;
    Status status;
  } cases[] = {
      {"a length below -1", L"abc", -2, &font(), {}, InvalidParameter},
      {"no text for a length", nullptr, 3, &font(), {}, InvalidParameter},
      {"a length Pango cannot index", L"abc", 1 << 30, &font(), {}, ValueOverflow},
      {"a layout that is no number", L"abc", -1, &font(), RectF{nan, 0, 10, 10}, InvalidParameter},
      {"a negative width", L"abc", -1, &font(), RectF{0, 0, -1, 10}, InvalidParameter},
      {"a negative height", L"abc", -1, &font(), RectF{0, 0, 10, -1}, InvalidParameter},
      {"an unavailable font", L"abc", -1, &unavailable, {}, InvalidParameter},
  };
  for (const Case& c : cases) {
    RectF box{7, 7, 7, 7};
    EXPECT_EQ(gdiplus_text::MeasureText(c.text, c.length, *c.font, c.layout, nullptr, &box, nullptr,
                                        nullptr),
              c.status)
        << c.what;
    // The box was filled with sevens, so this shows that a refused measure leaves the caller's
    // result alone.
    EXPECT_EQ(box.X, 7) << c.what;
    Canvas canvas(20, 20);
    EXPECT_EQ(
        gdiplus_text::DrawText(canvas.cr(), c.text, c.length, *c.font, c.layout, nullptr, true),
        c.status)
        << c.what;
    EXPECT_TRUE(canvas.InkBox().empty()) << c.what;
  }
  // The box is the one result that must be given; the null counts beside it are allowed, as the
  // test of empty text shows.
  EXPECT_EQ(gdiplus_text::MeasureText(L"a", -1, font(), {}, nullptr, nullptr, nullptr, nullptr),
            InvalidParameter);
  EXPECT_EQ(gdiplus_text::DrawText(nullptr, L"a", -1, font(), {}, nullptr, true), InvalidParameter);
  Canvas broken(10, 10);
  cairo_restore(broken.cr());  // unbalanced: the context is in error from now on
  EXPECT_EQ(broken.Draw(L"a", font(), RectF{0, 0, 10, 10}), InvalidParameter);
}

TEST_F(TextEngineTest, TheTextPathRefusesBadInputAndAddsNothing) {
  FontFamily missing(L"No Such Face");
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  struct Case {
    const char* what;
    const FontFamily* family;
    INT style;
    REAL em_size;
  } cases[] = {
      {"an unavailable family", &missing, FontStyleRegular, 12},
      {"an unknown style bit", &family(), 32, 12},
      {"a zero size", &family(), FontStyleRegular, 0},
      {"no number", &family(), FontStyleRegular, nan},
      {"a size beyond Pango", &family(), FontStyleRegular, 40000},
  };
  for (const Case& c : cases) {
    // A new canvas for each row, so the path is empty before the call and any element in it
    // afterwards was added by the refused text.
    Canvas canvas(10, 10);
    EXPECT_EQ(gdiplus_text::AppendTextPath(canvas.cr(), L"a", -1, *c.family, c.style, c.em_size,
                                           RectF{}, nullptr),
              InvalidParameter)
        << c.what;
    // The copy belongs to the caller and has to be destroyed. Its element count is 0 only when
    // nothing at all was appended.
    cairo_path_t* path = cairo_copy_path(canvas.cr());
    EXPECT_EQ(path->num_data, 0) << c.what;
    cairo_path_destroy(path);
  }
  EXPECT_EQ(gdiplus_text::AppendTextPath(nullptr, L"a", -1, family(), FontStyleRegular, 12, RectF{},
                                         nullptr),
            InvalidParameter);
}

}  // namespace
