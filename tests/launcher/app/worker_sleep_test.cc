// An idle worker sleeps, and still ticks when its next timer is due and an interval after a task
// posted to it, by the test clock; a tick superseded by an earlier one does not run twice.

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "base/thread_registry.h"
#include "launcher/app/misc_thread.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/reduced_tick.h"
#include "launcher/update/state.h"
#include "platform/win32/clock.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr DWORD kStart = 1000000;
constexpr DWORD kInterval = MiscThread::kTickMicroseconds / 1000;
constexpr DWORD kSlack = 50;

// Records the clock at each of its ticks; has nothing to do until `due` (0: never).
class SleepyState : public State {
 public:
  void Enter(State*) override {}
  void Leave(State*) override {}
  void Tick() override {
    std::lock_guard<std::mutex> hold(lock_);
    ticks_.push_back(ReducedTickCount());
    changed_.notify_all();
  }
  uint32_t IdleMilliseconds(uint32_t now) const override {
    std::lock_guard<std::mutex> hold(lock_);
    if (due_ == 0)
      return kNoTickDue;
    return now >= due_ ? 0 : due_ - now;
  }

  void SetDue(uint32_t due) {
    std::lock_guard<std::mutex> hold(lock_);
    due_ = due;
  }
  std::vector<uint32_t> Ticks() {
    std::lock_guard<std::mutex> hold(lock_);
    return ticks_;
  }
  // Whether there are `count` ticks within a short while.
  bool WaitForTicks(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    // Long enough for a loaded machine's worker to settle into its wait before the next step.
    return changed_.wait_for(hold, std::chrono::milliseconds(200),
                             [&] { return ticks_.size() >= count; });
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<uint32_t> ticks_;
  uint32_t due_ = 0;
};

class WorkerSleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    working_ = std::make_unique<ScopedWorkingDir>(dir_.path());
    LauncherData& data = LauncherData::GetInstance();
    data.gate_urls = {"http://127.0.0.1:9/"};
    data.dlc_urls = {"http://127.0.0.1:9/"};
    InstallTestClock(kStart);
    misc_ = std::make_unique<MiscThread>();
    ASSERT_TRUE(misc_->StartWithLoop(tbase::FrameworkThread::kDefaultLoop));
    // In place of the launcher check, before the first tick (the clock has not moved yet).
    OnWorker([this] {
      LauncherData& data = LauncherData::GetInstance();
      data.state_machine_started = true;
      data.ChangeState(state_);
    });
  }

  void TearDown() override {
    OnWorker([] {
      LauncherData& data = LauncherData::GetInstance();
      data.ChangeState(nullptr);
      data.DeleteRetiredStates();
    });
    misc_->Stop();
    misc_.reset();
    RemoveTestClock();
  }

  // Runs on the worker and returns once it ran there.
  static void OnWorker(std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    ASSERT_TRUE(ThreadRegistry::PostTask(kThreadMisc, [done, work] {
      work();
      done->set_value();
    }));
    ran.wait();
  }

  // Moves the clock to `time` a millisecond at a time, then on until the state has `count`
  // ticks (at most kSlack further) and returns them. The loop reads the clock twice on its way
  // into a wait, so a step taken in between pushes its wake-up back by that step: hence single
  // milliseconds, and the slack.
  std::vector<uint32_t> StepUntilTick(DWORD time, size_t count) {
    while (ReducedTickCount() < time)
      AdvanceTestClock(1);
    for (DWORD step = 0; step <= kSlack && !state_->WaitForTicks(count); ++step)
      AdvanceTestClock(1);
    return state_->Ticks();
  }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> working_;
  std::unique_ptr<MiscThread> misc_;
  SleepyState* state_ = new SleepyState;  // owned by the launcher data once installed
};

// Every tick after the first comes at its due time, never before it; a worker that ticks on
// while nothing is due shows ticks in between, one that misses the time shows none.
TEST_F(WorkerSleepTest, TicksWhenTheNextTimerIsDueAfterSleeping) {
  state_->SetDue(kStart + 500);
  std::vector<uint32_t> ticks = StepUntilTick(kStart + kInterval, 1);
  ASSERT_EQ(ticks.size(), 1u);
  ticks = StepUntilTick(kStart + 500, 2);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_GE(ticks[1], kStart + 500);
  EXPECT_LE(ticks[1], kStart + 500 + kSlack);
}

TEST_F(WorkerSleepTest, APostedTaskWakesTheSleepingWorkerForTheNextTick) {
  ASSERT_EQ(StepUntilTick(kStart + kInterval, 1).size(), 1u);
  // Nothing is due, ever, until a task brings work: the tick comes an interval after it.
  uint32_t posted = 0;
  OnWorker([&] {
    posted = ReducedTickCount();
    state_->SetDue(posted + 500);
  });
  std::vector<uint32_t> ticks = StepUntilTick(posted + kInterval, 2);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_LE(ticks[1], posted + kInterval + kSlack);

  // Another task brings the tick forward again; the tick it superseded, due with the timer, does
  // not run beside the one armed after it for the same time.
  OnWorker([] {});
  ticks = StepUntilTick(ticks[1] + kInterval, 3);
  ASSERT_EQ(ticks.size(), 3u);
  ticks = StepUntilTick(posted + 500, 4);
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_GE(ticks[3], posted + 500);
  OnWorker([] {});
  EXPECT_EQ(state_->Ticks().size(), 4u);
}

}  // namespace
