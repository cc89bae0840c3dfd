/*
 * Drives buttons in a test window with simulated mouse and keyboard input and checks what they
 * paint and which events they raise. ButtonTest writes one single-coloured picture per state, so
 * one pixel reveals the state shown. NewButton places a button and has its clicks recorded in
 * events_, which the tests then count. Further tests cover menu requests and the defaults of a new
 * button.
 */
#include "ui/controls/button.h"

#include <gtest/gtest.h>

#include <string>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "tests/ui/framework/core_test_scopes.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGrey = 0xFF808080;

// A 4 x 4 PNG of one opaque ARGB colour.
std::string SolidPng(uint32_t argb) {
  image_fixtures::PngSpec spec;
  spec.width = 4;
  spec.height = 4;
  for (int i = 0; i < 16; ++i) {
    // The rows take red, green, blue, alpha, while argb keeps alpha in its top byte. kBlue,
    // 0xFF0000FF, thus becomes 00 00 FF FF.
    for (int shift : {16, 8, 0, 24})
      spec.rows.push_back(static_cast<uint8_t>(argb >> shift));
  }
  image_fixtures::Bytes bytes = image_fixtures::EncodePng(spec);
  return std::string(bytes.begin(), bytes.end());
}

class ButtonTest : public test::ControlsWindowTest {
 protected:
  ButtonTest() : resources_(tbase::UTF8ToUTF16(dir_.path()), L"") {
    dir_.WriteFile("normal.png", SolidPng(kBlue));
    dir_.WriteFile("hot.png", SolidPng(kGreen));
    dir_.WriteFile("pushed.png", SolidPng(kRed));
    dir_.WriteFile("disabled.png", SolidPng(kGrey));
  }
  // The images are held globally and outlive the fixture, so they are dropped before the folder
  // they came from.
  ~ButtonTest() override { ui::GlobalManager::RemoveAllImages(); }

  ui::Button* NewButton() {
    auto* button = Place(new ui::Button, {10, 10, 110, 50});
    Record(button, {ui::kEventClick});
    return button;
  }

  TempDir dir_;
  // Declared after dir_ because its constructor reads the folder's path; it is also destroyed
  // first.
  test::ScopedResourceLanguage resources_;
};

// The two arrays run in parallel: words[i] is the attribute that receives values[i].
struct LookCase {
  const char* name;
  // Attribute word of each state: normal, hot, pushed, disabled.
  const wchar_t* words[4];
  const wchar_t* values[4];
};

TEST_F(ButtonTest, HoverPressAndDisableShowTheirStateImagesAndColours) {
  ui::GlobalManager::AddTextColor(L"blue", kBlue);
  ui::GlobalManager::AddTextColor(L"green", kGreen);
  ui::GlobalManager::AddTextColor(L"red", kRed);
  ui::GlobalManager::AddTextColor(L"grey", kGrey);
  const LookCase cases[] = {
      {"images",
       {L"normalimage", L"hotimage", L"pushedimage", L"disabledimage"},
       {L"normal.png", L"hot.png", L"pushed.png", L"disabled.png"}},
      {"colours",
       {L"normalcolor", L"hotcolor", L"pushedcolor", L"disabledcolor"},
       {L"blue", L"green", L"red", L"grey"}},
  };
  for (const LookCase& look : cases) {
    SCOPED_TRACE(look.name);
    // Both cases share one fixture, so clicks from the first would spoil the counts of the second.
    events_.clear();
    ui::Button* button = NewButton();
    for (int state = 0; state < 4; ++state)
      button->SetAttribute(look.words[state], look.values[state]);
    // Without the hot fade the looks change at once, with no timer to wait for.
    button->SetAttribute(L"fadehot", L"false");
    // The button covers 10 to 110 across and 10 to 50 down, so {60, 30} is its centre.
    const POINT inside = {60, 30};
    const POINT outside = {200, 150};

    EXPECT_TRUE(Near(PixelAt(inside), kBlue));
    Mouse(MouseInput::Kind::kMove, inside);
    EXPECT_TRUE(Near(PixelAt(inside), kGreen));
    Mouse(MouseInput::Kind::kButtonDown, inside);
    EXPECT_TRUE(Near(PixelAt(inside), kRed));
    // Pressing alone raises nothing; the click comes with the release. The pointer is still over
    // the button then, so it goes back to the hot look and not the normal one.
    EXPECT_TRUE(events_.empty());
    Mouse(MouseInput::Kind::kButtonUp, inside);
    EXPECT_TRUE(Near(PixelAt(inside), kGreen));
    EXPECT_EQ(1u, events_.size());
    Mouse(MouseInput::Kind::kMove, outside);
    EXPECT_TRUE(Near(PixelAt(inside), kBlue));

    button->SetEnabled(false);
    EXPECT_TRUE(Near(PixelAt(inside), kGrey));
    Click(inside);
    EXPECT_EQ(1u, events_.size()) << "a disabled button is not clicked";
    // Clears the place for the next case's button, which gets the same rectangle.
    root_->Remove(button);
  }
}

