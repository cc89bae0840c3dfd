/*
 * Checks that controls are made from their element names, by looking at the dynamic type of what
 * comes back. Tests that go through ui::WindowBuilder call RegisterStandardControls first, which
 * lets the builder reach the library's names. The last test asks ui::CreateStandardControl
 * directly and so needs no registration. Results inspected by a cast are held in a unique_ptr
 * because the caller owns them.
 */
#include "ui/controls/control_factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/option.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/tab_box.h"
#include "ui/framework/box.h"
#include "ui/framework/control_kinds.h"
#include "ui/framework/hlayout.h"
#include "ui/framework/vlayout.h"
#include "ui/framework/window_builder.h"

namespace {

TEST(ControlFactoryTest, TheBuilderAsksTheLibraryOnlyForNamesOfItsOwn) {
  ui::RegisterStandardControls();

  std::unique_ptr<ui::Control> box(ui::WindowBuilder::CreateControlByClass(L"Box"));
  EXPECT_NE(dynamic_cast<ui::Box*>(box.get()), nullptr);
  EXPECT_EQ(ui::WindowBuilder::CreateControlByClass(L"MenuItem"), nullptr);
  // The library answers null for Box because the builder makes that one itself.
  EXPECT_EQ(ui::CreateStandardControl(L"Box"), nullptr);
}

}  // namespace

namespace {

// False covers both a null result and a control of another type, so an EXPECT_FALSE on this means
// something only beside an EXPECT_TRUE for the same name.
template <typename T>
bool Makes(const wchar_t* name) {
  std::unique_ptr<ui::Control> made(ui::WindowBuilder::CreateControlByClass(name));
  return dynamic_cast<T*>(made.get()) != nullptr;
}

TEST(ControlFactoryTest, TheBuilderMakesEachTextControlByItsElementName) {
  ui::RegisterStandardControls();

  EXPECT_TRUE(Makes<ui::Label>(L"Label"));
  EXPECT_FALSE(Makes<ui::Box>(L"Label"));
  EXPECT_TRUE(Makes<ui::LabelBox>(L"LabelBox"));
  EXPECT_TRUE(Makes<ui::Button>(L"Button"));
  EXPECT_FALSE(Makes<ui::CheckBox>(L"Button"));
  EXPECT_TRUE(Makes<ui::ButtonBox>(L"ButtonBox"));
  EXPECT_TRUE(Makes<ui::CheckBox>(L"CheckBox"));
  EXPECT_FALSE(Makes<ui::Option>(L"CheckBox"));
  EXPECT_TRUE(Makes<ui::CheckBoxBox>(L"CheckBoxBox"));
  EXPECT_TRUE(Makes<ui::Option>(L"Option"));
  EXPECT_TRUE(Makes<ui::OptionBox>(L"OptionBox"));
}

TEST(ControlFactoryTest, PushButtonsCarryTheKindOfTheirBase) {
  ui::RegisterStandardControls();

  // The two kinds exclude each other, so every name is tested against both.
  for (const wchar_t* name : {L"Button", L"CheckBox", L"Option"}) {
    EXPECT_TRUE(Makes<ui::ControlPushButtonKind>(name)) << name;
    EXPECT_FALSE(Makes<ui::BoxPushButtonKind>(name)) << name;
  }
  for (const wchar_t* name : {L"ButtonBox", L"CheckBoxBox", L"OptionBox"}) {
    EXPECT_TRUE(Makes<ui::BoxPushButtonKind>(name)) << name;
    EXPECT_FALSE(Makes<ui::ControlPushButtonKind>(name)) << name;
  }
  EXPECT_FALSE(Makes<ui::ControlPushButtonKind>(L"Label"));
}

TEST(ControlFactoryTest, ScrollBarsAndTabBoxesAreMadeByName) {
  std::unique_ptr<ui::Control> bar(ui::CreateStandardControl(L"ScrollBar"));
  EXPECT_NE(dynamic_cast<ui::ScrollBar*>(bar.get()), nullptr);

  struct TabCase {
    const wchar_t* name;
    bool horizontal;
    bool vertical;
  };
  const TabCase cases[] = {
      {L"TabBox", false, false}, {L"HTabBox", true, false}, {L"VTabBox", false, true}};
  for (const TabCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    std::unique_ptr<ui::Control> made(ui::CreateStandardControl(c.name));
    auto* tabs = dynamic_cast<ui::TabBox*>(made.get());
    ASSERT_NE(tabs, nullptr);
    // The cast gives null for another layout and for no layout at all. TabBox, false in both
    // columns, must therefore have neither an HLayout nor a VLayout.
    EXPECT_EQ(c.horizontal, dynamic_cast<ui::HLayout*>(tabs->GetLayout()) != nullptr);
    EXPECT_EQ(c.vertical, dynamic_cast<ui::VLayout*>(tabs->GetLayout()) != nullptr);
  }
}

}  // namespace
