/*
 * Exercises FrameworkThread together with ThreadRegistry and MessageLoopProxy: start and stop,
 * posting by id, registration, nested runs, repeated tasks and the release of a proxy. TestThread
 * registers its id in Init and gives it up in Cleanup, so posting by id works only between the
 * two. Some tests start a second thread and wait on a posted task before reading results, while
 * others run the loop on the test thread and move time from a task. The fixture's clock advances
 * only when a test moves it, so delays do not depend on real time.
 */
#include "base/framework_thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/message_loop.h"
#include "base/message_loop_proxy.h"
#include "base/thread_registry.h"
#include "base/tick_clock.h"
#include "platform/win32/clock.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_api.h"

namespace {

using tbase::FrameworkThread;
using tbase::MessageLoop;
using tbase::TimeDelta;

// A thread-safe list of what happened, in order.
class EventLog {
 public:
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> hold(lock_);
    entries_.push_back(entry);
  }
  std::vector<std::string> entries() {
    std::lock_guard<std::mutex> hold(lock_);
    return entries_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> entries_;
};

// Registers under `id` in Init and unregisters in Cleanup, as the system's threads do.
class TestThread : public FrameworkThread {
 public:
  TestThread(const char* name, int id, EventLog* log) : FrameworkThread(name), id_(id), log_(log) {}
  // Stop must run in this destructor: by the time the base destructor runs, the Cleanup override
  // and the fields it uses are gone.
  ~TestThread() override { Stop(); }

  std::function<void()> on_init;
  // Written by Init on the thread that runs the loop. A test may read it once StartWithLoop has
  // returned, because that call waits for Init.
  bool registered = false;

 protected:
  void Init() override {
    registered = ThreadRegistry::RegisterThread(id_);
    if (log_)
      log_->Add(name() + " init");
    if (on_init)
      on_init();
  }
  void Cleanup() override {
    if (log_)
      log_->Add(name() + " cleanup");
    ThreadRegistry::UnregisterThread();
  }

 private:
  int id_;
  EventLog* log_;
};

// Runs `work` on the thread registered under `id` and waits for it.
bool RunOn(int id, std::function<void()> work) {
  // The posted closure borrows `work` and this event from the stack, so the function must not
  // return before the closure has signalled. A refused post never signals, hence the wait depends
  // on `posted`. Calling this from the target thread itself would block forever, since the task
  // could not start during the wait.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool posted = ThreadRegistry::PostTask(id, [&] {
    work();
    SetEvent(done);
  });
  if (posted)
    WaitForSingleObject(done, INFINITE);
  CloseHandle(done);
  return posted;
}

// Posts through the thread's own proxy instead of an id, so it also reaches a thread that is
// running but not registered, as RegistrationRules needs. The waiting rules are those of RunOn.
bool RunOnThread(FrameworkThread& thread, std::function<void()> work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool posted = thread.message_loop_proxy()->PostTask([&] {
    work();
    SetEvent(done);
  });
  if (posted)
    WaitForSingleObject(done, INFINITE);
  CloseHandle(done);
  return posted;
}

class FrameworkThreadTest : public testing::Test {
 protected:
  void SetUp() override { InstallTestClock(9000000); }
  void TearDown() override { RemoveTestClock(); }
};

TEST_F(FrameworkThreadTest, StartReturnsAfterInitAndStopRunsCleanupBeforeJoining) {
  EventLog log;
  {
    TestThread thread("Worker", 5, &log);
    EXPECT_TRUE(thread.StartWithLoop(FrameworkThread::kDefaultLoop));
    log.Add("started");
    EXPECT_TRUE(thread.running());
    EXPECT_TRUE(thread.registered);
    // Starts at -2 because -1 is what an unregistered thread reports, so a task that did not run
    // can be told from one that ran unregistered.
    int seen_id = -2;
    EXPECT_TRUE(RunOn(5, [&] { seen_id = ThreadRegistry::CurrentThreadId(); }));
    EXPECT_EQ(seen_id, 5);
    // Kept past Stop to show that a proxy outlives its loop and then refuses tasks, just as the
    // registry does once Cleanup has freed the id.
    std::shared_ptr<tbase::MessageLoopProxy> proxy = ThreadRegistry::GetMessageLoopProxy(5);
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(proxy->BelongsToCurrentThread());
    thread.Stop();
    log.Add("stopped");
    EXPECT_FALSE(thread.running());
    EXPECT_FALSE(ThreadRegistry::PostTask(5, [] {}));
    EXPECT_FALSE(proxy->PostTask([] {}));
  }
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"Worker init", "started", "Worker cleanup", "stopped"}));
}

