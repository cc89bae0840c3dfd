/*
 * Runs the manager's fades on controls while a test clock moves the time, and checks the control's
 * fields after each wait. The parameterised test takes each kind of fade from creation through a
 * full run to removal. The others cover replacing a player, whole Appear and Disappear runs with
 * turns in the middle, and a control destroyed while its fades run. Expected values rest on the
 * fade curve, so a change to its timing shifts the numbers here as well.
 */
#include "ui/framework/animation_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/ui/framework/timer_test_clock.h"
#include "ui/framework/control.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// Sized without DPI scaling, so that it measures kWidth x kHeight.
void SetSize(ui::Control& control, int width, int height) {
  control.SetFixedWidth(width, true, false);
  control.SetFixedHeight(height, false);
}

// Names the fields the animations move that changed since the last repaint or arrangement, as
// each is asked for.
class LoggingControl : public ui::Control {
 public:
  void Invalidate() override { LogChanges(); }
  void ArrangeAncestor() override { LogChanges(); }

  std::vector<std::string> log;

 private:
  struct Fields {
    bool visible;
    int alpha;
    int hot_alpha;
    int width;
    int height;
    LONG x;
    LONG y;
  };

  Fields Read() const {
    return {IsVisible(),      GetAlpha(),          GetHotAlpha(),      GetFixedWidth(),
            GetFixedHeight(), GetRenderOffset().x, GetRenderOffset().y};
  }

  // Compares the fields with the previous snapshot and then replaces it, so a change is logged
  // once, at the first repaint or arrangement after it. Fields that change together are named in
  // the fixed order below.
  void LogChanges() {
    Fields now = Read();
    LogIf(now.visible != last_.visible, "visible");
    LogIf(now.alpha != last_.alpha, "alpha");
    LogIf(now.hot_alpha != last_.hot_alpha, "hot");
    LogIf(now.width != last_.width, "width");
    LogIf(now.height != last_.height, "height");
    LogIf(now.x != last_.x, "x");
    LogIf(now.y != last_.y, "y");
    last_ = now;
  }

  void LogIf(bool changed, const char* name) {
    if (changed)
      log.push_back(name);
  }

  // Taken at construction, when the base control is already complete. Whatever a test sets up
  // afterwards counts as a change, so the log is cleared before the part under test.
  Fields last_ = Read();
};

using Strings = std::vector<std::string>;
using Reader = int (*)(ui::Control& control);

// These wrappers give every getter the signature of Reader, so that a FadeCase can point at the
// field its fade moves.
int Alpha(ui::Control& c) {
  return c.GetAlpha();
}
int HotAlpha(ui::Control& c) {
  return c.GetHotAlpha();
}
int Width(ui::Control& c) {
  return c.GetFixedWidth();
}
int Height(ui::Control& c) {
  return c.GetFixedHeight();
}
int OffsetX(ui::Control& c) {
  return c.GetRenderOffset().x;
}
int OffsetY(ui::Control& c) {
  return c.GetRenderOffset().y;
}

struct FadeCase {
  // googletest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const FadeCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  void (*set)(ui::AnimationManager& manager, bool fade);
  ui::AnimationType type;
  int start;
  int end;
  // -1 means that no time is set yet; StartPlay replaces it with played_total.
  int total;
  // Computed by the first play from the distance and the speed-up factor.
  int played_total;
  Reader read;
  int at_40_ms;
};

class AnimationFadeTest : public test::TimerTestClock,
                          public testing::WithParamInterface<FadeCase> {};

TEST_P(AnimationFadeTest, MakesItsPlayerAndStepsItsFieldUntilRemoved) {
  const FadeCase& test = GetParam();
  ui::Control control;
  SetSize(control, kWidth, kHeight);
  ui::AnimationManager& manager = control.GetAnimationManager();

  test.set(manager, true);
  ui::AnimationPlayer* player = manager.GetAnimationPlayer(test.type);
  ASSERT_NE(nullptr, player);
  EXPECT_EQ(test.start, player->GetStartValue());
  EXPECT_EQ(test.end, player->GetEndValue());
  EXPECT_EQ(test.total, player->GetTotalMilliseconds());

  player->StartPlay();
  EXPECT_EQ(test.played_total, player->GetTotalMilliseconds());
  Settle(40);
  // The fade of 255 in 250 ms covers 0.0136 * 40 * 40 = 21.76 by now, and the fraction is dropped:
  // 21. For the slides the distance is cut, not the position, so 200 less 9.6 reads 191 and not
  // 190.
  EXPECT_EQ(test.at_40_ms, test.read(control));
  // Longer than the slowest fade, the width's 890 ms, so each case has finished by now.
  Settle(1000);
  EXPECT_EQ(test.end, test.read(control));
  EXPECT_FALSE(player->IsPlaying());

  test.set(manager, false);
  EXPECT_EQ(nullptr, manager.GetAnimationPlayer(test.type));
}

