/*
 * Drives a check box by clicks, direct selection and skin attributes, then compares recorded
 * events and painted pixels with what is expected. The fixture writes a blue and a red PNG into a
 * temporary directory and makes that the resource directory, so skin attributes can name the
 * images by bare file name. NewCheckBox places a box, starts recording its events and paints once
 * before a test acts on it.
 */
#include "ui/controls/check_box.h"

#include <gtest/gtest.h>

#include <string>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "tests/ui/framework/core_test_scopes.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A 4 x 4 PNG, opaque in one colour, or transparent but for its top-left pixel.
std::string Png(uint32_t argb, bool only_corner = false) {
  image_fixtures::PngSpec spec;
  spec.width = 4;
  spec.height = 4;
  for (int i = 0; i < 16; ++i) {
    // The shifts emit red, green, blue and then alpha from an ARGB value: kBlue, 0xFF0000FF,
    // becomes the bytes 0, 0, 255, 255.
    for (int shift : {16, 8, 0, 24})
      spec.rows.push_back(only_corner && i > 0 ? 0 : static_cast<uint8_t>(argb >> shift));
  }
  image_fixtures::Bytes bytes = image_fixtures::EncodePng(spec);
  return std::string(bytes.begin(), bytes.end());
}

class CheckBoxTest : public test::ControlsWindowTest {
 protected:
  CheckBoxTest() : resources_(tbase::UTF8ToUTF16(dir_.path()), L"") {
    dir_.WriteFile("normal.png", Png(kBlue));
    dir_.WriteFile("selected.png", Png(kRed));
  }
  // The image cache is global, so it is emptied here while the temporary directory still exists.
  ~CheckBoxTest() override { ui::GlobalManager::RemoveAllImages(); }

  ui::CheckBox* NewCheckBox() {
    // The box covers x 10 to 110 and y 10 to 50, so (60, 30) is its centre.
    auto* check_box = Place(new ui::CheckBox, {10, 10, 110, 50});
    // Clicks are recorded too, so an unwanted click event would break the exact comparison of
    // event lists.
    Record(check_box, {ui::kEventClick, ui::kEventSelect, ui::kEventUnselect});
    Paint();
    return check_box;
  }

  // resources_ is built from the path of dir_, so dir_ must be declared first; it is then also
  // destroyed last.
  TempDir dir_;
  test::ScopedResourceLanguage resources_;
};

TEST_F(CheckBoxTest, AClickTogglesAndRaisesSelectOrUnselectButNoClick) {
  ui::CheckBox* check_box = NewCheckBox();

  Click({60, 30});
  EXPECT_TRUE(check_box->IsSelected());
  Click({60, 30});
  EXPECT_FALSE(check_box->IsSelected());

  Events expected = {{check_box, ui::kEventSelect}, {check_box, ui::kEventUnselect}};
  EXPECT_EQ(expected, events_);
}

TEST_F(CheckBoxTest, SelectingTheStateItHasRaisesNothingAndDoesNotRepaint) {
  ui::CheckBox* check_box = NewCheckBox();
  check_box->Selected(true, true);
  events_.clear();
  // The first selection was a real change; clearing its traces leaves only the effects of the
  // second call to be seen.
  check_box->SetCacheDirty(false);

  check_box->Selected(true, true);

  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(check_box->IsCacheDirty());
  check_box->Selected(false, false);
  EXPECT_TRUE(events_.empty()) << "no trigger, no event";
}

TEST_F(CheckBoxTest, TheSkinWordSelectsAndTheWindowlessBoxRaisesNothing) {
  ui::CheckBox alone;
  bool raised = false;
  alone.AttachEvent(ui::kEventSelect, [&](ui::EventArgs*) { return raised = true; });
  alone.SetAttribute(L"selected", L"true");
  EXPECT_TRUE(alone.IsSelected());
  EXPECT_FALSE(raised);
  // The comparison is case-sensitive, and a word other than "true" clears the selection rather
  // than leaving it.
  alone.SetAttribute(L"selected", L"True");
  EXPECT_FALSE(alone.IsSelected());
}

TEST_F(CheckBoxTest, WhileSelectedOnlyTheSelectedImageShows) {
  ui::CheckBox* check_box = NewCheckBox();
  check_box->SetAttribute(L"normalimage", L"normal.png");
  // Only its corner is drawn, so that what lies under the rest shows.
  check_box->SetAttribute(L"selectednormalimage", L"file='selected.png' dest='0,0,4,4'");
  EXPECT_TRUE(Near(PixelAt({60, 30}), kBlue));

  check_box->Selected(true, false);

  // The dest rectangle covers client (10, 10) to (14, 14), which holds this point but not (60,
  // 30).
  EXPECT_TRUE(Near(PixelAt({11, 11}), kRed));
  EXPECT_TRUE(Near(PixelAt({60, 30}), kWhite)) << "the normal image is not painted";
}

TEST_F(CheckBoxTest, WhileSelectedTheSelectedColoursAndTextColourApply) {
  ui::GlobalManager::AddTextColor(L"blue", kBlue);
  ui::GlobalManager::AddTextColor(L"red", kRed);
  ui::CheckBox* check_box = NewCheckBox();
  check_box->SetAttribute(L"normalcolor", L"blue");
  check_box->SetAttribute(L"selectednormalcolor", L"red");
  check_box->SetAttribute(L"selectedtextcolor", L"blue");
  check_box->SetAttribute(L"font", L"test");
  check_box->SetAttribute(L"textpadding", L"0,0,0,0");
  // Full-block characters fill their cells, so the centre pixel shows the text colour, while (12,
  // 12) shows the background.
  check_box->SetAttribute(L"text", L"\u2588\u2588\u2588\u2588");
  check_box->SetAttribute(L"normaltextcolor", L"red");

  // The normal text colour on the normal colour: red text on blue.
  EXPECT_TRUE(Near(PixelAt({60, 30}), kRed));
  EXPECT_TRUE(Near(PixelAt({12, 12}), kBlue));

  check_box->Selected(true, false);
  EXPECT_TRUE(Near(PixelAt({60, 30}), kBlue));
  EXPECT_TRUE(Near(PixelAt({12, 12}), kRed));
}

TEST_F(CheckBoxTest, AnAutoSizedBoxTakesItsSizeFromTheSelectedImageWhenItHasNoOther) {
  ui::CheckBox* check_box = NewCheckBox();
  check_box->SetAttribute(L"width", L"auto");
  check_box->SetAttribute(L"selectednormalimage", L"selected.png");
  ASSERT_NE(nullptr, check_box->GetSizingImage());
  EXPECT_EQ(L"selected.png", check_box->GetSizingImage()->file_name);
  check_box->SetAttribute(L"normalimage", L"normal.png");
  EXPECT_EQ(L"normal.png", check_box->GetSizingImage()->file_name);
}

}  // namespace