TEST_F(FrameworkThreadTest, PostsRunOnTheTargetInPostingOrder) {
  TestThread thread("Worker", 6, nullptr);
  thread.StartWithLoop(FrameworkThread::kDefaultLoop);
  std::vector<int> order;
  for (int i = 0; i < 100; ++i)
    ThreadRegistry::PostTask(6, [&order, i] { order.push_back(i); });
  // An empty task posted last acts as a barrier. When it has run, the hundred before it have too,
  // and `order` can be read here without a lock.
  RunOn(6, [] {});
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(order[i], i);
}

TEST_F(FrameworkThreadTest, EachLoopTypeRunsPostedWork) {
  struct Case {
    int loop_type;
    int expected_type;
  } cases[] = {{FrameworkThread::kDefaultLoop, MessageLoop::kDefaultMessageLoop},
               {FrameworkThread::kUILoop, MessageLoop::kUIMessageLoop},
               {FrameworkThread::kIOLoop, MessageLoop::kIOMessageLoop}};
  for (const Case& test : cases) {
    TestThread thread("Worker", 8, nullptr);
    ASSERT_TRUE(thread.StartWithLoop(test.loop_type));
    int type = -1;
    int64_t delayed_at = 0;
    int64_t posted_at = tbase::TickClockNowMicroseconds();
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The task notes which loop runs it and the clock at that moment. The locals it refers to stay
    // valid because the test waits for the event before it goes on.
    ThreadRegistry::PostDelayedTask(
        8,
        [&] {
          type = MessageLoop::Current()->type();
          delayed_at = tbase::TickClockNowMicroseconds();
          SetEvent(done);
        },
        TimeDelta::FromMilliseconds(40));
    // Whenever the thread starts its wait, the clock keeps moving until the task has run.
    while (WaitForSingleObject(done, 0) != WAIT_OBJECT_0)
      AdvanceTestClock(1);
    CloseHandle(done);
    thread.Stop();
    EXPECT_EQ(type, test.expected_type);
    // The 40 ms delay is 40000 microseconds. Only a lower bound is checked, since the test thread
    // may move the clock on before the task reads it.
    EXPECT_GE(delayed_at - posted_at, 40000);
  }
}

TEST_F(FrameworkThreadTest, RegistrationRules) {
  // The test thread runs no message loop here, so it can neither take an id nor release one.
  EXPECT_FALSE(ThreadRegistry::RegisterThread(3));
  EXPECT_EQ(ThreadRegistry::CurrentThreadId(), -1);
  EXPECT_FALSE(ThreadRegistry::UnregisterThread());
  TestThread holder("Holder", 3, nullptr);
  // The id -1 is refused in Init, but the loop still starts. That leaves a running thread without
  // an id, which can later compete for id 3.
  TestThread other("Other", -1, nullptr);
  holder.StartWithLoop(FrameworkThread::kDefaultLoop);
  other.StartWithLoop(FrameworkThread::kDefaultLoop);
  EXPECT_FALSE(other.registered);
  bool result = true;
  RunOnThread(holder, [&] { result = ThreadRegistry::RegisterThread(-1); });
  EXPECT_FALSE(result);
  // Refused because the holder has id 3. Registering is exclusive between threads but may be
  // repeated by the thread that owns the id.
  RunOnThread(other, [&] { result = ThreadRegistry::RegisterThread(3); });
  EXPECT_FALSE(result);
  // The holder registers again: the id is freed only by the second unregistration.
  RunOnThread(holder, [&] { result = ThreadRegistry::RegisterThread(3); });
  EXPECT_TRUE(result);
  RunOnThread(holder, [&] { ThreadRegistry::UnregisterThread(); });
  EXPECT_TRUE(RunOn(3, [] {}));
  RunOnThread(holder, [&] { result = ThreadRegistry::UnregisterThread(); });
  EXPECT_TRUE(result);
  EXPECT_FALSE(ThreadRegistry::PostTask(3, [] {}));
  // After two registrations and two unregistrations by the holder the id is free, so the attempt
  // that failed before now succeeds from the other thread.
  RunOnThread(other, [&] { result = ThreadRegistry::RegisterThread(3); });
  EXPECT_TRUE(result);
  int seen_id = -2;
  EXPECT_TRUE(RunOn(3, [&] { seen_id = ThreadRegistry::CurrentThreadId(); }));
  EXPECT_EQ(seen_id, 3);
  EXPECT_FALSE(ThreadRegistry::PostTask(7, [] {}));
}

TEST_F(FrameworkThreadTest, StopOfAThreadNeverStartedDoesNothing) {
  TestThread thread("Idle", 9, nullptr);
  thread.Stop();
  EXPECT_FALSE(thread.running());
}

