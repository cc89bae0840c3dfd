/*
 * Tests how a label reads its attributes, measures itself, picks its text and paints. The first
 * tests call the parsing and fallback rules directly and need no window; the LabelTest ones put
 * labels into the fixture's headless window. Expected sizes are not written as pixel counts: the
 * same text is measured through the window's render context, and padding or spacing is added to
 * that.
 */
#include "ui/controls/label.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/controls/controls_window_fixture.h"
#include "ui/controls/label_text_rules.h"

namespace {

using ui::DT_BOTTOM;
using ui::DT_CENTER;
using ui::DT_RIGHT;
using ui::DT_SINGLELINE;
using ui::DT_VCENTER;

// Leaves out other style bits, such as DT_SINGLELINE, so the cases compare alignment alone. Left
// and top have no bit of their own and show as the absence of the others.
constexpr UINT kAlignBits = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM;

TEST(LabelAlignTest, EachWordAppliesItsRuleInAFixedOrder) {
  struct Case {
    UINT start;
    const wchar_t* value;
    UINT expected;
  };
  // "right top" and "top right" must agree, since the order of the words in the value does not
  // count. "bottom" on a button replaces the vertical centring but keeps the horizontal one.
  const Case cases[] = {
      // "vcenter" holds "center", so it always centres horizontally too.
      {ui::kLabelTextStyle, L"left,vcenter", DT_CENTER | DT_VCENTER},
      {ui::kLabelTextStyle, L"hcenter,vcenter", DT_CENTER | DT_VCENTER},
      {ui::kLabelTextStyle, L"right top", DT_RIGHT},
      {ui::kLabelTextStyle, L"top right", DT_RIGHT},
      // "left" takes a button's vertical centring away.
      {ui::kButtonTextStyle, L"left", 0},
      {ui::kButtonTextStyle, L"bottom", DT_CENTER | DT_BOTTOM},
      {ui::kLabelTextStyle, L"nothing known", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ui::ApplyAlignWords(c.start, c.value) & kAlignBits) << c.value;
}

TEST(LabelTextRulesTest, ColoursFallBackFromPushedToHotToNormal) {
  std::map<ui::ControlStateType, std::wstring> normal_only = {{ui::kControlStateNormal, L"n"}};
  std::map<ui::ControlStateType, std::wstring> with_hot = {{ui::kControlStateNormal, L"n"},
                                                           {ui::kControlStateHot, L"h"}};
  EXPECT_EQ(ui::kControlStateNormal, ui::ResolveTextState(normal_only, ui::kControlStatePushed));
  EXPECT_EQ(ui::kControlStateHot, ui::ResolveTextState(with_hot, ui::kControlStatePushed));
  // Only the pushed state goes by way of hot; a disabled label skips the hot colour even when
  // there is one.
  EXPECT_EQ(ui::kControlStateNormal, ui::ResolveTextState(with_hot, ui::kControlStateDisabled));
}

TEST(LabelTextRulesTest, EffectValuesOfTooFewItemsAreRefused) {
  EXPECT_FALSE(ui::ReadGradientText(L"a,b,0.5"));
  // Refused although it has three fields, because the middle one is empty.
  EXPECT_FALSE(ui::ReadGradientOutline(L"a,,b"));

  // The third item is the width ratio. A fifth item is optional and holds the spacing, so with
  // four items the spacing stays unset rather than zero.
  auto four = ui::ReadGradientText(L"a,b,0.5,2");
  ASSERT_TRUE(four);
  EXPECT_FLOAT_EQ(0.5f, four->width_ratio);
  EXPECT_FALSE(four->spacing);
  auto five = ui::ReadGradientText(L"a,b,0.5,2,3");
  ASSERT_TRUE(five);
  EXPECT_EQ(3, five->spacing.value_or(0));

  struct Case {
    const wchar_t* value;
    bool gradient;
  };
  // The gradient is on unless the fourth item is "false" or "0"; a missing item or another word
  // such as "no" leaves it on.
  const Case outlines[] = {
      {L"a,b,2", true}, {L"a,b,2,false", false}, {L"a,b,2,0", false}, {L"a,b,2,no", true}};
  for (const Case& c : outlines) {
    auto read = ui::ReadGradientOutline(c.value);
    ASSERT_TRUE(read) << c.value;
    EXPECT_EQ(2, read->width);
    EXPECT_EQ(c.gradient, read->gradient) << c.value;
  }
}

class LabelTest : public test::ControlsWindowTest {
 protected:
  ui::Label* NewLabel(const std::wstring& text) {
    auto* label = new ui::Label;
    label->SetAttribute(L"font", L"test");
    label->SetAttribute(L"text", text);
    root_->Add(label);
    return label;
  }

  // Measures through the render context without a label, which gives the tests a reference that
  // includes no padding. The default width of 0 sets no wrapping width.
  RECT Measure(const std::wstring& text, int width = 0, UINT style = ui::kLabelTextStyle) {
    return window_->GetRenderContext()->MeasureText(text, L"test", style, width);
  }
};

TEST_F(LabelTest, ASingleLineLabelIsItsTextAndPaddingWideWhateverTheRoom) {
  ui::Label* label = NewLabel(L"Start the game");
  label->SetAttribute(L"textpadding", L"3,2,5,4");
  RECT text = Measure(L"Start the game");

  bool re_measure = false;
  SIZE size = label->MeasureText({20, 20}, re_measure);

  // The padding is given as left, top, right, bottom, so 3 + 5 adds 8 to the width and 2 + 4 adds
  // 6 to the height. The room of 20 x 20 does not cut the size down.
  EXPECT_EQ(text.right - text.left + 8, size.cx);
  EXPECT_EQ(text.bottom - text.top + 6, size.cy);
  EXPECT_FALSE(re_measure);
}

TEST_F(LabelTest, AMultiLineAutoLabelWrapsAtTheRoomLessItsPaddingAndIsMeasuredAgain) {
  const std::wstring text = L"A long text that cannot fit on one line of a narrow box";
  ui::Label* label = NewLabel(text);
  label->SetAttribute(L"singleline", L"false");
  label->SetAttribute(L"maxwidth", L"stretch");
  label->SetAttribute(L"textpadding", L"10,0,10,0");
  int one_line = Measure(text).bottom - Measure(text).top;

  SIZE wide = label->MeasureSize({2000, 500});
  // The room includes the padding: of 120 pixels, 10 on either side are padding and 100 are left
  // for the text. The label still reports the full 120.
  SIZE narrow = label->MeasureSize({120, 500});

  EXPECT_EQ(Measure(text).right - Measure(text).left + 20, wide.cx);
  EXPECT_EQ(120, narrow.cx);
  EXPECT_GT(narrow.cy, 2 * one_line);
  EXPECT_TRUE(label->IsReEstimateSize());
}

TEST_F(LabelTest, AMaximumWidthOrAFixedWidthStopsTheFitToTheRoom) {
  const std::wstring text = L"A long text that cannot fit on one line of a narrow box";
  ui::Label* capped = NewLabel(text);
  capped->SetAttribute(L"singleline", L"false");
  capped->SetAttribute(L"maxwidth", L"500");
  bool re_measure = false;
  // The room is 120, yet the label asks for the full width of its text: a numeric maximum turns
  // off the fit to the room.
  EXPECT_EQ(Measure(text).right - Measure(text).left,
            capped->MeasureText({120, 500}, re_measure).cx);
  EXPECT_FALSE(re_measure);

  ui::Label* fixed = NewLabel(text);
  fixed->SetAttribute(L"singleline", L"false");
  fixed->SetAttribute(L"width", L"100");
  SIZE size = fixed->MeasureText({2000, 500}, re_measure);
  // The fixed width of 100 decides where lines break, not the room of 2000. DT_SINGLELINE is taken
  // out of the reference style so that it wraps as the label does.
  RECT wrapped = Measure(text, 100, ui::kLabelTextStyle & ~DT_SINGLELINE);
  EXPECT_EQ(wrapped.bottom - wrapped.top, size.cy);
  EXPECT_GT(size.cy, Measure(text).bottom - Measure(text).top);
}

TEST_F(LabelTest, AShortTextPaddingLeavesTheMissingSidesAtZero) {
  struct Case {
    const wchar_t* value;
    RECT expected;
  };
  // One label goes through all the cases, so each value must also clear what the one before it
  // set. The empty value at the end has to remove the 20 and 4 left by the third.
  const Case cases[] = {{L"8", {8, 0, 0, 0}},
                        {L"12,2", {12, 2, 0, 0}},
                        {L"20,4,", {20, 4, 0, 0}},
                        {L"", {0, 0, 0, 0}}};
  ui::Label* label = NewLabel(L"x");
  for (const Case& c : cases) {
    label->SetAttribute(L"textpadding", c.value);
    RECT padding = label->GetTextPadding();
    EXPECT_EQ(c.expected.left, padding.left) << c.value;
    EXPECT_EQ(c.expected.top, padding.top) << c.value;
    EXPECT_EQ(c.expected.right, padding.right) << c.value;
    EXPECT_EQ(c.expected.bottom, padding.bottom) << c.value;
  }
}

TEST_F(LabelTest, AnEmptyTextMeasuresNothing) {
  bool re_measure = false;
  SIZE size = NewLabel(L"")->MeasureText({100, 100}, re_measure);
  EXPECT_EQ(0, size.cx);
  EXPECT_EQ(0, size.cy);
}

TEST_F(LabelTest, TheTextIdShowsItsLanguageTextWhileTheTextIsEmpty) {
  ASSERT_TRUE(ui::LanguageTable::GetInstance().ParseLines({L"STRING_START_GAME = Play"}));
  ui::Label* label = NewLabel(L"");

  label->SetAttribute(L"textid", L"STRING_START_GAME");
  EXPECT_EQ(L"Play", label->GetText());
  label->SetText(L"Own");
  EXPECT_EQ(L"Own", label->GetText());
  // The second argument decides who wins: with false the label's own text stays in front of the
  // id, with true that text is cleared and the id shows through.
  label->SetTextId(L"STRING_START_GAME", false);
  EXPECT_EQ(L"Own", label->GetText());
  label->SetTextId(L"STRING_START_GAME", true);
  EXPECT_EQ(L"Play", label->GetText());
  EXPECT_EQ("Play", label->GetUTF8Text());

  // Looked up on every call, so a new language shows at once.
  ui::LanguageTable::GetInstance().SetOverride(L"STRING_START_GAME", L"Spielen");
  EXPECT_EQ(L"Spielen", label->GetText());
  label->SetUTF8TextId("STRING_MISSING", true);
  EXPECT_EQ(L"", label->GetText());
}

TEST_F(LabelTest, SettingTheSameTextAgainNeitherArrangesNorRepaints) {
  ui::Label* label = NewLabel(L"Same");
  Paint();
  ASSERT_FALSE(label->IsReEstimateSize());
  // Cleared by hand after the paint, so a dirty cache further down can only come from SetText.
  label->SetCacheDirty(false);

  label->SetText(L"Same");
  EXPECT_FALSE(label->IsReEstimateSize());
  EXPECT_FALSE(label->IsCacheDirty());

  label->SetText(L"Other");
  EXPECT_TRUE(label->IsReEstimateSize());
}

TEST_F(LabelTest, EffectSpacingWidensTheTextByEachUnitOfItsLongestLine) {
  ui::Label* label = NewLabel(L"abcd");
  bool re_measure = false;
  SIZE plain = label->MeasureText({500, 500}, re_measure);

  label->SetTextEffectSpacing(3);
  // Spacing alone creates no effect object; the gradient value does.
  EXPECT_EQ(nullptr, label->GetTextEffect());
  label->SetAttribute(L"gradient_text", L"c1,c2,1,1,3");
  ASSERT_NE(nullptr, label->GetTextEffect());
  // Four characters at 3 pixels each add 12.
  EXPECT_EQ(plain.cx + 12, label->MeasureText({500, 500}, re_measure).cx);

  label->SetAttribute(L"gradient_text", L"c1,c2,1,1");
  // A value without the fifth item leaves the earlier spacing of 3 in place, read back here
  // through GetLayoutMode.
  EXPECT_EQ(3, label->GetTextEffect()->GetLayoutMode());
  // The lines have 2, 5 and 3 characters. The longest one counts, so the width is 5 * 2 = 10 and
  // not the 20 that all ten characters would give.
  EXPECT_EQ(2 * 5, ui::EffectSpacingWidth(L"ab\nabcde\nabc", false, 2));
}

TEST_F(LabelTest, TheLabelPaintsItsTextInTheColourOfItsState) {
  ui::GlobalManager::AddTextColor(L"red", 0xFFFF0000);
  auto* label = Place(new ui::Label, {10, 10, 110, 50});
  label->SetAttribute(L"font", L"test");
  // Full block characters fill their cells, so the pixel at the centre of the label, (60, 30),
  // falls on text and not in a gap between strokes.
  label->SetAttribute(L"text", L"\u2588\u2588\u2588\u2588");
  label->SetAttribute(L"align", L"center,vcenter");
  label->SetAttribute(L"normaltextcolor", L"red");

  EXPECT_TRUE(Near(PixelAt({60, 30}), 0xFFFF0000u));
  // A name the table does not hold draws nothing.
  label->SetAttribute(L"normaltextcolor", L"unknown");
  // The exact white of the root's background must show, without the tolerance for blended edges.
  EXPECT_EQ(0xFFFFFFFFu, PixelAt({60, 30}));
}

TEST_F(LabelTest, ALabelClickedRaisesAClick) {
  auto* label = Place(new ui::Label, {10, 10, 110, 50});
  Record(label, {ui::kEventClick});
  Paint();
  Click({50, 30});
  EXPECT_EQ(1u, events_.size());
}

}  // namespace
