/*
 * Checks the padding of a window's shadow, the box that AttachShadow puts around a root control,
 * and the clipping test of that box when it paints. The WindowShadow tests give it padding, image
 * or attached state first and then read back the control that AttachShadow returns, which is
 * either a new ShadowBox or the root itself. The paint test works on a ShadowBox alone and
 * searches the recorded drawing calls for a colour fill.
 */
#include "ui/framework/window_shadow.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/framework/core_test_scopes.h"
#include "tests/ui/framework/recording_render_context.h"
#include "ui/framework/control.h"
#include "ui/framework/layout.h"
#include "ui/framework/shadow_box.h"

namespace {

TEST(WindowShadowTest, ThePaddingIsScaledWhenTheShadowIsMade) {
  test::ScopedDpiScale dpi(150, true);
  ui::WindowShadow shadow;

  EXPECT_EQ(shadow.GetPadding().left, 21);
  EXPECT_EQ(shadow.GetPadding().bottom, 21);
  EXPECT_EQ(shadow.GetSavedPadding().top, 21);
  EXPECT_EQ(shadow.GetUnscaledPadding().right, 14);

  // Corners are given unscaled and replace all the paddings: at 150 percent 2 becomes 3, 4 becomes
  // 6 and 8 becomes 12.
  shadow.SetShadowCorner({2, 4, 6, 8});
  EXPECT_EQ(shadow.GetUnscaledPadding().bottom, 8);
  EXPECT_EQ(shadow.GetPadding().left, 3);
  EXPECT_EQ(shadow.GetPadding().bottom, 12);
  EXPECT_EQ(shadow.GetSavedPadding().top, 6);
}

TEST(WindowShadowTest, TheBoxWrapsTheRootWithThePaddingAroundFixedSizesOnly) {
  struct Case {
    int width;
    int height;
    int box_width;
    int box_height;
  };
  // A fixed side grows by the padding on both ends, 300 + 14 + 14 = 328. Stretch and auto are
  // markers, not lengths, so adding to them would corrupt them.
  const Case cases[] = {
      {500, 300, 528, 328},
      {ui::kDimensionStretch, 300, ui::kDimensionStretch, 328},
      {ui::kDimensionAuto, ui::kDimensionAuto, ui::kDimensionAuto, ui::kDimensionAuto},
  };
  for (const Case& c : cases) {
    ui::WindowShadow shadow;
    auto* root = new ui::Control;
    root->SetFixedWidth(c.width, false, false);
    root->SetFixedHeight(c.height, false);

    std::unique_ptr<ui::Control> wrapped(shadow.AttachShadow(root));

    auto* box = dynamic_cast<ui::ShadowBox*>(wrapped.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shadow.GetShadowBox(), box);
    EXPECT_EQ(box->GetItemAt(0), root);
    EXPECT_EQ(box->GetFixedWidth(), c.box_width) << c.width;
    EXPECT_EQ(box->GetFixedHeight(), c.box_height) << c.height;
    EXPECT_EQ(box->GetLayout()->GetPadding().left, 14);
    EXPECT_EQ(box->GetBkImage().attribute_text, shadow.GetImage());
    EXPECT_EQ(root->GetBorderRound().cx, 3);
  }
}

TEST(WindowShadowTest, AnOwnImageLeavesTheRootsCornersAndNoShadowLeavesTheRootAlone) {
  ui::WindowShadow own_image;
  own_image.SetImage(L"file='shadow.png'");
  auto* root = new ui::Control;
  std::unique_ptr<ui::Control> wrapped(own_image.AttachShadow(root));
  EXPECT_FALSE(own_image.UsesDefaultImage());
  EXPECT_EQ(root->GetBorderRound().cx, 0);

  ui::WindowShadow detached;
  detached.SetAttached(false);
  // This control lives on the stack, so no box may take ownership of it.
  ui::Control alone;
  EXPECT_EQ(detached.AttachShadow(&alone), &alone);
  EXPECT_EQ(detached.GetShadowBox(), nullptr);
  EXPECT_EQ(alone.GetBorderRound().cx, 0);
  EXPECT_EQ(detached.AttachShadow(nullptr), nullptr);
}

TEST(ShadowBoxTest, PaintsItsShadowOnlyWhenTheDirtyRectangleReachesIt) {
  auto journal = std::make_shared<test::RenderJournal>();
  test::ScopedRecordingFactory factory(journal);
  test::RecordingRenderContext context("window", journal);
  ui::GlobalManager::AddTextColor(L"shade", 0xFF000000);
  ui::ShadowBox box;
  box.GetLayout()->SetPadding({10, 10, 10, 10}, false);
  box.SetAttribute(L"bkcolor", L"shade");
  box.SetPos({0, 0, 100, 100});
  struct Case {
    RECT dirty;
    bool paints;
  };
  // The padding leaves 10 to 90 as the inner area. A dirty rectangle equal to it needs no shadow,
  // while an edge at 9 or 91 does.
  const Case cases[] = {
      {{20, 20, 80, 80}, false}, {{10, 10, 90, 90}, false}, {{5, 20, 80, 80}, true},
      {{20, 9, 80, 80}, true},   {{20, 20, 91, 80}, true},  {{20, 20, 80, 95}, true},
      {{0, 0, 100, 100}, true},
  };
  for (const Case& c : cases) {
    journal->Clear();
    box.Paint(&context, c.dirty);
    bool painted = false;
    for (const std::string& line : journal->lines()) {
      painted = painted || line.find("DrawColor") != std::string::npos;
    }
    EXPECT_EQ(painted, c.paints) << test::Text(c.dirty);
  }
  // Text colours are global and would otherwise reach later tests.
  ui::GlobalManager::RemoveAllTextColors();
}

}  // namespace
