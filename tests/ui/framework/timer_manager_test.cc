/*
 * Drives the timer queue with a test clock, so the moments at which callbacks run can be checked
 * to the millisecond. A test adds timers tied to a cancellation flag, moves time on with Settle
 * and then compares counters. The delays are chosen around the 16 ms poll, because a timer runs at
 * a poll and not at its exact due time. The queue is a single shared instance, so each test ties
 * its timers to flags of its own, which end with it.
 */
#include "ui/framework/timer_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "base/weak_callback.h"
#include "tests/ui/framework/timer_test_clock.h"

namespace {

using TimerManagerTest = test::TimerTestClock;

ui::TimerManager& Timers() {
  return ui::TimerManager::GetInstance();
}

TEST_F(TimerManagerTest, AOneShotRunsOnceOnTheUIThreadAtTheFirstPollAfterItsDelay) {
  tbase::WeakCallbackFlag owner;
  int runs = 0;
  std::thread::id ran_on;
  ASSERT_TRUE(Timers().AddCancelableTimer(
      owner.GetWeakFlag(),
      [&] {
        ++runs;
        ran_on = std::this_thread::get_id();
      },
      10, 0));
  // The queue is polled every 16 ms while something is due soon.
  Settle(15);
  EXPECT_EQ(0, runs);
  Settle(1);
  EXPECT_EQ(1, runs);
  EXPECT_EQ(std::this_thread::get_id(), ran_on);
  Settle(100);
  EXPECT_EQ(1, runs);
}

TEST_F(TimerManagerTest, TheRepeatCountSaysHowOftenATimerRuns) {
  struct Case {
    int repeat;
    // Zero and negative counts other than -1 still give one run. A count of -1 repeats without
    // end, so its 8 is simply the number of polls below.
    int runs;
  } cases[] = {{3, 3}, {2, 2}, {1, 1}, {0, 1}, {-5, 1}, {-1, 8}};
  tbase::WeakCallbackFlag owner;
  std::vector<int> runs(std::size(cases), 0);
  for (size_t i = 0; i < std::size(cases); ++i)
    Timers().AddCancelableTimer(
        owner.GetWeakFlag(), [&runs, i] { ++runs[i]; }, 16, cases[i].repeat);
  // Moves on one poll at a time; a repeating timer needs a poll for each run.
  for (int tick = 0; tick < 8; ++tick)
    Settle(16);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].runs, runs[i]) << "repeat " << cases[i].repeat;
}

TEST_F(TimerManagerTest, NothingRunsOnceItsFlagIsCancelledOrItsOwnerGone) {
  tbase::WeakCallbackFlag cancelled;
  auto dying = std::make_unique<tbase::WeakCallbackFlag>();
  // Shows that polls do take place, so the zeros of the other two counters mean something.
  tbase::WeakCallbackFlag repeating;
  int cancelled_runs = 0;
  int dying_runs = 0;
  int repeating_runs = 0;
  Timers().AddCancelableTimer(
      cancelled.GetWeakFlag(), [&] { ++cancelled_runs; }, 10, 0);
  Timers().AddCancelableTimer(
      dying->GetWeakFlag(), [&] { ++dying_runs; }, 10, -1);
  Timers().AddCancelableTimer(
      repeating.GetWeakFlag(), [&] { ++repeating_runs; }, 16, -1);
  // Both flags end before the first poll, one by Cancel and one by destruction, so neither timer
  // gets a single run.
  cancelled.Cancel();
  dying.reset();
  Settle(16);
  Settle(16);
  EXPECT_EQ(2, repeating_runs);
  repeating.Cancel();
  Settle(16);
  Settle(16);
  EXPECT_EQ(0, cancelled_runs);
  EXPECT_EQ(0, dying_runs);
  EXPECT_EQ(2, repeating_runs);
}

