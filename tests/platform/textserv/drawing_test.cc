/*
 * Draws the line into a memory bitmap and judges the result by where pixels of a given colour lie.
 * The fake host's colours keep the kinds apart: red text, blue highlight, green selected text.
 * DrawnInk clears the bitmap, draws and returns the box around the red pixels, and the same
 * drawing can then be searched for other colours. Where a test changes a host format or inset, it
 * also notifies the engine before drawing. Positions get a few pixels of tolerance for the glyphs'
 * shapes, while equal drawings are compared pixel by pixel.
 */
#include <climits>
#include <functional>

#include "tests/platform/textserv/text_engine_fixture.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 50;

// Where pixels of a kind lie: the box around them, right and bottom exclusive.
struct Ink {
  // The extremes let the first pixel found set every edge. With no ink they stay inverted, so
  // check the count before relying on the box.
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;
  int bottom = INT_MIN;
  int count = 0;
};

// Pixels are 0xAARRGGBB. Blended glyph edges count while their red is above 0x40, and any green or
// blue rules a pixel out.
bool Red(uint32_t pixel) {
  return (pixel >> 24) && ((pixel >> 16) & 0xFF) > 0x40 && !(pixel & 0xFFFF);
}
bool Visible(uint32_t pixel) {
  return (pixel >> 24) != 0;
}
// An exact match is enough for the highlight, which is a solid fill without blended edges.
bool Blue(uint32_t pixel) {
  return pixel == 0xFF0000FF;
}
bool Green(uint32_t pixel) {
  return (pixel >> 24) && ((pixel >> 8) & 0xFF) > 0x40 && !(pixel & 0xFF0000);
}

// Scans kWidth by kHeight pixels, so the bitmap must be at least that large.
Ink InkOf(const TestDib& dib, const std::function<bool(uint32_t)>& is_ink) {
  Ink ink;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!is_ink(dib.At(x, y)))
        continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      // One past the pixel, so right - left is the width in pixels.
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
      ++ink.count;
    }
  }
  return ink;
}

class DrawingTest : public TextEngineTest {
 protected:
  void SetAlignment(WORD alignment) {
    host_.para_format.wAlignment = alignment;
    engine_->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
  }
  Ink DrawnInk(const RECT& bounds, RECT* update = nullptr) {
    // Ink left from an earlier drawing would otherwise widen the box.
    dib_.Fill(0);
    EXPECT_EQ(S_OK, Draw(bounds, update));
    return InkOf(dib_, Red);
  }
};