INSTANTIATE_TEST_SUITE_P(
    Fades,
    AnimationFadeTest,
    testing::Values(
        FadeCase{"hot", [](ui::AnimationManager& m, bool f) { m.SetFadeHot(f); }, ui::kAnimationHot,
                 0, 255, 250, 250, HotAlpha, 21},
        FadeCase{"alpha", [](ui::AnimationManager& m, bool f) { m.SetFadeAlpha(f); },
                 ui::kAnimationAlpha, 0, 255, 250, 250, Alpha, 21},
        FadeCase{"width", [](ui::AnimationManager& m, bool f) { m.SetFadeWidth(f); },
                 ui::kAnimationWidth, 0, kWidth, -1, 890, Width, 1},
        FadeCase{"height", [](ui::AnimationManager& m, bool f) { m.SetFadeHeight(f); },
                 ui::kAnimationHeight, 0, kHeight, -1, 690, Height, 1},
        FadeCase{"x_from_left", [](ui::AnimationManager& m, bool f) { m.SetFadeInOutX(f, false); },
                 ui::kAnimationInoutXFromLeft, kWidth, 0, -1, 333, OffsetX, 191},
        FadeCase{"x_from_right", [](ui::AnimationManager& m, bool f) { m.SetFadeInOutX(f, true); },
                 ui::kAnimationInoutXFromRight, -kWidth, 0, -1, 333, OffsetX, -191},
        FadeCase{"y_from_top", [](ui::AnimationManager& m, bool f) { m.SetFadeInOutY(f, false); },
                 ui::kAnimationInoutYFromTop, kHeight, 0, -1, 258, OffsetY, 111},
        FadeCase{"y_from_bottom", [](ui::AnimationManager& m, bool f) { m.SetFadeInOutY(f, true); },
                 ui::kAnimationInoutYFromBottom, -kHeight, 0, -1, 258, OffsetY, -111}),
    CaseWhat());

using AnimationManagerTest = test::TimerTestClock;

TEST_F(AnimationManagerTest, ASlideOfAControlThatMeasuresNothingStartsAHundredAway) {
  ui::Control control;
  SetSize(control, 0, 0);
  ui::AnimationManager& manager = control.GetAnimationManager();
  // Without a size there is no distance to slide, so a fixed 100 stands in. The second argument
  // picks the side: true starts at the negative offset.
  EXPECT_EQ(100, manager.SetFadeInOutX(true, false)->GetStartValue());
  EXPECT_EQ(-100, manager.SetFadeInOutX(true, true)->GetStartValue());
  EXPECT_EQ(100, manager.SetFadeInOutY(true, false)->GetStartValue());
  EXPECT_EQ(-100, manager.SetFadeInOutY(true, true)->GetStartValue());
}

TEST_F(AnimationManagerTest, ANewPlayerReplacesTheOneOfItsTypeAndRemovingRestoresTheAlpha) {
  ui::Control control;
  ui::AnimationManager& manager = control.GetAnimationManager();
  manager.SetFadeAlpha(true)->StartPlay();
  Settle(100);
  EXPECT_EQ(123, control.GetAlpha());

  // Making the new player already puts the alpha at its start value, although nothing plays yet.
  // The alpha staying at 0 through the next wait shows that the first player's timer is gone.
  manager.SetFadeAlpha(true);
  EXPECT_EQ(0, control.GetAlpha());
  Settle(100);
  EXPECT_EQ(0, control.GetAlpha()) << "the replaced player no longer runs";

  manager.SetFadeAlpha(false);
  // Removal returns the control to full opacity rather than leaving it at the 0 set by the
  // unplayed fade.
  EXPECT_EQ(255, control.GetAlpha());
  EXPECT_EQ(nullptr, manager.GetAnimationPlayer(ui::kAnimationAlpha));
}