TEST_F(ButtonTest, APressReleasedOutsideIsNoClick) {
  ui::Button* button = NewButton();
  Paint();
  Mouse(MouseInput::Kind::kMove, {60, 30});
  Mouse(MouseInput::Kind::kButtonDown, {60, 30});
  // Leaving while the button is held cancels the click, and the release outside must not leave it
  // in the pushed state.
  Mouse(MouseInput::Kind::kMove, {200, 150});
  Mouse(MouseInput::Kind::kButtonUp, {200, 150});
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(ui::kControlStateNormal, button->GetState());
}

TEST_F(ButtonTest, SpaceAndReturnActivateAFocusedButtonAndOtherKeysGoToTheParent) {
  ui::Button* button = NewButton();
  std::vector<WCHAR> parent_keys;
  root_->AttachBubbledEvent(ui::kEventKeyDown, [&](ui::EventArgs* args) {
    parent_keys.push_back(args->KeyChar);
    return true;
  });
  Paint();
  window_->SetFocus(button);

  // Space and Return give one click each and stop at the button, so only 'A' bubbles up to the
  // root's handler.
  Key(VK_SPACE);
  Key(VK_RETURN);
  Key('A');

  EXPECT_EQ(2u, events_.size());
  EXPECT_EQ(std::vector<WCHAR>{'A'}, parent_keys);

  // The button still has the focus, yet Space no longer clicks: the count stays at 2.
  button->SetKeyboardEnabled(false);
  Key(VK_SPACE);
  EXPECT_EQ(2u, events_.size());
  EXPECT_FALSE(button->IsTabStop());
}

TEST_F(ButtonTest, AMenuRequestBecomesAMenuEventOnlyWhenTheButtonUsesOne) {
  ui::Button* button = NewButton();
  Record(button, {ui::kEventMenu});
  // The menu attribute is not set yet, so the request is dropped. Once it is set, the same request
  // arrives as kEventMenu with 7 and 9 passed through.
  button->SendEvent(ui::kEventInternalMenu, 7, 9);
  EXPECT_TRUE(events_.empty());

  button->SetAttribute(L"menu", L"true");
  std::pair<WPARAM, LPARAM> seen;
  button->AttachEvent(ui::kEventMenu, [&](ui::EventArgs* args) {
    seen = {args->WParam, args->LParam};
    return true;
  });
  button->SendEvent(ui::kEventInternalMenu, 7, 9);
  ASSERT_EQ(1u, events_.size());
  EXPECT_EQ(ui::kEventMenu, events_[0].second);
  EXPECT_EQ(7u, seen.first);
  EXPECT_EQ(9, seen.second);
}

TEST_F(ButtonTest, AButtonCentresItsTextAboveABottomPadding) {
  ui::Button button;
  EXPECT_EQ(ui::kButtonTextStyle, button.GetTextStyle());
  EXPECT_EQ(5, button.GetTextPadding().bottom);
  EXPECT_EQ(ui::kDimensionAuto, button.GetFixedWidth());
  ui::ButtonBox box;
  // A plain button defaults to automatic width, whereas ButtonBox stretches and brings a layout.
  EXPECT_EQ(ui::kDimensionStretch, box.GetFixedWidth());
  EXPECT_NE(nullptr, box.GetLayout());
}

}  // namespace