TEST_F(FrameworkThreadTest, RunOnTheCallingThreadReturnsAfterCleanupAndStopOnlyClearsFlags) {
  EventLog log;
  TestThread thread("Current", 10, &log);
  // Quit is posted, not called, because Init comes before the run. The task is waiting when the
  // loop starts and ends it; without it the call below would not return.
  thread.on_init = [] { MessageLoop::Current()->PostTask([] { MessageLoop::Current()->Quit(); }); };
  thread.RunOnCurrentThreadWithLoop(FrameworkThread::kDefaultLoop);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"Current init", "Current cleanup"}));
  EXPECT_EQ(MessageLoop::Current(), nullptr);
  // The flag outlives the finished run; on this path it stays set until Stop clears it.
  EXPECT_TRUE(thread.running());
  thread.Stop();
  EXPECT_FALSE(thread.running());
}

// A window whose message runs a nested loop on the UI thread, as a modal loop would.
constexpr UINT kMsgNested = WM_USER + 80;
// A window procedure is a plain function and cannot capture the test's log, so the test points
// this at it before the window exists.
EventLog* nested_log = nullptr;

// Queues two tasks and then runs the loop again from inside message dispatch. Both tasks are
// executed by that inner run, and the second one's Quit ends the inner run only, after which
// control returns to the outer pump.
LRESULT NestedRunProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kMsgNested)
    return DefWindowProcW(window, message, wparam, lparam);
  MessageLoop* loop = MessageLoop::Current();
  loop->PostTask([] { nested_log->Add("task in nested run"); });
  loop->PostTask([loop] {
    nested_log->Add("nested run asked to end");
    loop->Quit();
  });
  loop->Run();
  nested_log->Add("nested run returned");
  return 0;
}

TEST_F(FrameworkThreadTest, StopDuringANestedRunWaitsForDepthOne) {
  EventLog log;
  nested_log = &log;
  WNDCLASSEXW window_class{};
  window_class.lpfnWndProc = NestedRunProc;
  window_class.lpszClassName = L"NestedRunWindow";
  RegisterClassExW(&window_class);
  TestThread thread("UI", 11, &log);
  HWND window = nullptr;
  // The window is created in Init because a window's messages go to the thread that created it.
  // The handle is set before StartWithLoop returns, so the task posted below can use it.
  thread.on_init = [&] {
    window = CreateWindowExW(0, L"NestedRunWindow", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             nullptr, nullptr);
  };
  thread.StartWithLoop(FrameworkThread::kUILoop);
  std::promise<void> task_running;
  ThreadRegistry::PostTask(11, [&] {
    task_running.set_value();
    // Waits until the stop's quit closure has been queued: its post wakes the pump's window.
    while (!(GetQueueStatus(QS_POSTMESSAGE) >> 16 & QS_POSTMESSAGE))
      MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_POSTMESSAGE, 0);
    log.Add("stop queued");
    // Posted so that the nested run begins from the pump after this task has returned. A run
    // started inside a task would run no tasks, and the two that end it would never get their
    // turn.
    PostMessageW(window, kMsgNested, 0, 0);
  });
  // The stop comes while the task runs, so that its wake-up post is not folded into the one
  // that started the task.
  task_running.get_future().wait_for(std::chrono::seconds(30));
  std::thread stopper([&] { thread.Stop(); });
  stopper.join();
  log.Add("joined");
  // Stop's request was queued before the two nested tasks, yet both run first, and cleanup follows
  // only when the nested run has returned.
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"UI init", "stop queued", "task in nested run",
                                      "nested run asked to end", "nested run returned",
                                      "UI cleanup", "joined"}));
  // Done after the join, because a class cannot be unregistered while a window of it exists.
  UnregisterClassW(L"NestedRunWindow", nullptr);
}

// Supplies weak callbacks, which do nothing once the Owner they came from has been destroyed.
class Owner : public tbase::SupportWeakCallback {};

