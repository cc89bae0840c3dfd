/*
 * Tests the animation player on two levels. The curve tests fit the motion with InitFactor and
 * then read values at hand-set elapsed times, with no timer involved. The remaining tests let a
 * test clock drive real runs and record each reported step and completion, covering stopping,
 * turning around, continuing, releasing and deletion from a callback. They share one 250 ms fade
 * whose values appear in the curve table, so 3, 76, 123 and 196 recur as the distances covered at
 * 16, 75, 100 and 150 ms.
 */
#include "ui/framework/animation_player.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/ui/framework/timer_test_clock.h"

namespace {

// Shows the curve, which has no getters.
class ProbePlayer : public ui::AnimationPlayer {
 public:
  using AnimationPlayer::elapsed_milliseconds_;
  using AnimationPlayer::InitFactor;
  using AnimationPlayer::slow_down_factor_;
  using AnimationPlayer::slow_down_milliseconds_;
  using AnimationPlayer::speed_up_factor_;
  using AnimationPlayer::speed_up_milliseconds_;
  using AnimationPlayer::uniform_milliseconds_;
  using AnimationPlayer::uniform_speed_;
};

struct CurveCase {
  // Lets googletest print a failing case by its name instead of dumping its bytes.
  friend void PrintTo(const CurveCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  int start;
  int end;
  int total;
  // The ratios are shares of the total time. What they leave over runs at uniform speed: 0 and 0.5
  // give half the time uniform and half slowing down.
  double speed_up_ratio;
  double slow_down_ratio;
  // Distance per squared millisecond, so a phase of t ms covers factor * t * t. The slow-down
  // factor is negative, and 0 leaves a factor to be fitted.
  double speed_up_factor;
  double slow_down_factor;
  // 0 keeps the player's own maximum, which the case without any factor shows to be 1000000 ms.
  int max_total;
  // What the curve comes to.
  int fitted_total;
  double fitted_speed_up_factor;
  double fitted_slow_down_factor;
  double uniform_speed;
  double speed_up_milliseconds;
  double uniform_milliseconds;
  double slow_down_milliseconds;
  // Pairs of elapsed time and expected value. The time is a double because a phase may end between
  // two milliseconds, as at 52.5.
  std::vector<std::pair<double, int>> values;
};

void ExpectClose(double expected, double actual, const char* what) {
  // The tolerance grows with the expected value, since these range from 1e-10 to 1e6. The small
  // absolute part keeps an expected 0 from demanding an exact match.
  EXPECT_NEAR(expected, actual, 1e-4 * std::abs(expected) + 1e-9) << what;
}

class AnimationCurveTest : public testing::TestWithParam<CurveCase> {};

TEST_P(AnimationCurveTest, FitsTheDistanceAndTheTime) {
  const CurveCase& test = GetParam();
  ProbePlayer player;
  player.SetStartValue(test.start);
  player.SetEndValue(test.end);
  player.SetTotalMilliseconds(test.total);
  player.SetSpeedUpRatio(test.speed_up_ratio);
  player.SetSlowDownRatio(test.slow_down_ratio);
  player.SetSpeedUpFactor(test.speed_up_factor);
  player.SetSlowDownFactor(test.slow_down_factor);
  if (test.max_total != 0)
    player.SetMaxTotalMilliseconds(test.max_total);

  // Fits the curve without starting a run, so no timer can change the elapsed time set below.
  player.InitFactor();

  EXPECT_EQ(test.fitted_total, player.GetTotalMilliseconds());
  ExpectClose(test.fitted_speed_up_factor, player.speed_up_factor_, "speed-up factor");
  ExpectClose(test.fitted_slow_down_factor, player.slow_down_factor_, "slow-down factor");
  ExpectClose(test.uniform_speed, player.uniform_speed_, "uniform speed");
  ExpectClose(test.speed_up_milliseconds, player.speed_up_milliseconds_, "speed-up time");
  ExpectClose(test.uniform_milliseconds, player.uniform_milliseconds_, "uniform time");
  ExpectClose(test.slow_down_milliseconds, player.slow_down_milliseconds_, "slow-down time");
  for (const auto& [elapsed, value] : test.values) {
    // Each value follows from the elapsed time alone, so the times could be tried in any order.
    player.elapsed_milliseconds_ = elapsed;
    EXPECT_EQ(value, player.GetCurrentValue()) << "at " << elapsed << " ms";
  }
}

// With a given total, the peak speed follows from the distance: 2 * 255 / 250 = 2.04 per ms.
// Speeding up takes 0.3 * 250 = 75 ms, so its factor is 2.04 / (2 * 75) = 0.0136, and slowing down
// over 175 ms gives -0.00582857. With a total of -1 the factor fixes the time instead: a distance
// of 200 at 0.00084 takes sqrt(200 / (0.3 * 0.00084)) = 890.9, cut to 890 ms. If that exceeds the
// maximum, the maximum becomes the total and the factors are fitted again.
INSTANTIATE_TEST_SUITE_P(
    Curves,
    AnimationCurveTest,
    testing::Values(
        // The fades: 30 % speeding up, 70 % slowing down, no uniform phase.
        CurveCase{"fade_in_over_250_ms",
                  0,
                  255,
                  250,
                  0.3,
                  0.7,
                  0,
                  0,
                  0,
                  250,
                  0.0136,
                  -0.00582857,
                  2.04,
                  75,
                  0,
                  175,
                  {{0, 0}, {16, 3}, {75, 76}, {150, 196}, {249, 254}, {250, 255}, {400, 255}}},
        CurveCase{"fade_out_over_250_ms",
                  255,
                  0,
                  250,
                  0.3,
                  0.7,
                  0,
                  0,
                  0,
                  250,
                  0.0136,
                  -0.00582857,
                  2.04,
                  75,
                  0,
                  175,
                  {{16, 252}, {150, 59}, {250, 0}}},
        CurveCase{"width_of_200_timed_by_its_factor",
                  0,
                  200,
                  -1,
                  0.3,
                  0.7,
                  0.00084,
                  0,
                  0,
                  890,
                  0.00084,
                  -0.00036,
                  0.44856,
                  267,
                  0,
                  623,
                  {{100, 8}, {890, 200}}},
        CurveCase{"computed_time_under_the_maximum",
                  0,
                  1000,
                  -1,
                  0.3,
                  0.7,
                  0.003,
                  0,
                  0,
                  1054,
                  0.003,
                  -0.00128571,
                  1.8972,
                  316.2,
                  0,
                  737.8,
                  {{50, 7}, {1054, 1000}}},
        CurveCase{"computed_time_capped_refits_the_factors",
                  0,
                  1000,
                  -1,
                  0.3,
                  0.7,
                  0.003,
                  0,
                  650,
                  650,
                  0.00788955,
                  -0.00338123,
                  3.07692,
                  195,
                  0,
                  455,
                  {{100, 78}, {650, 1000}}},
        // Scrolling: uniform for half the time, then slowing down.
        CurveCase{"slow_down_only",
                  0,
                  100,
                  -1,
                  0,
                  0.5,
                  0,
                  -0.012,
                  0,
                  105,
                  0,
                  -0.012,
                  1.26,
                  0,
                  52.5,
                  52.5,
                  {{10, 12}, {52.5, 66}, {104, 99}, {105, 100}}},
        CurveCase{"uniform_with_a_total",
                  10,
                  60,
                  100,
                  0,
                  0,
                  0,
                  0,
                  0,
                  100,
                  0,
                  0,
                  0.5,
                  0,
                  100,
                  0,
                  {{40, 30}, {100, 60}}},
        // Neither a total nor a speed: one unit per ms rather than a division by zero.
        CurveCase{"uniform_without_a_speed",
                  0,
                  50,
                  -1,
                  0,
                  0,
                  0,
                  0,
                  0,
                  50,
                  0,
                  0,
                  1,
                  0,
                  50,
                  0,
                  {{20, 20}, {50, 50}}},
        // No factor to time it by: the longest run, fitted to the distance.
        CurveCase{"ratios_without_a_factor_take_the_maximum",
                  0,
                  100,
                  -1,
                  0.3,
                  0.7,
                  0,
                  0,
                  0,
                  1000000,
                  3.33333e-10,
                  -1.42857e-10,
                  2e-4,
                  300000,
                  0,
                  700000,
                  {{0, 0}, {150000, 7}, {1000000, 100}}},
        CurveCase{"no_time_at_all_is_at_the_end",
                  0,
                  100,
                  0,
                  0.3,
                  0.7,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  {{0, 100}}}),
    CaseWhat());

// Every step and completion a player reports.
struct Recorder {
  // Both callbacks hold this recorder's address, so it must stay alive and in place for as long as
  // the player can report.
  void Attach(ui::AnimationPlayer& player) {
    player.SetStepCallback([this](int value) { steps.push_back(value); });
    player.SetCompleteCallback([this] { ++completions; });
  }
  // INT_MIN is no value of these fades, so a missing step fails the comparison instead of reading
  // from an empty vector.
  int last() const { return steps.empty() ? INT_MIN : steps.back(); }

