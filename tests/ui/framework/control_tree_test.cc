/*
 * Checks that a child added before its box becomes a window's root still gets that window.
 */
#include <gtest/gtest.h>

#include "tests/support/test_window.h"
#include "ui/framework/hbox.h"

namespace {

TEST(ControlTreeTest, ARootBoxJoinsItsWindow) {
  test::TestWindow window;
  auto* root = new ui::HBox;
  root->Add(new ui::Control);
  ASSERT_TRUE(window.AttachRoot(root));
  EXPECT_EQ(&window, root->GetItemAt(0)->GetWindow());
}

}  // namespace