TEST_F(FrameworkThreadTest, RepeatedTasksRunTheirCountOneDelayApart) {
  EventLog log;
  TestThread thread("Repeat", 12, nullptr);
  Owner owner;
  std::vector<int64_t> runs;
  int driver_steps = 0;
  // Refers to itself by reference in order to post itself again, so it must outlive the run. Sixty
  // steps of 10 ms cover 600 ms: three runs fall near 100, 200 and 300 ms, and a wrong fourth near
  // 400 ms would still be seen.
  std::function<void()> drive = [&] {
    // Moves the clock 10 ms per step from the thread itself, so every due task runs in order.
    AdvanceTestClock(10);
    if (++driver_steps < 60)
      MessageLoop::Current()->PostTask(drive);
    else
      MessageLoop::Current()->Quit();
  };
  thread.on_init = [&] {
    ThreadRegistry::PostRepeatedTask(
        12, owner.ToWeakCallback([&] { runs.push_back(tbase::TickClockNowMicroseconds()); }),
        TimeDelta::FromMilliseconds(100), 3);
    ThreadRegistry::PostTask(12, drive);
  };
  int64_t start = tbase::TickClockNowMicroseconds();
  thread.RunOnCurrentThreadWithLoop(FrameworkThread::kDefaultLoop);
  ASSERT_EQ(runs.size(), 3u);
  // The first run also waits one full delay; it does not happen at the time of posting.
  EXPECT_GE(runs[0] - start, 100000);
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_GE(runs[i] - runs[i - 1], 100000);
    // Allows three clock steps of 10 ms beyond the 100 ms delay, since time moves in jumps and the
    // next run is only picked up between steps.
    EXPECT_LE(runs[i] - runs[i - 1], 130000);
  }
}

TEST_F(FrameworkThreadTest, AnEndlessRepeatedTaskStopsForGoodWithItsOwner) {
  TestThread thread("Repeat", 13, nullptr);
  // Held by pointer so that the driver can destroy it in the middle of the run.
  auto owner = std::make_unique<Owner>();
  int runs = 0;
  int runs_when_owner_died = -1;
  int driver_steps = 0;
  std::function<void()> drive = [&] {
    AdvanceTestClock(10);
    // The owner dies between two runs, while the next link of the chain is queued.
    if (runs == 2 && owner) {
      owner.reset();
      runs_when_owner_died = runs;
    }
    // A hundred steps make 1000 ms. The second run comes near 100 ms, so many further 50 ms
    // periods pass in which a surviving chain would raise the count.
    if (++driver_steps < 100)
      MessageLoop::Current()->PostTask(drive);
    else
      MessageLoop::Current()->Quit();
  };
  thread.on_init = [&] {
    ThreadRegistry::PostRepeatedTask(13, owner->ToWeakCallback([&] { ++runs; }),
                                     TimeDelta::FromMilliseconds(50), -1);
    ThreadRegistry::PostTask(13, drive);
  };
  thread.RunOnCurrentThreadWithLoop(FrameworkThread::kDefaultLoop);
  EXPECT_EQ(runs_when_owner_died, 2);
  EXPECT_EQ(runs, 2);
}

TEST_F(FrameworkThreadTest, RepeatedTasksWithNoCountOrNoThreadDoNothing) {
  Owner owner;
  int runs = 0;
  TestThread thread("Repeat", 14, nullptr);
  thread.on_init = [&] {
    // Zero and -2 schedule nothing, whereas -1 in the test above means without end.
    for (int times : {0, -2})
      ThreadRegistry::PostRepeatedTask(14, owner.ToWeakCallback([&] { ++runs; }),
                                       TimeDelta::FromMilliseconds(1), times);
    // No thread is registered under 15, so this valid count has nowhere to run.
    ThreadRegistry::PostRepeatedTask(15, owner.ToWeakCallback([&] { ++runs; }),
                                     TimeDelta::FromMilliseconds(1), 1);
    MessageLoop::Current()->PostDelayedTask([] { MessageLoop::Current()->Quit(); },
                                            TimeDelta::FromMilliseconds(20));
    // Jumps past both the 1 ms delays and the 20 ms quit. Wrongly queued repeats would have the
    // earlier run times and so run before the quit, where `runs` would count them.
    MessageLoop::Current()->PostTask([] { AdvanceTestClock(50); });
  };
  thread.RunOnCurrentThreadWithLoop(FrameworkThread::kDefaultLoop);
  EXPECT_EQ(runs, 0);
}

TEST_F(FrameworkThreadTest, TheLastProxyCopyReleasedElsewhereIsDeletedOnTheLoopsThread) {
  MessageLoop loop;
  auto* proxy = new tbase::MessageLoopProxy(&loop);
  // Serves as a probe for the proxy's lifetime: it yields true while the proxy exists and a
  // default false afterwards.
  auto alive = proxy->ToWeakCallback([] { return true; });
  // The deleter passes the last release to OnDestruct, which leaves the deletion to the loop's
  // thread. That is why the probe still answers true after the other thread has been joined.
  std::shared_ptr<tbase::MessageLoopProxy> last(
      proxy, [](tbase::MessageLoopProxy* released) { released->OnDestruct(); });
  std::thread other([&] { last.reset(); });
  other.join();
  EXPECT_TRUE(alive());
  // The deletion was queued before this quit, so the run below carries it out before it ends.
  loop.PostTask([&] { loop.Quit(); });
  loop.Run();
  EXPECT_FALSE(alive());
}

}  // namespace