  std::vector<int> steps;
  int completions = 0;
};

// Sets the total outright and leaves both factors to be fitted, which gives the 250 ms fades of
// the curve table.
void SetUpFade(ui::AnimationPlayer& player, int start, int end) {
  player.SetStartValue(start);
  player.SetEndValue(end);
  player.SetTotalMilliseconds(250);
  player.SetSpeedUpRatio(0.3);
  player.SetSlowDownRatio(0.7);
}

using AnimationPlayerTest = test::TimerTestClock;

TEST_F(AnimationPlayerTest, AFadeReportsItsValuesByTheClockAndEndsOnTheEndValue) {
  ui::AnimationPlayer player;
  SetUpFade(player, 0, 255);
  Recorder recorder;
  recorder.Attach(player);

  player.StartPlay();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(recorder.steps.empty()) << "the first step is still at the start";
  Settle(16);
  // The waits are differences, so the clock stands at 16, 75, 150 and 250 ms in turn. Each wait
  // adds a single step however long it is, because the value comes from the time passed and not
  // from a count of ticks.
  Settle(75 - 16);
  Settle(150 - 75);
  EXPECT_EQ((std::vector<int>{3, 76, 196}), recorder.steps);
  EXPECT_EQ(0, recorder.completions);
  Settle(100);
  EXPECT_EQ((std::vector<int>{3, 76, 196, 255}), recorder.steps);
  EXPECT_EQ(1, recorder.completions);
  EXPECT_FALSE(player.IsPlaying());
  Settle(100);
  EXPECT_EQ(4u, recorder.steps.size()) << "no timer after the end";
}

TEST_F(AnimationPlayerTest, AStartEqualToItsEndCompletesAtOnceWithoutAStep) {
  ui::AnimationPlayer player;
  SetUpFade(player, 7, 7);
  Recorder recorder;
  recorder.Attach(player);
  // With no distance to cover, the completion arrives inside StartPlay itself: the clock is not
  // moved at all here.
  player.StartPlay();
  EXPECT_EQ(1, recorder.completions);
  EXPECT_TRUE(recorder.steps.empty());
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AnimationPlayerTest, StopPlayLeavesTheValueWhereItIs) {
  ui::AnimationPlayer player;
  SetUpFade(player, 0, 255);
  Recorder recorder;
  recorder.Attach(player);
  player.StartPlay();
  Settle(75);
  player.StopPlay();
  // Far more than the 175 ms that were left, so a surviving timer would have shown up as a further
  // step or a completion.
  Settle(300);
  EXPECT_EQ((std::vector<int>{76}), recorder.steps);
  EXPECT_EQ(0, recorder.completions);
}

TEST_F(AnimationPlayerTest, ReverseContinueOnTheFirstRunPlaysBackFromTheEndInFull) {
  ui::AnimationPlayer player;
  SetUpFade(player, 0, 255);
  Recorder recorder;
  recorder.Attach(player);
  // The player has not run yet, so there is no elapsed time to mirror. The start and end values
  // are swapped and the run takes its full 250 ms.
  player.ReverseContinue();
  EXPECT_EQ(255, player.GetStartValue());
  EXPECT_EQ(0, player.GetEndValue());
  EXPECT_TRUE(recorder.steps.empty()) << "the turn puts the value at the new start";
  Settle(16);
  EXPECT_EQ(252, recorder.last());
  Settle(250 - 16);
  EXPECT_EQ(0, recorder.last());
  EXPECT_EQ(1, recorder.completions);
}

TEST_F(AnimationPlayerTest, TurningAroundMirrorsTheElapsedTimeSoTheValueJumps) {
  ui::AnimationPlayer player;
  SetUpFade(player, 0, 255);
  Recorder recorder;
  recorder.Attach(player);
  player.Continue();
  Settle(100);
  // 76.5 from speeding up, then 2.04 * 25 - 0.00582857 * 25 * 25 = 47.4 more, makes 123.9 and
  // reads 123.
  EXPECT_EQ(123, recorder.last());
  // 150 ms into the run from 255 to 0.
  player.ReverseContinue();
  // 100 ms elapsed becomes 250 - 100 = 150, where the way down has covered 196 of 255. The value
  // leaps from 123 to 59 because speeding up and slowing down take unequal shares of the time. The
  // turn reports it at once, without waiting for a tick.
  EXPECT_EQ(59, recorder.last());
  // And back to 100 ms into the run from 0 to 255.
  player.Continue();
  EXPECT_EQ(123, recorder.last());
  EXPECT_EQ(0, player.GetStartValue());
  // The turn back left 100 ms elapsed, so these 150 ms finish the run exactly.
  Settle(150);
  EXPECT_EQ(255, recorder.last());
  EXPECT_EQ(1, recorder.completions);
}

TEST_F(AnimationPlayerTest, ContinuingAFinishedRunCompletesAgainAndLeavesNoTimer) {
  ui::AnimationPlayer player;
  SetUpFade(player, 0, 255);
  Recorder recorder;
  recorder.Attach(player);
  player.StartPlay();
  Settle(250);
  ASSERT_EQ(1, recorder.completions);
  size_t steps = recorder.steps.size();

  // The elapsed time is already at the end, so this call reports the end value once more and
  // completes before it returns. The waits that follow must add nothing, which leaves exactly one
  // extra step.
  player.Continue();
  EXPECT_EQ(2, recorder.completions);
  EXPECT_EQ(255, recorder.last());
  Settle(16);
  Settle(16);
  EXPECT_EQ(2, recorder.completions);
  EXPECT_EQ(steps + 1, recorder.steps.size());
}

TEST_F(AnimationPlayerTest, ReleaseStopsTheRunAndResetsThePlayer) {
  ui::AnimationPlayer player;
  SetUpFade(player, 0, 255);
  Recorder recorder;
  recorder.Attach(player);
  player.StartPlay();
  Settle(16);
  player.Release();
  EXPECT_EQ(0, player.GetStartValue());
  EXPECT_EQ(0, player.GetEndValue());
  // -1 is the unset total again, so the player has to be set up anew before another timed fade.
  EXPECT_EQ(-1, player.GetTotalMilliseconds());
  EXPECT_FALSE(player.IsPlaying());
  Settle(100);
  // Only the step at 16 ms was reported; resetting the values does not count as one.
  EXPECT_EQ((std::vector<int>{3}), recorder.steps);
}

TEST_F(AnimationPlayerTest, ACallbackMayDeleteItsPlayer) {
  for (bool in_completion : {false, true}) {
    SCOPED_TRACE(in_completion ? "completion" : "step");
    auto player = std::make_unique<ui::AnimationPlayer>();
    SetUpFade(*player, 0, 255);
    int calls = 0;
    auto end_player = [&] {
      // Counts before the reset, because destroying the player may also destroy the callback that
      // is running. For the same reason the player must not touch its own members once a callback
      // has returned without checking that it still exists.
      ++calls;
      player.reset();
    };
    if (in_completion)
      player->SetCompleteCallback(end_player);
    else
      player->SetStepCallback([&](int) { end_player(); });
    player->StartPlay();
    // Longer than the whole fade, so the completion case reaches its callback too, while the step
    // case has deleted its player at the first step.
    Settle(300);
    EXPECT_EQ(nullptr, player.get());
    Settle(100);
    // Exactly one call: a timer that survived the deletion would have raised the count during the
    // last wait.
    EXPECT_EQ(1, calls);
  }
}

}  // namespace
