/*
 * Tests how MessageLoop orders, delays, refuses and discards tasks, and how nested runs treat
 * them. Each loop runs on the test thread, and time comes from a test clock that tasks or the test
 * body move forward by hand. Closures share a mark that records their destruction, which tells a
 * task that ran from one dropped unrun. The nested cases use UIMessageLoop, because there a window
 * message or a dispatcher starts or ends the inner run.
 */
#include "base/message_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/message_loop_proxy.h"
#include "base/tick_clock.h"
#include "base/ui_message_loop.h"
#include "platform/win32/clock.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_api.h"

namespace {

using tbase::MessageLoop;
using tbase::TimeDelta;

class MessageLoopTest : public testing::Test {
 protected:
  void SetUp() override { InstallTestClock(5000000); }
  void TearDown() override { RemoveTestClock(); }
};

// Records its destruction; the closure that holds it may or may not have run.
struct DestructionMark {
  explicit DestructionMark(bool* destroyed) : destroyed(destroyed) {}
  ~DestructionMark() { *destroyed = true; }
  bool* destroyed;
};

TEST_F(MessageLoopTest, DelayedTasksRunByRunTimeThenByPostingOrder) {
  MessageLoop loop;
  std::vector<std::string> order;
  loop.PostDelayedTask(
      [&] {
        order.push_back("20");
        loop.Quit();
      },
      TimeDelta::FromMilliseconds(20));
  loop.PostDelayedTask([&] { order.push_back("10a"); }, TimeDelta::FromMilliseconds(10));
  loop.PostDelayedTask([&] { order.push_back("10b"); }, TimeDelta::FromMilliseconds(10));
  loop.PostDelayedTask([&] { order.push_back("-5"); }, TimeDelta::FromMilliseconds(-5));
  // Moves the clock 30 ms, which makes the four delayed tasks due at once. They then run by due
  // time (-5, 10, 10, 20 ms), with posting order deciding between the two at 10, so the task
  // posted first comes last and can end the run.
  loop.PostTask([&] {
    order.push_back("now");
    AdvanceTestClock(30);
  });
  loop.Run();
  EXPECT_EQ(order, (std::vector<std::string>{"now", "-5", "10a", "10b", "20"}));
}

TEST_F(MessageLoopTest, AQuitRequestRunsReadyWorkFirstAndDropsLaterWork) {
  auto loop = std::make_unique<MessageLoop>();
  int ran = 0;
  bool later_ran = false;
  bool later_destroyed = false;
  auto mark = std::make_shared<DestructionMark>(&later_destroyed);
  // The quit is requested before the ten tasks get their turn, yet they still run because they are
  // ready. The task due in one second is not, and stays queued.
  loop->PostTask([&] { loop->Quit(); });
  for (int i = 0; i < 10; ++i)
    loop->PostTask([&] { ++ran; });
  loop->PostDelayedTask([&later_ran, mark] { later_ran = true; }, TimeDelta::FromSeconds(1));
  // Leaves the closure as the mark's sole owner, so the flag tells exactly when the loop lets the
  // closure go.
  mark.reset();
  loop->Run();
  EXPECT_EQ(ran, 10);
  EXPECT_FALSE(later_destroyed);
  loop.reset();
  EXPECT_FALSE(later_ran);
  EXPECT_TRUE(later_destroyed);
}

TEST_F(MessageLoopTest, ADueDelayedTaskRunsWithoutWaiting) {
  MessageLoop loop;
  bool ran = false;
  loop.PostDelayedTask(
      [&] {
        ran = true;
        loop.Quit();
      },
      TimeDelta::FromMilliseconds(5));
  AdvanceTestClock(10);
  // With the time already past, the pump must not wait: nothing else moves the clock.
  loop.Run();
  EXPECT_TRUE(ran);
}

TEST_F(MessageLoopTest, ATaskWaitsForTheClockToReachItsRunTime) {
  MessageLoop loop;
  int64_t ran_at = 0;
  int64_t start = tbase::TickClockNowMicroseconds();
  loop.PostDelayedTask(
      [&] {
        ran_at = tbase::TickClockNowMicroseconds();
        loop.Quit();
      },
      TimeDelta::FromMilliseconds(50));
  // Moves the clock 10 ms at a time from a task that re-posts itself.
  std::function<void()> step = [&] {
    AdvanceTestClock(10);
    if (ran_at == 0)
      loop.PostTask(step);
  };
  loop.PostTask(step);
  loop.Run();
  EXPECT_GE(ran_at - start, 50000);
  EXPECT_LT(ran_at - start, 70000);
}

TEST_F(MessageLoopTest, PostingThroughTheProxyAfterTheLoopIsGoneFails) {
  auto loop = std::make_unique<MessageLoop>();
  std::shared_ptr<tbase::MessageLoopProxy> proxy = loop->message_loop_proxy();
  EXPECT_TRUE(proxy->BelongsToCurrentThread());
  loop.reset();
  // The thread is the same as before, but without its loop the proxy belongs to no thread.
  EXPECT_FALSE(proxy->BelongsToCurrentThread());
  bool ran = false;
  bool destroyed = false;
  auto mark = std::make_shared<DestructionMark>(&destroyed);
  EXPECT_FALSE(proxy->PostTask([&ran, mark] { ran = true; }));
  EXPECT_FALSE(proxy->PostDelayedTask([&ran, mark] { ran = true; }, TimeDelta::FromSeconds(1)));
  // With the test's own reference gone, the flag is set only if neither refused post kept its
  // closure.
  mark.reset();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(destroyed);
}

// A closure whose destruction posts another like it, delayed, through the proxy.
struct Reposter {
  Reposter(std::shared_ptr<tbase::MessageLoopProxy> proxy, int* destroyed, int* refused, bool* ran)
      : proxy(std::move(proxy)), destroyed(destroyed), refused(refused), ran(ran) {}
  // Accepted posts carry the chain on: the loop's copy of the closure owns the next Reposter,
  // whose destruction posts again. A refused post ends it, because `refused` is raised before the
  // local closures die, so the Reposter they hold is counted and returns without posting.
  ~Reposter() {
    ++*destroyed;
    if (*refused > 0)
      return;
    // Copied to a local because the closure can outlive this object and so must not capture
    // `this`.
    bool* ran_flag = ran;
    std::function<void()> closure = [next =
                                         std::make_shared<Reposter>(proxy, destroyed, refused, ran),
                                     ran_flag] { *ran_flag = true; };
    // Kept until the result is known, so that a refused closure does not post again.
    std::function<void()> keep = closure;
    if (!proxy->PostDelayedTask(closure, TimeDelta()))
      ++*refused;
  }
  std::shared_ptr<tbase::MessageLoopProxy> proxy;
  int* destroyed;
  int* refused;
  bool* ran;
};

TEST_F(MessageLoopTest, TasksPostedWhileTheLoopIsDestroyedAreDestroyedUnrun) {
  // Declared outside the block, since the destructors write to these while the loop is being torn
  // down.
  int destroyed = 0;
  int refused = 0;
  bool ran = false;
  {
    MessageLoop loop;
    auto first = std::make_shared<Reposter>(loop.message_loop_proxy(), &destroyed, &refused, &ran);
    loop.PostDelayedTask([first] {}, TimeDelta::FromSeconds(10));
    // The loop's queue now holds the only reference. Destroying the loop therefore destroys the
    // first Reposter and starts the chain, although the loop never ran.
    first.reset();
  }
  EXPECT_FALSE(ran);
  // The passes end; the last post finds the loop detached.
  EXPECT_GE(destroyed, 2);
  EXPECT_LE(destroyed, 202);
  EXPECT_EQ(refused, 1);
}

// Ends a run at the first message, noting it.
struct EndAtFirstMessage : tbase::WinMessagePump::Dispatcher {
  explicit EndAtFirstMessage(std::vector<std::string>* order) : order(order) {}
  bool Dispatch(const MSG&) override {
    order->push_back("message");
    return false;
  }
  std::vector<std::string>* order;
};

// The inner task is queued before the nested run starts but has to wait until the outer task
// returns. The thread message gives the nested run something to dispatch, and the dispatcher ends
// that run by returning false, so no Quit is needed for it.
TEST_F(MessageLoopTest, ANestedRunInsideATaskRunsNoTasks) {
  tbase::UIMessageLoop loop;
  std::vector<std::string> order;
  loop.PostTask([&] {
    loop.PostTask([&] {
      order.push_back("posted inside");
      loop.Quit();
    });
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 70, 0, 0);
    EndAtFirstMessage dispatcher(&order);
    loop.Run(&dispatcher);
    order.push_back("nested run returned");
  });
  loop.Run();
  EXPECT_EQ(order, (std::vector<std::string>{"message", "nested run returned", "posted inside"}));
}