TEST_F(AnimationManagerTest, AppearAndDisappearPlayTheFadesInTypeOrderButNeverTheHotFade) {
  LoggingControl control;
  SetSize(control, kWidth, kHeight);
  ui::AnimationManager& manager = control.GetAnimationManager();
  // Made in another order than they play.
  manager.SetFadeHot(true);
  manager.SetFadeInOutY(true, true);
  manager.SetFadeInOutY(true, false);
  manager.SetFadeInOutX(true, true);
  manager.SetFadeInOutX(true, false);
  manager.SetFadeHeight(true);
  manager.SetFadeWidth(true);
  manager.SetFadeAlpha(true);
  control.log.clear();

  // A first run starts at the start; only the slides are anywhere else.
  manager.Appear();
  // Two slides share the single offset of each axis, so each axis is written twice in one pass.
  // The later write stands: y ends at -120, the start of the slide from the bottom.
  EXPECT_EQ((Strings{"x", "x", "y", "y"}), control.log);
  EXPECT_EQ(-kHeight, control.GetRenderOffset().y);

  // Each turn jumps to the mirrored time of the run back.
  const Strings every_fade{"alpha", "width", "height", "x", "x", "y", "y"};
  Settle(100);
  // Drops what the timer steps logged during the wait, so that only the turn itself is compared.
  control.log.clear();
  manager.Disappear();
  EXPECT_EQ(every_fade, control.log);
  Settle(40);
  control.log.clear();
  manager.Appear();
  EXPECT_EQ(every_fade, control.log);

  EXPECT_FALSE(manager.GetAnimationPlayer(ui::kAnimationHot)->IsPlaying());
  Settle(1000);
  EXPECT_TRUE(control.IsVisible()) << "appearing again drops the hiding";
  EXPECT_EQ(255, control.GetAlpha());
  EXPECT_EQ(kWidth, control.GetFixedWidth());
  EXPECT_EQ(0, control.GetRenderOffset().x);
  // Still at its start value, since neither Appear nor Disappear plays the hot fade.
  EXPECT_EQ(0, control.GetHotAlpha());
}

TEST_F(AnimationManagerTest, DisappearingFadesTheAlphaOutAndHidesAtTheEnd) {
  ui::Control control;
  ui::AnimationManager& manager = control.GetAnimationManager();
  manager.SetFadeAlpha(true);

  // Before any Appear: the whole way from 255.
  manager.Disappear();
  Settle(16);
  // After 16 ms the fade has covered 0.0136 * 16 * 16 = 3.48, cut to 3, so 255 has dropped to 252.
  EXPECT_EQ(252, control.GetAlpha());
  EXPECT_TRUE(control.IsVisible());
  Settle(250 - 16);
  EXPECT_EQ(0, control.GetAlpha());
  EXPECT_FALSE(control.IsVisible());

  // 100 ms into appearing: back from 150 ms into the run down.
  manager.Appear();
  // Appear shows the control at once, while its alpha is still near 0; hiding waits for the end of
  // the run.
  EXPECT_TRUE(control.IsVisible());
  Settle(100);
  EXPECT_EQ(123, control.GetAlpha());
  manager.Disappear();
  EXPECT_EQ(59, control.GetAlpha());
  // 150 + 99 is 249 ms, one short of the end: the alpha is 1 and the control must still be
  // visible. The next wait passes 250 ms, and only then is it hidden.
  Settle(99);
  EXPECT_EQ(1, control.GetAlpha());
  EXPECT_TRUE(control.IsVisible());
  Settle(16);
  EXPECT_EQ(0, control.GetAlpha());
  EXPECT_FALSE(control.IsVisible());
}

TEST_F(AnimationManagerTest, WithOnlyTheHotFadeVisibilityChangesAtOnce) {
  ui::Control control;
  ui::AnimationManager& manager = control.GetAnimationManager();
  manager.SetFadeHot(true);
  // The hot fade takes no part in this, so there is no run whose end the hiding could wait for.
  manager.Disappear();
  EXPECT_FALSE(control.IsVisible());
  manager.Appear();
  EXPECT_TRUE(control.IsVisible());
  EXPECT_FALSE(manager.GetAnimationPlayer(ui::kAnimationHot)->IsPlaying());
}

TEST_F(AnimationManagerTest, StepsAndTheHidingDoNothingOnceTheControlIsGone) {
  // A manager of the test's own, because the one inside the control would be destroyed along with
  // it. This one outlives its control, with timers still pending.
  ui::AnimationManager manager;
  auto control = std::make_unique<ui::Control>();
  SetSize(*control, kWidth, kHeight);
  manager.Init(control.get());
  manager.SetFadeAlpha(true);
  manager.SetFadeInOutX(true, false);
  manager.Disappear();
  control.reset();

  Settle(16);
  Settle(500);
  // The pending steps must neither touch the destroyed control nor keep the players running.
  EXPECT_FALSE(manager.GetAnimationPlayer(ui::kAnimationAlpha)->IsPlaying());
  EXPECT_FALSE(manager.GetAnimationPlayer(ui::kAnimationInoutXFromLeft)->IsPlaying());
}

}  // namespace
