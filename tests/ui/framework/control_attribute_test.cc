/*
 * Applies skin attribute words to controls and compares the resulting state as text. A table row
 * gives a word, a value, a reader function and the expected string; the parameterized test applies
 * the word to a fresh ProbeControl, and the reader turns the affected getters into one string
 * through the Show overloads. A second table feeds quoted attribute lists to RecordingControl,
 * which exposes how the parser splits them. The remaining tests cover when a control asks for a
 * new layout, how class names are looked up globally and in the window, and how an event finds its
 * receiver by name. Scaled values depend on a DPI scope that is alive while the attribute is set.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "tests/support/case_name.h"
#include "tests/support/test_window.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/core/global_manager.h"
#include "ui/framework/control.h"
#include "ui/framework/hbox.h"

namespace {

using test::ScopedDpiScale;

// The global class table is empty outside the tests that fill it.
class ScopedGlobalClasses {
 public:
  ScopedGlobalClasses() = default;
  // Empties the whole table, including classes that were added before this scope began, so two of
  // these scopes must not be nested.
  ~ScopedGlobalClasses() { ui::GlobalManager::RemoveAllClasses(); }
  // A copy would clear the table a second time when it dies, possibly while a test still needs its
  // classes.
  ScopedGlobalClasses(const ScopedGlobalClasses&) = delete;
  ScopedGlobalClasses& operator=(const ScopedGlobalClasses&) = delete;
};

// Shows the fields that have no getter.
class ProbeControl : public ui::Control {
 public:
  using Control::adapt_language_;
  using Control::background_may_play_;
  using Control::tool_tip_text_id_;
};

// Keeps every pair the list parser hands over, and applies none.
class RecordingControl : public ui::Control {
 public:
  // ApplyAttributeList passes each pair through this virtual call. Because the base version is not
  // called, a name such as " b" or "text" is recorded exactly as it was parsed.
  void SetAttribute(const std::wstring& name, const std::wstring& value) override {
    pairs.emplace_back(name, value);
  }
  // A vector keeps the order of the calls and any duplicates, both of which a map would hide.
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
};

std::string Show(int value) {
  return std::to_string(value);
}

// Without this overload a bool would be promoted to int, and the readers would give "1" or "0"
// where the table expects "true" or "false".
std::string Show(bool value) {
  return value ? "true" : "false";
}

// Converts to UTF-8 so that wide getters can be compared with the narrow expected strings in the
// table.
std::string Show(const std::wstring& value) {
  return tbase::UTF16ToUTF8(value);
}

// The order is left, top, right, bottom, the same as in the skin value: margin "2,4,6,8" at 150 %
// reads "3,6,9,12".
std::string Show(RECT rect) {
  // The fields are LONG, which converts equally well to int and to bool, so a call without the
  // cast would be ambiguous.
  return Show(static_cast<int>(rect.left)) + "," + Show(static_cast<int>(rect.top)) + "," +
         Show(static_cast<int>(rect.right)) + "," + Show(static_cast<int>(rect.bottom));
}

std::string Show(SIZE size) {
  return Show(static_cast<int>(size.cx)) + "," + Show(static_cast<int>(size.cy));
}

std::string Show(POINT point) {
  return Show(static_cast<int>(point.x)) + "," + Show(static_cast<int>(point.y));
}

// The animation types the control has a player for, in type order.
std::string Players(ProbeControl& control) {
  // The type numbers are appended without a separator, which is readable only while they have one
  // digit. They run from 1 to 8 here, so a control with the alpha and hot players would read "14",
  // and one without players gives an empty string.
  std::string types;
  for (int type = ui::kAnimationAlpha; type <= ui::kAnimationInoutYFromBottom; ++type) {
    if (control.GetAnimationManager().GetAnimationPlayer(static_cast<ui::AnimationType>(type)))
      types += Show(type);
  }
  return types;
}

// Joins the image paths of the four states with bars, in the order normal, hot, pushed, disabled.
std::string StateImages(ProbeControl& control, ui::StateImageType kind) {
  std::string files;
  for (ui::ControlStateType state : {ui::kControlStateNormal, ui::kControlStateHot,
                                     ui::kControlStatePushed, ui::kControlStateDisabled}) {
    // The test on the state matters when the normal path is empty: checking only for an empty
    // string would drop the first bar and shift the columns. With just a hot image the string
    // grows from "" to "|h.png", then "|h.png|", then "|h.png||".
    if (!files.empty() || state != ui::kControlStateNormal)
      files += "|";
    files += Show(control.GetStateImages().GetImagePath(kind, state));
  }
  return files;
}

using Reader = std::string (*)(ProbeControl& control);

// Readers are plain functions so that their addresses fit into a constant table. An untouched
// control reads -1 here, the same number that "stretch" gives, while "auto" reads -2. A row that
// checks "stretch" therefore has to set another size first.
std::string FixedWidth(ProbeControl& c) {
  return Show(c.GetFixedWidth());
}
std::string FixedHeight(ProbeControl& c) {
  return Show(c.GetFixedHeight());
}
// Starts at -1, so a rejected negative value still reads -1, whereas "auto" is accepted and reads
// 0.
std::string MinWidth(ProbeControl& c) {
  return Show(c.GetMinWidth());
}
std::string MinHeight(ProbeControl& c) {
  return Show(c.GetMinHeight());
}
// Unlike the minimum, a negative maximum is stored, and without scaling: "-7" stays -7 at 150 %,
// while "20" becomes 30.
std::string MaxWidth(ProbeControl& c) {
  return Show(c.GetMaxWidth());
}
std::string MaxHeight(ProbeControl& c) {
  return Show(c.GetMaxHeight());
}
// Left, center and right read 0, 1 and 2. Left is also the starting value, so the row for "left"
// sets "right" first to make the change visible.
std::string HorAlign(ProbeControl& c) {
  return Show(static_cast<int>(c.GetHorAlignType()));
}
std::string VerAlign(ProbeControl& c) {
  return Show(static_cast<int>(c.GetVerAlignType()));
}
std::string Float(ProbeControl& c) {
  return Show(c.IsFloat());
}
std::string Margin(ProbeControl& c) {
  return Show(c.GetMargin());
}
std::string RenderOffset(ProbeControl& c) {
  return Show(c.GetRenderOffset());
}
std::string Name(ProbeControl& c) {
  return Show(c.GetName());
}
std::string BkColor(ProbeControl& c) {
  return Show(c.GetBkColor());
}
// Four colours, then the animation players as a fifth column. The last column shows the side
// effect of a hot colour: "|red|||4" means that only the hot colour is set and that the hot fade,
// type 4, now has a player.
std::string StateColors(ProbeControl& c) {
  return Show(c.GetStateColor(ui::kControlStateNormal)) + "|" +
         Show(c.GetStateColor(ui::kControlStateHot)) + "|" +
         Show(c.GetStateColor(ui::kControlStatePushed)) + "|" +
         Show(c.GetStateColor(ui::kControlStateDisabled)) + "|" + Players(c);
}
std::string BorderColor(ProbeControl& c) {
  return Show(c.GetBorderColor());
}
// The uniform size comes first, then the four side sizes, because the two are stored separately.
// After "2" and then "0,2,0,2" at 150 % the result is "3|0,3,0,3": the list fills the sides and
// leaves the uniform 3 in place. A single number clears the sides instead.
std::string Borders(ProbeControl& c) {
  return Show(c.GetBorderSize()) + "|" + Show(c.GetSideBorderSizes());
}
std::string BorderRound(ProbeControl& c) {
  return Show(c.GetBorderRound());
}
std::string Alpha(ProbeControl& c) {
  return Show(c.GetAlpha());
}
// State number, hot alpha and enabled flag are shown together because the words change them
// independently. The word "state" with "disabled" gives "3|0|true", while "enabled" with "false"
// gives "3|0|false". Going from hot to pushed keeps the alpha at 255; going back to normal resets
// it to 0.
std::string State(ProbeControl& c) {
  return Show(static_cast<int>(c.GetState())) + "|" + Show(c.GetHotAlpha()) + "|" +
         Show(c.IsEnabled());
}
std::string Cursor(ProbeControl& c) {
  return Show(c.GetCursorType());
}
// The second column is the control's own play flag, which a play count of 0 in the image text
// turns off.
std::string BkImage(ProbeControl& c) {
  return Show(c.GetBkImage().file_name) + "|" + Show(c.background_may_play_);
}
std::string AdaptLanguage(ProbeControl& c) {
  return Show(c.adapt_language_);
}
// Ends with the players for the same reason as StateColors: a hot image also turns on the hot
// fade.
std::string BkStateImages(ProbeControl& c) {
  return StateImages(c, ui::kStateImageBk) + "|" + Players(c);
}
std::string ForeStateImages(ProbeControl& c) {
  return StateImages(c, ui::kStateImageFore) + "|" + Players(c);
}
std::string ToolTip(ProbeControl& c) {
  return Show(c.GetToolTipText());
}
std::string ToolTipId(ProbeControl& c) {
  return Show(c.tool_tip_text_id_);
}
std::string DataId(ProbeControl& c) {
  return Show(c.GetDataID());
}
std::string MouseEnabled(ProbeControl& c) {
  return Show(c.IsMouseEnabled());
}
std::string KeyboardEnabled(ProbeControl& c) {
  return Show(c.IsKeyboardEnabled());
}
std::string Visible(ProbeControl& c) {
  return Show(c.IsVisible());
}
std::string Menu(ProbeControl& c) {
  return Show(c.IsContextMenuUsed());
}
std::string Cache(ProbeControl& c) {
  return Show(c.IsUseCache());
}
std::string NoFocus(ProbeControl& c) {
  return Show(c.IsNoFocus());
}
std::string ReceivePointer(ProbeControl& c) {
  return Show(c.IsReceivePointerMsg());
}
// Visibility is included because a channel list that lacks the current channel hides the control,
// while "Steam AppStore" keeps it visible.
std::string Channel(ProbeControl& c) {
  return Show(c.GetChannel()) + "|" + Show(c.IsVisible());
}
// The alpha column separates "fadealpha", which leaves the control at 0, from the other fades,
// which leave it at 255.
std::string Animations(ProbeControl& c) {
  return Players(c) + "|" + Show(c.GetAlpha());
}

// One row of the word table. The members are filled by position, and the last two have defaults,
// so a row that needs no earlier word ends after the expected string.
struct WordCase {
  // googletest finds this function by argument lookup and prints the label of a failing row;
  // otherwise it would dump the bytes of the struct.
  friend void PrintTo(const WordCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  const wchar_t* word;
  const wchar_t* value;
  Reader read;
  const char* expected;
  // A word applied first, to show what the word under test replaces or keeps.
  const wchar_t* before_word = nullptr;
  // Must be given whenever before_word is, because a null pointer cannot be turned into the
  // std::wstring that SetAttribute takes.
  const wchar_t* before_value = nullptr;
};

// Each row gets its own fixture object, so the scale is set up before the control is created and
// outlives it.
class ControlWordTest : public testing::TestWithParam<WordCase> {
 protected:
  // 150 percent with DPI awareness on, so 20 becomes 30. The odd value 7 gives 10.5 and is rounded
  // to 11, and -2 becomes -3.
  ScopedDpiScale dpi_{150, true};
};

// Both words go to the same control, so a row can tell a value that was replaced from one that was
// kept. For "valign", the unknown "middle" after "bottom" must still read 2.
TEST_P(ControlWordTest, SetsItsField) {
  const WordCase& test = GetParam();
  ProbeControl control;
  if (test.before_word)
    control.SetAttribute(test.before_word, test.before_value);
  control.SetAttribute(test.word, test.value);
  // The reader returns a std::string, so this compares characters and not pointers.
  EXPECT_EQ(test.expected, test.read(control));
}

// Values as a skin at 150 % would give them.
const WordCase kWordCases[] = {
    // Geometry.
    {"WidthIsScaled", L"width", L"20", FixedWidth, "30"},
    {"WidthZeroIsFixed", L"width", L"0", FixedWidth, "0"},
    {"WidthBelowAutoIsIgnored", L"width", L"-3", FixedWidth, "-1"},
    {"WidthAuto", L"width", L"auto", FixedWidth, "-2"},
    {"WidthReadsLeadingNumber", L"width", L" +20px", FixedWidth, "30"},
    {"WidthWithoutDigitsIsZero", L"width", L"abc", FixedWidth, "0"},
    {"WidthWordIsCaseSensitive", L"Width", L"20", FixedWidth, "-1"},
    {"HeightStretch", L"height", L"stretch", FixedHeight, "-1", L"height", L"20"},
    {"HeightMinusTwoIsAuto", L"height", L"-2", FixedHeight, "-2"},
    {"MinWidthIsScaled", L"minwidth", L"20", MinWidth, "30"},
    {"MinWidthNegativeIsIgnored", L"minwidth", L"-5", MinWidth, "-1"},
    {"MinWidthAutoIsZero", L"minwidth", L"auto", MinWidth, "0"},
    {"MinHeightRoundsAwayFromZero", L"minheight", L"7", MinHeight, "11"},
    {"MaxWidthStretch", L"maxwidth", L"stretch", MaxWidth, "-1"},
    {"MaxWidthIsScaled", L"maxwidth", L"20", MaxWidth, "30"},
    {"MaxWidthNegativeIsKeptUnscaled", L"maxwidth", L"-7", MaxWidth, "-7"},
    {"MaxHeightAuto", L"maxheight", L"auto", MaxHeight, "-2"},
    {"HalignCenter", L"halign", L"center", HorAlign, "1"},
    {"HalignRight", L"halign", L"right", HorAlign, "2"},
    {"HalignIsCaseSensitive", L"halign", L"Center", HorAlign, "0"},
    {"HalignLeft", L"halign", L"left", HorAlign, "0", L"halign", L"right"},
    {"ValignCenter", L"valign", L"center", VerAlign, "1"},
    {"ValignBottom", L"valign", L"bottom", VerAlign, "2"},
    {"ValignUnknownIsIgnored", L"valign", L"middle", VerAlign, "2", L"valign", L"bottom"},
    {"FloatTrue", L"float", L"true", Float, "true"},
    {"FloatOnlyForLowerCaseTrue", L"float", L"True", Float, "false"},
    {"MarginIsScaled", L"margin", L"2,4,6,8", Margin, "3,6,9,12"},
    {"RenderOffsetIsScaledWithSign", L"renderoffset", L"2,-4", RenderOffset, "3,-6"},
    {"RenderOffsetMissingYIsZero", L"renderoffset", L"2", RenderOffset, "3,0"},
    {"Name", L"name", L"okbutton", Name, "okbutton"},

    // Colours, border, state.
    {"BkColorSkipsLeadingControls", L"bkcolor", L" \t\x01sky", BkColor, "sky"},
    {"BkColorKeepsInnerBlanks", L"bkcolor", L"a b", BkColor, "a b"},
    {"BkColor1", L"bkcolor1", L"red", BkColor, "red"},
    {"NormalColor", L"normalcolor", L"red", StateColors, "red||||"},
    {"HotColorTurnsOnHotFade", L"hotcolor", L"red", StateColors, "|red|||4"},
    {"PushedColor", L"pushedcolor", L"red", StateColors, "||red||"},
    {"DisabledColor", L"disabledcolor", L"red", StateColors, "|||red|"},
    {"BorderColor", L"bordercolor", L"gray", BorderColor, "gray"},
    {"BorderSizeUniformClearsSides", L"bordersize", L"2", Borders, "3|0,0,0,0", L"leftbordersize",
     L"4"},
    {"BorderSizeListKeepsUniform", L"bordersize", L"0,2,0,2", Borders, "3|0,3,0,3", L"bordersize",
     L"2"},
    {"LeftBorderSizeScaledWithSign", L"leftbordersize", L"-2", Borders, "0|-3,0,0,0"},
    {"TopBorderSize", L"topbordersize", L"2", Borders, "0|0,3,0,0"},
    {"RightBorderSize", L"rightbordersize", L"2", Borders, "0|0,0,3,0"},
    {"BottomBorderSize", L"bottombordersize", L"2", Borders, "0|0,0,0,3"},
    {"BorderRoundIsScaled", L"borderround", L"4,6", BorderRound, "6,9"},
    {"Alpha", L"alpha", L"128", Alpha, "128"},
    {"StateHot", L"state", L"hot", State, "1|255|true"},
    {"StateNormalClearsHotAlpha", L"state", L"normal", State, "0|0|true", L"state", L"hot"},
    {"StatePushedKeepsHotAlpha", L"state", L"pushed", State, "2|255|true", L"state", L"hot"},
    {"StateDisabledKeepsEnabled", L"state", L"disabled", State, "3|0|true"},
    {"StateIsCaseSensitive", L"state", L"Hot", State, "0|0|true"},
    {"CursorHand", L"cursortype", L"hand", Cursor, "1"},
    {"CursorIbeam", L"cursortype", L"ibeam", Cursor, "2"},
    {"CursorUnknownIsIgnored", L"cursortype", L"cross", Cursor, "1", L"cursortype", L"hand"},

    // Images.
    {"BkImagePlainFileName", L"bkimage", L"bk.png", BkImage, "bk.png|true"},
    {"BkImagePairsAndPlayCount", L"bkimage", L"file='a.png' playcount='0'", BkImage, "a.png|false"},
    {"BkImageAdaptLanguage", L"bkimageadaptlanguage", L"true", AdaptLanguage, "true"},
    {"NormalImage", L"normalimage", L"n.png", BkStateImages, "n.png||||"},
    {"HotImageTurnsOnHotFade", L"hotimage", L"h.png", BkStateImages, "|h.png|||4"},
    {"PushedImage", L"pushedimage", L"p.png", BkStateImages, "||p.png||"},
    {"DisabledImage", L"disabledimage", L"d.png", BkStateImages, "|||d.png|"},
    {"ForeNormalImage", L"forenormalimage", L"n.png", ForeStateImages, "n.png||||"},
    {"ForeHotImageTurnsOnHotFade", L"forehotimage", L"h.png", ForeStateImages, "|h.png|||4"},
    {"ForePushedImage", L"forepushedimage", L"p.png", ForeStateImages, "||p.png||"},
    {"ForeDisabledImage", L"foredisabledimage", L"d.png", ForeStateImages, "|||d.png|"},

    // Behaviour.
    {"ToolTipTextGoesThroughItsSetter", L"tooltiptext", L"a<n>b", ToolTip, "a\r\nb"},
    {"ToolTipTextId", L"tooltiptextid", L"STR_TIP", ToolTipId, "STR_TIP"},
    {"DataId", L"dataid", L"d1", DataId, "d1"},
    {"EnabledFalseDisables", L"enabled", L"false", State, "3|0|false"},
    {"EnabledOnlyForLowerCaseTrue", L"enabled", L"TRUE", State, "3|0|false"},
    {"MouseFalse", L"mouse", L"false", MouseEnabled, "false"},
    {"KeyboardFalse", L"keyboard", L"false", KeyboardEnabled, "false"},
    {"VisibleUpperCaseHides", L"visible", L"TRUE", Visible, "false"},
    {"VisibleTrueShows", L"visible", L"true", Visible, "true", L"visible", L"false"},
    {"FadeVisibleFalseHides", L"fadevisible", L"false", Visible, "false"},
    {"Menu", L"menu", L"true", Menu, "true"},
    {"Cache", L"cache", L"true", Cache, "true"},
    {"NoFocusWithFalse", L"nofocus", L"false", NoFocus, "true"},
    {"NoFocusWithEmptyValue", L"nofocus", L"", NoFocus, "true"},
    {"ReceivePointerFalse", L"receivepointer", L"false", ReceivePointer, "false"},
    {"ChannelOfAnotherHides", L"channel", L"Steam", Channel, "Steam|false"},
    {"ChannelListingTheCurrentKeeps", L"channel", L"Steam AppStore", Channel,
     "Steam AppStore|true"},

    // Animations.
    {"FadeAlphaStartsTransparent", L"fadealpha", L"true", Animations, "1|0"},
    {"FadeHot", L"fadehot", L"true", Animations, "4|255"},
    {"FadeHotFalseRemoves", L"fadehot", L"false", Animations, "|255", L"fadehot", L"true"},
    {"FadeWidth", L"fadewidth", L"true", Animations, "3|255"},
    {"FadeHeight", L"fadeheight", L"true", Animations, "2|255"},
    {"FadeInOutXFromLeft", L"fadeinoutxfromleft", L"true", Animations, "5|255"},
    {"FadeInOutXFromRight", L"fadeinoutxfromright", L"true", Animations, "6|255"},
    {"FadeInOutYFromTop", L"fadeinoutyfromtop", L"true", Animations, "7|255"},
    {"FadeInOutYFromBottom", L"fadeinoutyfrombottom", L"true", Animations, "8|255"},
};

// Every row becomes a separate test, so one failing word does not stop the others.
INSTANTIATE_TEST_SUITE_P(Vocabulary, ControlWordTest, testing::ValuesIn(kWordCases), CaseWhat());

// A changed size re-arranges; an unchanged one leaves the layout alone.
TEST(ControlWordArrangeTest, OnlyAChangedWidthReArranges) {
  ProbeControl control;
  control.SetAttribute(L"width", L"auto");
  // Clearing the flag by hand imitates a finished layout, so a true value later can only come from
  // a word applied after this line.
  control.SetReEstimateSize(false);
  control.SetAttribute(L"width", L"auto");
  EXPECT_FALSE(control.IsReEstimateSize());
  // A size below -2 is rejected, so the width stays "auto" and nothing needs arranging.
  control.SetAttribute(L"width", L"-9");
  EXPECT_FALSE(control.IsReEstimateSize());
  // The height goes from its starting -1 to a fixed size. No scale is set here because only the
  // fact of a change matters, not the resulting number.
  control.SetAttribute(L"height", L"40");
  EXPECT_TRUE(control.IsReEstimateSize());
}

// An auto-sized control measures its background images; fore images never size it.
TEST(ControlWordArrangeTest, BackgroundImagesReArrangeOnlyAnAutoSizedControl) {
  const wchar_t* const background_words[] = {L"bkimage", L"normalimage", L"hotimage",
                                             L"pushedimage", L"disabledimage"};
  for (const wchar_t* word : background_words) {
    SCOPED_TRACE(testing::Message() << "word " << word);
    // New controls for each word keep the flag or the image of one word from deciding the result
    // of the next.
    ProbeControl sized;
    // One automatic dimension is enough; the width keeps its default.
    sized.SetAttribute(L"height", L"auto");
    sized.SetReEstimateSize(false);
    sized.SetAttribute(word, L"a.png");
    EXPECT_TRUE(sized.IsReEstimateSize());

    ProbeControl fixed;
    // The width is fixed and the height keeps its default of -1, so neither dimension is automatic
    // and the image cannot affect the size.
    fixed.SetAttribute(L"width", L"10");
    fixed.SetReEstimateSize(false);
    fixed.SetAttribute(word, L"a.png");
    EXPECT_FALSE(fixed.IsReEstimateSize());
  }
  ProbeControl fore;
  // The control is auto-sized like the first one in the loop, so a flag that stays false is due to
  // the fore image and not to a fixed size.
  fore.SetAttribute(L"width", L"auto");
  fore.SetReEstimateSize(false);
  fore.SetAttribute(L"forenormalimage", L"a.png");
  EXPECT_FALSE(fore.IsReEstimateSize());
}

TEST(ControlBkImageTest, ANewImageStartsFromTheDefaults) {
  ProbeControl control;
  // The reference is taken before SetBkImage and read after it, so the setter has to reset this
  // same Image object in place.
  ui::Image& image = control.GetBkImage();
  // These fields get values unlike their defaults, so anything left over from the old image would
  // be noticed below.
  image.fade = 80;
  image.source = {1, 2, 3, 4};
  image.xtiled = true;
  image.play_count = 0;
  image.current_frame = 3;
  control.background_may_play_ = false;

  control.SetBkImage(L"b.png");

  EXPECT_EQ(L"b.png", image.file_name);
  // For a plain file name the kept attribute text and the file name are the same string.
  EXPECT_EQ(L"b.png", image.attribute_text);
  EXPECT_EQ(255, image.fade);
  EXPECT_EQ(-1, image.source.left);
  EXPECT_FALSE(image.xtiled);
  EXPECT_EQ(0, image.current_frame);
  // The flag belongs to the control and not to the image, so resetting the image alone would not
  // bring it back.
  EXPECT_TRUE(control.background_may_play_);
}

TEST(ControlStateColorTest, AnUnchangedHotColorLeavesTheHotFadeOff) {
  ProbeControl control;
  // Sets the hot colour to what a new control already has. The setter must notice that nothing
  // changed before it creates the hot fade player.
  control.SetStateColor(ui::kControlStateHot, L"");
  EXPECT_EQ("", Players(control));
  // A real change of another state's colour must not create a player either.
  control.SetStateColor(ui::kControlStateNormal, L"red");
  EXPECT_EQ("", Players(control));
}

TEST(ControlBorderRoundTest, IsScaledAtEveryCall) {
  ScopedDpiScale dpi(200, true);
  ProbeControl control;
  // Both signs are scaled by the factor of two, giving 6 and -8.
  control.SetBorderRound({3, -4});
  EXPECT_EQ("6,-8", Show(control.GetBorderRound()));
  // This scope overlaps the first and is destroyed before it. With awareness off the value stays
  // 3,4 although the percentage is still 200, so the setter has to read the current setting at
  // each call instead of keeping an earlier factor.
  ScopedDpiScale unaware(200, false);
  control.SetBorderRound({3, 4});
  EXPECT_EQ("3,4", Show(control.GetBorderRound()));
}

// One row of the parser table. The expected pairs are compared in order, and their names include
// any blanks the parser leaves in.
struct ListCase {
  friend void PrintTo(const ListCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  const wchar_t* list;
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
};

class AttributeListTest : public testing::TestWithParam<ListCase> {};

TEST_P(AttributeListTest, HandsOverThePairsBeforeTheFirstBadOne) {
  RecordingControl control;
  // Parsing and applying go hand in hand: pairs found before a syntax error have already been
  // handed over and are not taken back.
  control.ApplyAttributeList(GetParam().list);
  EXPECT_EQ(GetParam().pairs, control.pairs);
}

// A value runs to the next quote of the kind that opened it, and exactly one blank is skipped
// before the next name. In the row ValueEndsAtTheNextSameQuote, b opens before the 2 and closes at
// the quote before the 3, giving "2 c=". The 3 then stands where a blank is required, so parsing
// stops with two pairs.
const ListCase kListCases[] = {
    {"TwoPairs", L"a=\"1\" b='2'", {{L"a", L"1"}, {L"b", L"2"}}},
    {"Empty", L"", {}},
    {"EmptyValue", L"a=\"\" b=\"2\"", {{L"a", L""}, {L"b", L"2"}}},
    {"ValueHoldingEquals", L"a=\"x=y\"", {{L"a", L"x=y"}}},
    // The name after two blanks starts with the second blank, and the parse goes on.
    {"TwoBlanks", L"a=\"1\"  b=\"2\" c=\"3\"", {{L"a", L"1"}, {L" b", L"2"}, {L"c", L"3"}}},
    {"SingleQuotesHoldDoubleQuote", L"text='say \"hi\"'", {{L"text", L"say \"hi\""}}},
    {"DoubleQuotesHoldSingleQuote", L"text=\"it's\"", {{L"text", L"it's"}}},
    {"MissingEqualsStops", L"a=\"1\" b", {{L"a", L"1"}}},
    {"ValueEndsAtTheNextSameQuote", L"a=\"1\" b=\"2 c=\"3", {{L"a", L"1"}, {L"b", L"2 c="}}},
    {"MissingClosingQuoteStops", L"a=\"1\" b=\"2", {{L"a", L"1"}}},
    {"UnquotedValueStops", L"a=1 b=\"2\"", {}},
    {"EqualsAtTheEndStops", L"a=\"1\" b=", {{L"a", L"1"}}},
    {"NoBlankAfterQuoteStops", L"a=\"1\",b=\"2\"", {{L"a", L"1"}}},
    {"TrailingBlankEnds", L"a=\"1\" ", {{L"a", L"1"}}},
    {"NameMayHoldBlanks", L" a b=\"1\"", {{L" a b", L"1"}}},
};

INSTANTIATE_TEST_SUITE_P(Parser, AttributeListTest, testing::ValuesIn(kListCases), CaseWhat());

TEST(AttributeListApplyTest, AppliesWordsThroughSetAttribute) {
  // This test does not use the ControlWordTest fixture, so it needs its own scope for the width of
  // 20 to become 30.
  ScopedDpiScale dpi(150, true);
  ProbeControl control;
  // Mixes both kinds of quotes in one list and ends with an empty value, which still has to reach
  // SetAttribute because "nofocus" acts whatever its value is.
  control.ApplyAttributeList(L"width=\"20\" bkcolor='sky' nofocus=\"\"");
  EXPECT_EQ(30, control.GetFixedWidth());
  EXPECT_EQ(L"sky", control.GetBkColor());
  EXPECT_TRUE(control.IsNoFocus());
}

TEST(ControlClassTest, ClassesApplyInOrderAndTheLaterWins) {
  // Declared before the first AddClass so that the table is emptied however the test ends.
  ScopedGlobalClasses classes;
  ui::GlobalManager::AddClass(L"first", L"bkcolor=\"red\" bordercolor=\"gray\"");
  ui::GlobalManager::AddClass(L"second", L"bkcolor=\"blue\"");
  ProbeControl control;
  // Extra blanks between names are skipped, and the unknown name does not end the list. "second"
  // replaces only the background colour, so the gray border from "first" survives.
  control.SetAttribute(L"class", L"  first  unknown second ");
  EXPECT_EQ(L"blue", control.GetBkColor());
  EXPECT_EQ(L"gray", control.GetBorderColor());
}

// The global table is asked first and the window's table only for names it lacks. "both" exists in
// each, so its background is "global"; "local" exists only in the window and supplies the gray
// border.
TEST(ControlClassTest, AClassMissingGloballyComesFromTheWindow) {
  ScopedGlobalClasses classes;
  ui::GlobalManager::AddClass(L"both", L"bkcolor=\"global\"");
  test::TestWindow window;
  window.AddClass(L"both", L"bkcolor=\"local\"");
  window.AddClass(L"local", L"bordercolor=\"gray\"");
  auto* control = new ProbeControl;
  // Attaching has to come before ApplyClass, since the control reaches the window's classes
  // through the window it belongs to.
  ASSERT_TRUE(window.AttachRoot(control));

  control->ApplyClass(L"local both");

  EXPECT_EQ(L"gray", control->GetBorderColor());
  EXPECT_EQ(L"global", control->GetBkColor());
}

TEST(ControlClassTest, AControlWithoutAWindowUsesTheGlobalClassesOnly) {
  ProbeControl control;
  // With no window to ask, a name that is not in the global table is skipped and the control stays
  // as it was.
  control.ApplyClass(L"local");
  EXPECT_EQ(L"", control.GetBorderColor());
}

TEST(ControlClassTest, AClassNamingItselfEndsWithoutRunningOutOfStack) {
  ScopedGlobalClasses classes;
  // The self-reference stands before the colour on purpose. Red arrives only if the nested lookup
  // is cut off and the list then continues with its next pair.
  ui::GlobalManager::AddClass(L"loop", L"class=\"loop\" bkcolor=\"red\"");
  ProbeControl control;
  control.SetAttribute(L"class", L"loop");
  EXPECT_EQ(L"red", control.GetBkColor());
}

// root (handler owner of the first search) holds a box "panel" with "target", and "other".
class SkinEventActionTest : public testing::Test {
 protected:
  // Builds the tree bottom up and attaches it last, so the window receives a complete tree whose
  // controls already have their names.
  void SetUp() override {
    root_ = new ui::HBox;
    panel_ = new ui::HBox;
    panel_->SetName(L"panel");
    target_ = new ui::Control;
    // The capital T lets the tests tell a search that ignores case from an exact one.
    target_->SetName(L"Target");
    other_ = new ui::Control;
    other_->SetName(L"other");
    panel_->Add(target_);
    root_->Add(panel_);
    root_->Add(other_);
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a tree
    // without a window.
    ASSERT_TRUE(window_.AttachRoot(root_));
  }

  test::TestWindow window_;
  // Plain pointers into the tree attached to window_; the fixture does not delete them.
  ui::HBox* root_ = nullptr;
  ui::HBox* panel_ = nullptr;
  ui::Control* target_ = nullptr;
  ui::Control* other_ = nullptr;
};

TEST_F(SkinEventActionTest, ADotSlashReceiverIsFoundBelowInAnyCase) {
  // The search starts at the control that receives the call and goes deeper than its children:
  // target_ is two levels below root_. The second call shows that a backslash works as well and
  // that a direct child is found.
  EXPECT_TRUE(root_->OnApplyAttributeList(L"./target", L"bkcolor=\"red\""));
  EXPECT_EQ(L"red", target_->GetBkColor());
  EXPECT_TRUE(panel_->OnApplyAttributeList(L".\\TARGET", L"bordercolor=\"gray\""));
  EXPECT_EQ(L"gray", target_->GetBorderColor());
}

TEST_F(SkinEventActionTest, ADotSlashReceiverOutsideTheSubtreeIsNotFound) {
  // other_ is a sibling of panel_, not below it. The call still returns true, so the result says
  // that the event may go on and not that a receiver was found.
  EXPECT_TRUE(panel_->OnApplyAttributeList(L"./other", L"bkcolor=\"red\""));
  EXPECT_EQ(L"", other_->GetBkColor());
}

TEST_F(SkinEventActionTest, APlainReceiverIsTheWindowsControlOfThatExactName) {
  // Called on other_, which does not contain the target, so the name must be looked up in the
  // whole window.
  EXPECT_TRUE(other_->OnApplyAttributeList(L"Target", L"bkcolor=\"red\""));
  EXPECT_EQ(L"red", target_->GetBkColor());
  // The lower-case name matches nothing, so the colour stays red although the call returns true.
  EXPECT_TRUE(other_->OnApplyAttributeList(L"target", L"bkcolor=\"blue\""));
  EXPECT_EQ(L"red", target_->GetBkColor());
}

TEST(SkinEventActionWithoutWindowTest, FindsNothingAndStillLetsTheEventGoOn) {
  ui::Control control;
  control.SetName(L"self");
  // Even the control's own name is not found, because a plain name is resolved through the window.
  EXPECT_TRUE(control.OnApplyAttributeList(L"self", L"bkcolor=\"red\""));
  EXPECT_EQ(L"", control.GetBkColor());
}

}  // namespace