TEST_F(TimerManagerTest, TimersDueByOnePollRunEarliestFirst) {
  tbase::WeakCallbackFlag owner;
  std::vector<int> order;
  for (int delay : {30, 10, 40, 20, 100})
    Timers().AddCancelableTimer(
        owner.GetWeakFlag(), [&order, delay] { order.push_back(delay); }, delay, 0);
  // One step takes the clock past four of the five due times, so they are all waiting at the same
  // poll. They were added out of order, and 100 is not yet due.
  Settle(45);
  EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), order);
}

TEST_F(TimerManagerTest, ATimerDueInSecondsWakesTheQueueTwoMillisecondsAfterItIsDue) {
  tbase::WeakCallbackFlag owner;
  int late_runs = 0;
  int soon_runs = 0;
  int later_runs = 0;
  Timers().AddCancelableTimer(
      owner.GetWeakFlag(), [&] { ++late_runs; }, 5000, 0);
  Timers().AddCancelableTimer(
      owner.GetWeakFlag(), [&] { ++later_runs; }, 5500, 0);
  Settle(16);
  // A timer due soon brings the 16 ms polls back until it has run.
  Timers().AddCancelableTimer(
      owner.GetWeakFlag(), [&] { ++soon_runs; }, 10, 0);
  Settle(16);
  EXPECT_EQ(1, soon_runs);
  // Polled every 16 ms, it would have run by 5001; the wake-up comes 2 ms after its due time.
  Settle(5001 - 32);
  EXPECT_EQ(0, late_runs);
  Settle(1);
  EXPECT_EQ(1, late_runs);
  // The next one, now due within a second, brings the 16 ms polls back.
  Settle(5499 - 5002);
  EXPECT_EQ(0, later_runs);
  // The clock reaches 5515, the first 16 ms step past the due time of 5500.
  Settle(16);
  EXPECT_EQ(1, later_runs);
}

TEST_F(TimerManagerTest, AnEmptyQueueStopsTheMultimediaTimer) {
  tbase::WeakCallbackFlag owner;
  Timers().AddCancelableTimer(
      owner.GetWeakFlag(), [] {}, 10, 0);
  Settle(16);
  // The only timer has already run, and these 100 ms would hold six more polls if the multimedia
  // timer were still going.
  AdvanceAndWait(100);
  MSG message{};
  // PM_NOREMOVE only looks: the check does not take a message out of the queue.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, ui::kMsgTimerPoll, ui::kMsgTimerPoll, PM_NOREMOVE));
}

TEST_F(TimerManagerTest, ACallbackMayQueueTimersAndARepeatWithoutDelayWaitsForTheNextPoll) {
  tbase::WeakCallbackFlag owner;
  int repeats = 0;
  int queued_runs = 0;
  Timers().AddCancelableTimer(
      owner.GetWeakFlag(),
      [&] {
        ++repeats;
        // Only the first run adds a timer, so the inner counter can be compared with 1.
        if (repeats == 1)
          Timers().AddCancelableTimer(
              owner.GetWeakFlag(), [&] { ++queued_runs; }, 10, 0);
      },
      0, -1);
  Settle(16);
  // With no delay the timer is due again at once, yet it runs once per poll; otherwise this poll
  // would not end. The inner timer, queued at 16, is due at 26 and so runs at 32.
  EXPECT_EQ(1, repeats);
  EXPECT_EQ(0, queued_runs);
  Settle(16);
  EXPECT_EQ(2, repeats);
  EXPECT_EQ(1, queued_runs);
}

TEST_F(TimerManagerTest, RefusesAnEmptyCallbackAndANegativeDelay) {
  tbase::WeakCallbackFlag owner;
  int runs = 0;
  EXPECT_FALSE(Timers().AddCancelableTimer(owner.GetWeakFlag(), nullptr, 10, 0));
  EXPECT_FALSE(Timers().AddCancelableTimer(
      owner.GetWeakFlag(), [&] { ++runs; }, -1, 0));
  // Two polls go by to show that the refused timer was not queued in spite of the false result.
  Settle(16);
  Settle(16);
  EXPECT_EQ(0, runs);
}

}  // namespace