TEST_F(MessageLoopTest, TheTickClockCarriesAcrossTheTickWrap) {
  // Replaces the fixture's clock with one 16 ticks short of the 32-bit limit. Adding 0x20 takes
  // the tick count past zero to 0x10, and the result must still grow by 32 ms, or 32000
  // microseconds.
  InstallTestClock(0xFFFFFFF0);
  int64_t before = tbase::TickClockNowMicroseconds();
  AdvanceTestClock(0x20);
  EXPECT_EQ(tbase::TickClockNowMicroseconds() - before, 0x20 * 1000);
}

// Nested runs come from window messages (a modal loop), not from inside tasks.
constexpr UINT kMsgRunNested = WM_USER + 50;
// Set by the test, because a window procedure cannot capture its loop and list.
MessageLoop* nested_loop = nullptr;
std::vector<std::string>* nested_order = nullptr;

LRESULT NestingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kMsgRunNested)
    return DefWindowProcW(window, message, wparam, lparam);
  // Posted first, but the nested run at depth 2 puts it off and runs the nestable task, whose Quit
  // ends that run. Back at depth 1 this task runs, and its Quit ends the outer run.
  nested_loop->PostNonNestableTask([] {
    nested_order->push_back("non-nestable at depth " +
                            std::to_string(nested_loop->run_state()->run_depth));
    nested_loop->Quit();
  });
  nested_loop->PostTask([] {
    nested_order->push_back("nestable at depth " +
                            std::to_string(nested_loop->run_state()->run_depth));
    nested_loop->Quit();
  });
  nested_loop->Run();
  nested_order->push_back("nested run returned");
  return 0;
}

TEST_F(MessageLoopTest, NonNestableTasksMetInANestedRunWaitForDepthOne) {
  tbase::UIMessageLoop loop;
  std::vector<std::string> order;
  nested_loop = &loop;
  nested_order = &order;
  WNDCLASSEXW window_class{};
  window_class.lpfnWndProc = NestingProc;
  window_class.lpszClassName = L"NestingWindow";
  RegisterClassExW(&window_class);
  HWND window = CreateWindowExW(0, L"NestingWindow", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
  // Waits in the queue until the run below dispatches it, so the window procedure is entered from
  // the pump at depth 1.
  PostMessageW(window, kMsgRunNested, 0, 0);
  loop.Run();
  EXPECT_EQ(order, (std::vector<std::string>{"nestable at depth 2", "nested run returned",
                                             "non-nestable at depth 1"}));
  DestroyWindow(window);
  UnregisterClassW(L"NestingWindow", nullptr);
}

}  // namespace
