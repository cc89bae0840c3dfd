#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/multimedia_timer_api.h"

namespace {

// How long a test waits for a call that should come before it gives up and fails.
constexpr auto kPatience = std::chrono::seconds(30);

struct Call {
  UINT id;
  UINT message;
  DWORD_PTR reserved1;
  DWORD_PTR reserved2;
  std::thread::id thread;
};

// The calls one timer's callback has seen, for the test thread to wait on.
class CallLog {
 public:
  static void Record(UINT id,
                     UINT message,
                     DWORD_PTR user,
                     DWORD_PTR reserved1,
                     DWORD_PTR reserved2) {
    reinterpret_cast<CallLog*>(user)->Add(id, message, reserved1, reserved2);
  }

  DWORD_PTR user() { return reinterpret_cast<DWORD_PTR>(this); }

  void Add(UINT id, UINT message, DWORD_PTR reserved1, DWORD_PTR reserved2) {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back({id, message, reserved1, reserved2, std::this_thread::get_id()});
    changed_.notify_all();
  }

  bool WaitForCalls(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, kPatience, [&] { return calls_.size() >= count; });
  }

  std::vector<Call> calls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }

  size_t count() { return calls().size(); }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
};

class MultimediaTimerApiTest : public testing::Test {
 protected:
  // Just before the wrap of the millisecond clock, so that due times cross it.
  void SetUp() override { InstallTestClock(0xFFFFFFC0); }
  void TearDown() override { RemoveTestClock(); }

  // Advances the clock and returns once the timer thread has run every timer due before the new
  // time: a one-shot marker due at that time is waited for, and due timers run earliest first.
  static void AdvanceAndSettle(DWORD milliseconds) {
    CallLog marker;
    ASSERT_NE(timeSetEvent(milliseconds, 1, CallLog::Record, marker.user(), TIME_ONESHOT), 0u);
    AdvanceTestClock(milliseconds);
    ASSERT_TRUE(marker.WaitForCalls(1));
  }
};

