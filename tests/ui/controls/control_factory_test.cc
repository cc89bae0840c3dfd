#include "ui/controls/control_factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/scroll_bar.h"
#include "ui/controls/tab_box.h"
#include "ui/framework/box.h"
#include "ui/framework/hlayout.h"
#include "ui/framework/vlayout.h"
#include "ui/framework/window_builder.h"

namespace {

TEST(ControlFactoryTest, TheBuilderAsksTheLibraryOnlyForNamesOfItsOwn) {
  ui::RegisterStandardControls();

  std::unique_ptr<ui::Control> box(ui::WindowBuilder::CreateControlByClass(L"Box"));
  EXPECT_NE(dynamic_cast<ui::Box*>(box.get()), nullptr);
  EXPECT_EQ(ui::WindowBuilder::CreateControlByClass(L"MenuItem"), nullptr);
  EXPECT_EQ(ui::CreateStandardControl(L"Box"), nullptr);
}

}  // namespace

namespace {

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
    EXPECT_EQ(c.horizontal, dynamic_cast<ui::HLayout*>(tabs->GetLayout()) != nullptr);
    EXPECT_EQ(c.vertical, dynamic_cast<ui::VLayout*>(tabs->GetLayout()) != nullptr);
  }
}

}  // namespace