TEST_F(DrawingTest, TheLineIsAlignedInItsBounds) {
  SetText(L"abc");
  const RECT bounds{10, 5, 210, 35};
  SetAlignment(PFA_LEFT);
  Ink left = DrawnInk(bounds);
  ASSERT_GT(left.count, 20);
  EXPECT_GE(left.left, 10);
  // The first glyph may start a little inside its cell, hence two pixels of play.
  EXPECT_LE(left.left, 12);
  EXPECT_GE(left.top, 5);
  EXPECT_LE(left.bottom, 5 + NaturalSize().cy);
  int text_width = left.right - left.left;

  SetAlignment(PFA_RIGHT);
  Ink right = DrawnInk(bounds);
  EXPECT_LE(right.right, 210);
  EXPECT_GE(right.right, 205);
  EXPECT_EQ(text_width, right.right - right.left);

  SetAlignment(PFA_CENTER);
  Ink centre = DrawnInk(bounds);
  // The middle of 10 and 210 is 110.
  EXPECT_NEAR(110, (centre.left + centre.right) / 2.0, 3);

  // The edit's own paragraph format moves it too.
  PARAFORMAT2 format{};
  format.cbSize = sizeof(format);
  format.dwMask = PFM_ALIGNMENT;
  format.wAlignment = PFA_RIGHT;
  EXPECT_EQ(1, Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
  EXPECT_EQ(right.left, DrawnInk(bounds).left);
  // A size too small for the structure must be refused, which the result 0 shows.
  format.cbSize = 8;
  EXPECT_EQ(0, Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}

TEST_F(DrawingTest, TheFormatsEffectsChangeTheInk) {
  SetText(L"Effects");
  const RECT bounds{10, 5, 210, 35};
  Ink plain = DrawnInk(bounds);
  std::vector<uint32_t> plain_pixels = dib_.Pixels();
  // The test fonts have no italic face to show the italic effect with.
  for (DWORD effect : {CFE_BOLD, CFE_UNDERLINE}) {
    host_.char_format.dwEffects = effect;
    engine_->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
    Ink styled = DrawnInk(bounds);
    EXPECT_GT(styled.count, plain.count + 20) << effect;
  }
  // Without the mask's bit the effect is not taken.
  host_.char_format.dwMask &= ~CFM_BOLD;
  host_.char_format.dwEffects = CFE_BOLD;
  engine_->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
  // The last format drawn was underlined, so matching the plain pixels shows both that the
  // underline is gone and that the masked bold was ignored.
  DrawnInk(bounds);
  EXPECT_EQ(plain_pixels, dib_.Pixels());
}

TEST_F(DrawingTest, TheViewInsetMovesTheLineInward) {
  SetText(L"abc");
  host_.inset = RECT{1270, 0, 0, 0};  // half an inch: 48 pixels at 96 DPI
  engine_->OnTxPropertyBitsChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
  Ink ink = DrawnInk(RECT{10, 5, 210, 35});
  // The bounds start at 10 and the inset adds 48, so the line and its first caret position begin
  // at 58.
  EXPECT_GE(ink.left, 58);
  EXPECT_LE(ink.left, 60);
  EXPECT_EQ(58, CaretXAt(0));
}

TEST_F(DrawingTest, DrawingStaysInsideTheBoundsAndTheUpdateRectangle) {
  // Forty wide letters overrun the 100 pixel bounds, so there is something to clip.
  SetText(std::wstring(40, L'W'));
  const RECT bounds{20, 10, 120, 40};
  Ink clipped = DrawnInk(bounds);
  ASSERT_GT(clipped.count, 50);
  EXPECT_GE(clipped.left, 20);
  EXPECT_LE(clipped.right, 120);
  EXPECT_GT(clipped.right, 110) << "the text runs to the edge";
  EXPECT_GE(clipped.top, 10);
  RECT update{0, 0, 60, kHeight};
  Ink updated = DrawnInk(bounds, &update);
  EXPECT_GT(updated.count, 20);
  // The update rectangle starts left of the bounds, so ink may lie only where both overlap, from
  // 20 to 60.
  EXPECT_LE(updated.right, 60);
}

TEST_F(DrawingTest, AnOpaqueBackgroundFillsOnlyTheBounds) {
  host_.back_style = TXTBACK_OPAQUE;
  const RECT bounds{20, 10, 120, 40};
  dib_.Fill(0);
  ASSERT_EQ(S_OK, Draw(bounds));
  Ink filled = InkOf(dib_, Visible);
  EXPECT_EQ(20, filled.left);
  EXPECT_EQ(10, filled.top);
  EXPECT_EQ(120, filled.right);
  EXPECT_EQ(40, filled.bottom);
  // The box alone could hide gaps; a count equal to its area, 100 by 30, shows that every pixel
  // was filled.
  EXPECT_EQ(100 * 30, filled.count);
  EXPECT_EQ(0xFFFFFFFFu, dib_.At(60, 30));
}

TEST_F(DrawingTest, TheSelectionShowsWhileFocusedOrWhenNotHidden) {
  SetText(L"select me");
  Select(0, 6);
  const RECT bounds{10, 5, 210, 35};
  struct Case {
    const char* what;
    bool focused;
    DWORD bits;
    bool highlighted;
  };
  const Case cases[] = {
      {"focused", true, TXTBIT_HIDESELECTION, true},
      {"unfocused, hidden", false, TXTBIT_HIDESELECTION, false},
      {"unfocused, kept", false, 0, true},
  };
  for (const Case& test : cases) {
    SetBits(test.bits);
    Send(test.focused ? WM_SETFOCUS : WM_KILLFOCUS);
    Ink text = DrawnInk(bounds);
    // Searches the drawing just made by DrawnInk, so all three boxes describe the same picture.
    Ink highlight = InkOf(dib_, Blue);
    Ink selected_text = InkOf(dib_, Green);
    EXPECT_EQ(test.highlighted, highlight.count > 0) << test.what;
    EXPECT_EQ(test.highlighted, selected_text.count > 0) << test.what;
    EXPECT_GT(text.count, 0) << test.what << ": the rest in the text colour";
    if (test.highlighted) {
      EXPECT_GE(highlight.left, 10) << test.what;
      EXPECT_LT(highlight.right, text.right) << test.what << ": \"me\" is not selected";
    }
  }
}

TEST_F(DrawingTest, APasswordShowsAndMeasuresAsBullets) {
  const RECT bounds{10, 5, 210, 35};
  // Four real bullets drawn as ordinary text are the reference that the four letters of "pass"
  // must match in password mode.
  SetText(L"\u2022\u2022\u2022\u2022");
  DrawnInk(bounds);
  std::vector<uint32_t> bullets = dib_.Pixels();
  SIZE bullets_size = NaturalSize();
  SetBits(TXTBIT_USEPASSWORD | TXTBIT_HIDESELECTION);
  SetText(L"pass");
  DrawnInk(bounds);
  EXPECT_EQ(bullets, dib_.Pixels());
  EXPECT_EQ(bullets_size.cx, NaturalSize().cx);
  EXPECT_EQ(L"pass", Text());
}

TEST_F(DrawingTest, ABottomUpBitmapAndAWindowOriginDrawTheSameLine) {
  SetText(L"origin");
  const RECT bounds{10, 5, 210, 35};
  DrawnInk(bounds);
  std::vector<uint32_t> top_down = dib_.Pixels();

  TestDib bottom_up(kWidth, kHeight, false);
  bottom_up.Fill(0);
  // Calls the engine directly because this drawing goes to another bitmap's DC.
  ASSERT_EQ(S_OK, engine_->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, bottom_up.dc(), nullptr,
                                  &bounds, nullptr, nullptr, nullptr, 0, TXTVIEW_ACTIVE));
  // The glyphs' grey edges fall on other fractions of a row, so compare rows, not pixels.
  for (int y = 0; y < kHeight; ++y) {
    int upright = 0;
    int stored = 0;
    for (int x = 0; x < kWidth; ++x) {
      upright += Red(top_down[y * kWidth + x]);
      stored += Red(bottom_up.At(x, y));
    }
    EXPECT_NEAR(upright, stored, 3) << "row " << y;
  }

  // Logical (10, 5) is device (0, 0).
  dib_.Fill(0);
  // The origin shifts the drawing by -10 and -5, so pixel (x, y) must equal (x + 10, y + 5) of the
  // first drawing. The loops stop where that source would leave the bitmap.
  ASSERT_TRUE(SetWindowOrgEx(dib_.dc(), 10, 5, nullptr));
  ASSERT_EQ(S_OK, Draw(bounds));
  SetWindowOrgEx(dib_.dc(), 0, 0, nullptr);
  for (int y = 0; y + 5 < kHeight; ++y) {
    for (int x = 0; x + 10 < kWidth; ++x)
      ASSERT_EQ(top_down[(y + 5) * kWidth + x + 10], dib_.At(x, y)) << x << "," << y;
  }
}

TEST_F(DrawingTest, TheNaturalSizeGrowsWithTheText) {
  SIZE empty = NaturalSize();
  EXPECT_EQ(1, empty.cx) << "room for the caret";
  EXPECT_GT(empty.cy, 15);
  LONG previous = empty.cx;
  for (const wchar_t* text : {L"a", L"ab", L"abc def"}) {
    SetText(text);
    SIZE size = NaturalSize();
    EXPECT_GT(size.cx, previous) << text;
    // The height comes from the font, so an empty line is as tall as a filled one.
    EXPECT_EQ(empty.cy, size.cy) << text;
    previous = size.cx;
  }
}

TEST_F(DrawingTest, TheCharacterHeightFollowsTheDpiAndZeroCountsAs96) {
  SIZE at_96 = NaturalSize();
  host_.dc = nullptr;  // a DC that reads 0
  // The engine is told that the format changed so that it works out the font's size for the new
  // DC.
  engine_->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
  EXPECT_EQ(at_96.cy, NaturalSize().cy);
  host_.dc = dib_.dc();
  SetScreenLogPixels(192);
  engine_->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
  SIZE at_192 = NaturalSize();
  SetScreenLogPixels(0);
  // Doubling the DPI doubles the height, give or take two pixels for rounding.
  EXPECT_NEAR(2 * at_96.cy, at_192.cy, 2);
  EXPECT_EQ(2, at_192.cx) << "a wider caret";
}

TEST_F(DrawingTest, BadDrawingArgumentsFail) {
  const RECT bounds{10, 5, 210, 35};
  EXPECT_EQ(E_INVALIDARG, engine_->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, nullptr, nullptr,
                                          &bounds, nullptr, nullptr, nullptr, 0, 0));
  EXPECT_EQ(E_INVALIDARG, engine_->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dib_.dc(), nullptr,
                                          nullptr, nullptr, nullptr, nullptr, 0, 0))
      << "no bounds while not in place";
  // Once active in place, the engine can fall back on the host's client rectangle, so the same
  // call without bounds succeeds.
  engine_->OnTxInPlaceActivate(nullptr);
  EXPECT_EQ(S_OK, engine_->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dib_.dc(), nullptr,
                                  nullptr, nullptr, nullptr, nullptr, 0, 0))
      << "the client rectangle in place";
  LONG width = 0;
  // The height pointer is null here; a valid width pointer alone is not enough.
  EXPECT_EQ(E_INVALIDARG, engine_->TxGetNaturalSize(DVASPECT_CONTENT, dib_.dc(), nullptr, nullptr,
                                                    TXTNS_FITTOCONTENT, nullptr, &width, nullptr));
}

}  // namespace
