#include "ui/controls/control_factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/framework/box.h"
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
