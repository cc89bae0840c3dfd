/*
 * Checks how integers and rectangles are scaled by a percentage, together with the version check
 * and the on-screen keyboard's remembered state. Scaling applies only when the process is marked
 * as DPI aware. The scale and the awareness live in one shared instance, which the fixture sets
 * for each case and puts back afterwards.
 */
#include "ui/core/dpi_scale.h"

#include <climits>

#include <gtest/gtest.h>

#include "ui/core/on_screen_keyboard_manager.h"
#include "ui/core/windows_version.h"

namespace {

class DpiScaleTest : public ::testing::Test {
 protected:
  // The instance outlives the test, so a scale left behind would reach later tests.
  void TearDown() override { Set(100, false); }
  void Set(int scale, bool aware) {
    ui::DpiScale::GetInstance().scale = scale;
    ui::DpiScale::GetInstance().aware = aware;
  }
  ui::DpiScale& dpi() { return ui::DpiScale::GetInstance(); }
};

TEST_F(DpiScaleTest, ValuesRoundHalvesAwayFromZero) {
  struct Case {
    int scale;
    bool aware;
    int value;
    int scaled;
  };
  // At 150, 7 becomes 10.5 and rounds to 11, while -3 becomes -4.5 and rounds to -5. Doubling
  // INT_MAX does not fit an int and gives -1, as MulDiv does.
  const Case cases[] = {
      {150, true, 14, 21}, {150, true, 7, 11},       {150, true, -3, -5},     {150, true, 0, 0},
      {125, true, 2, 3},   {125, true, -2, -3},      {200, true, -1, -2},     {150, false, 7, 7},
      {100, true, 7, 7},   {200, true, INT_MAX, -1}, {175, true, 1000, 1750},
  };
  for (const Case& c : cases) {
    Set(c.scale, c.aware);
    EXPECT_EQ(dpi().ScaleInt(c.value), c.scaled)
        << c.value << " at " << c.scale << (c.aware ? "" : " (not aware)");
  }
}

TEST_F(DpiScaleTest, RectanglesScalePositionAndSizeApart) {
  struct Case {
    int scale;
    bool aware;
    RECT rect;
    RECT scaled;
  };
  // Width and height are scaled by themselves and added to the scaled corner. At 150, left 1
  // becomes 2 and width 3 becomes 5, so right is 7, where scaling 4 directly would give 6. An
  // empty rectangle stays empty.
  const Case cases[] = {
      {150, true, {1, 1, 4, 4}, {2, 2, 7, 7}}, {150, true, {0, 0, 10, 20}, {0, 0, 15, 30}},
      {125, true, {3, 5, 3, 5}, {4, 6, 4, 6}}, {150, false, {1, 1, 4, 4}, {1, 1, 4, 4}},
      {100, true, {1, 1, 4, 4}, {1, 1, 4, 4}},
  };
  for (const Case& c : cases) {
    Set(c.scale, c.aware);
    RECT rect = c.rect;
    dpi().ScaleRect(rect);
    EXPECT_EQ(rect.left, c.scaled.left);
    EXPECT_EQ(rect.top, c.scaled.top);
    EXPECT_EQ(rect.right, c.scaled.right);
    EXPECT_EQ(rect.bottom, c.scaled.bottom);
  }
}

TEST(WindowsVersionTest, AnswersAsTheOldestVersionWithEveryFeature) {
  EXPECT_TRUE(ui::IsWindowsVersionOrLater(0));
  EXPECT_TRUE(ui::IsWindowsVersionOrLater(2));
  EXPECT_FALSE(ui::IsWindowsVersionOrLater(3));
}

TEST(OnScreenKeyboardTest, KeepsTheLastWantedVisibility) {
  ui::OnScreenKeyboardManager& keyboard = ui::OnScreenKeyboardManager::GetInstance();
  keyboard.ShowOSK(true);
  EXPECT_TRUE(keyboard.wanted_visible());
  keyboard.ShowOSK(false);
  EXPECT_FALSE(keyboard.wanted_visible());
}

}  // namespace
