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
  // The ticks so far once there are `count` of them (a hung worker fails after a long bound).
  std::vector<uint32_t> WaitForTicks(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, std::chrono::seconds(30), [&] { return ticks_.size() >= count; });
    return ticks_;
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

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> working_;
  std::unique_ptr<MiscThread> misc_;
  SleepyState* state_ = new SleepyState;  // owned by the launcher data once installed
};

TEST_F(WorkerSleepTest, TicksWhenTheNextTimerIsDueAfterSleeping) {
  state_->SetDue(kStart + 500);
  AdvanceTestClock(kInterval);
  ASSERT_EQ(state_->WaitForTicks(1), (std::vector<uint32_t>{kStart + kInterval}));
  // Woken short of the due time, it finds nothing due and sleeps on.
  AdvanceTestClock(500 - kInterval - 1);
  AdvanceTestClock(1);
  EXPECT_EQ(state_->WaitForTicks(2), (std::vector<uint32_t>{kStart + kInterval, kStart + 500}));
}

TEST_F(WorkerSleepTest, APostedTaskWakesTheSleepingWorkerForTheNextTick) {
  AdvanceTestClock(kInterval);
  ASSERT_EQ(state_->WaitForTicks(1).size(), 1u);
  // Nothing is due, ever, until a task brings work: the tick comes an interval after it.
  OnWorker([this] { state_->SetDue(kStart + 500); });
  AdvanceTestClock(kInterval);
  ASSERT_EQ(state_->WaitForTicks(2).back(), kStart + 2 * kInterval);

  // Another task brings the tick forward again; the tick it superseded, due at the timer, does
  // not run beside the one armed after it for the same time.
  OnWorker([] {});
  AdvanceTestClock(kInterval);
  ASSERT_EQ(state_->WaitForTicks(3).back(), kStart + 3 * kInterval);
  AdvanceTestClock(500 - 3 * kInterval);
  ASSERT_EQ(state_->WaitForTicks(4).back(), kStart + 500);
  OnWorker([] {});
  EXPECT_EQ(state_->WaitForTicks(4),
            (std::vector<uint32_t>{kStart + kInterval, kStart + 2 * kInterval,
                                   kStart + 3 * kInterval, kStart + 500}));
}

}  // namespace