TEST_F(MultimediaTimerApiTest, OneShotFiresOnceOnTheTimerThreadOnlyWhenItsDelayHasPassed) {
  CallLog log;
  UINT id =
      timeSetEvent(100, 1, CallLog::Record, log.user(), TIME_ONESHOT | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  AdvanceAndSettle(99);
  EXPECT_EQ(log.count(), 0u);
  AdvanceTestClock(1);
  ASSERT_TRUE(log.WaitForCalls(1));
  AdvanceAndSettle(500);
  std::vector<Call> calls = log.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, id);
  EXPECT_EQ(calls[0].message, 0u);
  EXPECT_EQ(calls[0].reserved1, 0u);
  EXPECT_EQ(calls[0].reserved2, 0u);
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
  // A one-shot ends with its call.
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimerApiTest, PeriodicFiresEveryPeriodAndSkipsThePeriodsItMissed) {
  CallLog log;
  UINT id = timeSetEvent(16, 1, CallLog::Record, log.user(), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  for (size_t period = 1; period <= 4; ++period) {
    AdvanceAndSettle(15);
    EXPECT_EQ(log.count(), period - 1);
    AdvanceTestClock(1);
    ASSERT_TRUE(log.WaitForCalls(period));
  }
  // Three periods at once give one call, and the next period one more.
  AdvanceAndSettle(48);
  EXPECT_EQ(log.count(), 5u);
  AdvanceTestClock(16);
  ASSERT_TRUE(log.WaitForCalls(6));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  std::vector<Call> calls = log.calls();
  EXPECT_EQ(calls.size(), 6u);
  for (const Call& call : calls) {
    EXPECT_EQ(call.id, id);
    EXPECT_EQ(call.thread, calls[0].thread);
  }
}

TEST_F(MultimediaTimerApiTest, KillStopsATimerAndFailsForIdsThatNameNone) {
  CallLog log;
  UINT id = timeSetEvent(10, 1, CallLog::Record, log.user(), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  AdvanceTestClock(10);
  ASSERT_TRUE(log.WaitForCalls(1));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  AdvanceAndSettle(100);
  EXPECT_EQ(log.count(), 1u);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(id + 1000), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimerApiTest, RequestsOutsideWhatIsOfferedGetNoTimer) {
  struct Case {
    UINT delay;
    LPTIMECALLBACK callback;
    UINT flags;
  } cases[] = {
      {0, CallLog::Record, TIME_ONESHOT},
      {1000001, CallLog::Record, TIME_PERIODIC},
      {10, nullptr, TIME_ONESHOT},
      {10, CallLog::Record, 0x0010},  // an event to set instead of a function
      {10, CallLog::Record, TIME_PERIODIC | 0x0100},
  };
  CallLog log;
  for (const Case& test : cases)
    EXPECT_EQ(timeSetEvent(test.delay, 1, test.callback, log.user(), test.flags), 0u) << test.delay;
  UINT longest = timeSetEvent(1000000, 1, CallLog::Record, log.user(), TIME_ONESHOT);
  EXPECT_NE(longest, 0u);
  EXPECT_EQ(timeKillEvent(longest), TIMERR_NOERROR);
}

// Kills its own timer from inside its first call.
struct SelfKilling {
  static void Callback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<SelfKilling*>(user);
    self->kill_result = timeKillEvent(id);
    self->log.Add(id, 0, 0, 0);
  }
  MMRESULT kill_result = MMSYSERR_INVALPARAM;
  CallLog log;
};

TEST_F(MultimediaTimerApiTest, ACallbackKillsItsOwnTimer) {
  SelfKilling self;
  UINT id =
      timeSetEvent(10, 1, SelfKilling::Callback, reinterpret_cast<DWORD_PTR>(&self), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  AdvanceTestClock(10);
  ASSERT_TRUE(self.log.WaitForCalls(1));
  AdvanceAndSettle(100);
  EXPECT_EQ(self.log.count(), 1u);
  EXPECT_EQ(self.kill_result, TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

// A callback that stays inside its call until the test lets it go.
struct Blocking {
  static void Callback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<Blocking*>(user);
    self->entered.set_value();
    self->release.wait_for(kPatience);
    self->returned = true;
  }
  std::promise<void> entered;
  std::shared_future<void> release;
  // Unguarded: ThreadSanitizer reports a race if the kill does not wait for the call.
  bool returned = false;
};

TEST_F(MultimediaTimerApiTest, KillFromAnotherThreadWaitsForTheRunningCall) {
  std::promise<void> release;
  Blocking blocking;
  blocking.release = release.get_future().share();
  std::future<void> entered = blocking.entered.get_future();
  // Periodic, so that the timer is still there however late the kill comes; the clock stays short
  // of its second call.
  UINT id = timeSetEvent(10, 1, Blocking::Callback, reinterpret_cast<DWORD_PTR>(&blocking),
                         TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  AdvanceTestClock(10);
  ASSERT_EQ(entered.wait_for(kPatience), std::future_status::ready);
  std::promise<void> kill_started;
  MMRESULT kill_result = MMSYSERR_INVALPARAM;
  bool returned_before_kill = false;
  std::thread killer([&] {
    kill_started.set_value();
    kill_result = timeKillEvent(id);
    returned_before_kill = blocking.returned;
  });
  kill_started.get_future().wait();
  release.set_value();
  killer.join();
  EXPECT_EQ(kill_result, TIMERR_NOERROR);
  EXPECT_TRUE(returned_before_kill);
}

// Counts its calls twice: through the log, and in a plain field that races with any reader if a
// call could still be running after the kill.
struct Counting {
  static void Callback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<Counting*>(user);
    ++self->unguarded_calls;
    self->log.Add(id, 0, 0, 0);
  }
  size_t unguarded_calls = 0;
  CallLog log;
};

TEST_F(MultimediaTimerApiTest, NoCallRunsAfterKillReturnsWhileTheClockRuns) {
  std::atomic<bool> stop{false};
  std::thread advancer([&] {
    for (int step = 0; step < 10000000 && !stop.load(); ++step) {
      AdvanceTestClock(1);
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 20; ++round) {
    Counting counting;
    UINT id = timeSetEvent(1, 1, Counting::Callback, reinterpret_cast<DWORD_PTR>(&counting),
                           TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(counting.log.WaitForCalls(3));
    ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    size_t calls_at_kill = counting.unguarded_calls;
    // A timer still alive would fall due before this marker and run first.
    CallLog marker;
    ASSERT_NE(timeSetEvent(5, 1, CallLog::Record, marker.user(), TIME_ONESHOT), 0u);
    ASSERT_TRUE(marker.WaitForCalls(1));
    EXPECT_EQ(counting.unguarded_calls, calls_at_kill);
    EXPECT_EQ(counting.log.count(), calls_at_kill);
  }
  stop = true;
  advancer.join();
}

void ExitFromTheCallback(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  std::exit(3);
}

TEST_F(MultimediaTimerApiTest, TheProcessExitsWithATimerRunningOrFromInsideACallback) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CallLog log;
        timeSetEvent(1, 1, CallLog::Record, log.user(), TIME_PERIODIC);
        AdvanceTestClock(1);
        log.WaitForCalls(1);
        std::exit(2);
      },
      testing::ExitedWithCode(2), "");
  EXPECT_EXIT(
      {
        timeSetEvent(1, 1, ExitFromTheCallback, 0, TIME_ONESHOT);
        AdvanceTestClock(1);
        CallLog never;
        never.WaitForCalls(1);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
