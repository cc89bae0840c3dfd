/*
 * Tests the message pump behind UIMessageLoop: how it wakes up, keeps delayed tasks going under a
 * foreign modal loop, passes on a quit message, applies filter hooks, observers and dispatchers,
 * and shares time between messages and tasks. Each test stores a closure in `handler`, and
 * TestProc forwards messages from WM_USER upwards to it. The fixture creates the loop and a
 * message-only window on the test thread and installs a clock that tests move by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/message_loop_proxy.h"
#include "base/tick_clock.h"
#include "base/ui_message_loop.h"
#include "base/win_ui_message_pump.h"
#include "platform/win32/clock.h"
#include "platform/win32/window_api.h"

namespace {

using tbase::MessageLoop;
using tbase::TimeDelta;
using tbase::UIMessageLoop;

constexpr UINT kMsgModal = WM_USER + 60;
constexpr UINT kMsgNested = WM_USER + 61;
constexpr UINT kMsgFiltered = WM_USER + 62;
constexpr UINT kMsgPlain = WM_USER + 63;

// The window procedure of each test, reached through a static: procedures are plain functions.
std::function<LRESULT(UINT)> handler;

LRESULT TestProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // System messages, such as those sent while the window is created or destroyed, take the default
  // path; so do the others while no handler is set.
  if (message >= WM_USER && handler)
    return handler(message);
  return DefWindowProcW(window, message, wparam, lparam);
}

class UIPumpTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallTestClock(7000000);
    WNDCLASSEXW window_class{};
    window_class.lpfnWndProc = TestProc;
    window_class.lpszClassName = L"PumpTestWindow";
    RegisterClassExW(&window_class);
    loop_ = std::make_unique<UIMessageLoop>();
    window_ = CreateWindowExW(0, L"PumpTestWindow", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              nullptr, nullptr);
  }
  void TearDown() override {
    // Cleared first, because the handler refers to locals of the test body that no longer exist,
    // and destroying the window still sends messages.
    handler = nullptr;
    DestroyWindow(window_);
    loop_.reset();
    UnregisterClassW(L"PumpTestWindow", nullptr);
    RemoveTestClock();
  }

  HWND pump_window() const {
    return static_cast<tbase::WinUIMessagePump*>(loop_->pump())->message_window();
  }

  std::unique_ptr<UIMessageLoop> loop_;
  HWND window_ = nullptr;
};

TEST_F(UIPumpTest, ManyPostsFromAnotherThreadQueueOneWakeUp) {
  int ran = 0;
  int wake_ups = -1;
  std::shared_ptr<tbase::MessageLoopProxy> proxy = loop_->message_loop_proxy();
  loop_->PostTask([&] {
    // The posts come from another thread while this task waits in join. The pump cannot consume a
    // wake-up in between, so the queue shows how many the 1001 posts left behind.
    std::thread poster([&] {
      for (int i = 0; i < 1000; ++i)
        proxy->PostTask([&] { ++ran; });
      proxy->PostTask([&] { loop_->Quit(); });
    });
    poster.join();
    MSG message;
    // Set only here, so the initial -1 would reveal that the counting never took place.
    wake_ups = 0;
    while (
        PeekMessageW(&message, pump_window(), tbase::kMsgHaveWork, tbase::kMsgHaveWork, PM_REMOVE))
      ++wake_ups;
    // Put the one wake-up back so that the pump goes on.
    PostMessageW(message.hwnd, message.message, message.wParam, message.lParam);
  });
  loop_->Run();
  EXPECT_EQ(wake_ups, 1);
  EXPECT_EQ(ran, 1000);
}

TEST_F(UIPumpTest, TheTimerRunsDelayedTasksWhileAModalLoopDispatches) {
  int64_t start = 0;
  int64_t ran_at = 0;
  bool ran_after_three = true;
  auto pump_pending = [] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  };
  handler = [&](UINT message) -> LRESULT {
    if (message != kMsgModal)
      return 0;
    // A modal loop of its own, as menu tracking runs one.
    pump_pending();
    // The task's own 3 ms delay has passed, but it must not have run yet. The further 7 ms bring
    // the total to 10 ms, the shortest interval a Windows timer accepts, and only then does the
    // timer fire and run the task.
    AdvanceTestClock(3);
    pump_pending();
    ran_after_three = ran_at != 0;
    AdvanceTestClock(7);
    MSG next;
    // Checks `ran_at` before each wait, since GetMessageW would block once the task has run and
    // nothing else is queued.
    while (ran_at == 0 && GetMessageW(&next, nullptr, 0, 0)) {
      TranslateMessage(&next);
      DispatchMessageW(&next);
    }
    return 0;
  };
  loop_->PostTask([&] {
    start = tbase::TickClockNowMicroseconds();
    loop_->PostDelayedTask(
        [&] {
          ran_at = tbase::TickClockNowMicroseconds();
          loop_->Quit();
        },
        TimeDelta::FromMilliseconds(3));
    // Posted after the delayed task, so that task is already pending when the modal loop takes
    // over the dispatching.
    PostMessageW(window_, kMsgModal, 0, 0);
  });
  loop_->Run();
  EXPECT_FALSE(ran_after_three);
  EXPECT_GE(ran_at - start, 10000);
}

TEST_F(UIPumpTest, QuitMessageInANestedRunEndsItAndTheEnclosingRun) {
  std::vector<std::string> order;
  handler = [&](UINT message) -> LRESULT {
    if (message != kMsgNested)
      return 0;
    // The quit message is raised inside the nested run. No Quit is called on the loop, so the
    // outer run can end only if the nested one leaves the message for it.
    loop_->PostTask([] { PostQuitMessage(7); });
    loop_->Run();
    order.push_back("nested ended");
    return 0;
  };
  PostMessageW(window_, kMsgNested, 0, 0);
  loop_->Run();
  order.push_back("outer ended");
  EXPECT_EQ(order, (std::vector<std::string>{"nested ended", "outer ended"}));
  MSG message;
  // The message is still queued after both runs, with its exit code 7. Removing it also keeps it
  // from ending the loop of a later test on this thread.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

struct RecordingObserver : tbase::WinUIMessagePump::UIObserver {
  void PreProcessMessage(const MSG& message) override { seen.push_back(message.message); }
  void PostProcessMessage(const MSG&) override {}
  std::vector<UINT> seen;
};

LRESULT SwallowFiltered(int code, WPARAM, LPARAM lparam) {
  // The hook receives a pointer to the message in `lparam`, and a nonzero result marks that
  // message as handled.
  return code == 0x5001 && reinterpret_cast<MSG*>(lparam)->message == kMsgFiltered;
}

TEST_F(UIPumpTest, AMessageTheFilterHookHandlesGoesNoFurther) {
  std::vector<UINT> dispatched;
  handler = [&](UINT message) -> LRESULT {
    dispatched.push_back(message);
    if (message == kMsgPlain)
      loop_->Quit();
    return 0;
  };
  RecordingObserver observer;
  auto* pump = static_cast<tbase::WinUIMessagePump*>(loop_->pump());
  pump->AddObserver(&observer);
  HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, SwallowFiltered, nullptr, 0);
  // The filtered message goes first. The plain one behind it ends the run, by which time the first
  // has been dealt with.
  PostMessageW(window_, kMsgFiltered, 0, 0);
  PostMessageW(window_, kMsgPlain, 0, 0);
  loop_->Run();
  UnhookWindowsHookEx(hook);
  // The observer lives on the stack, so it is taken off the pump before it goes out of scope.
  pump->RemoveObserver(&observer);
  EXPECT_EQ(dispatched, std::vector<UINT>{kMsgPlain});
  EXPECT_EQ(observer.seen, std::vector<UINT>{kMsgPlain});
}

struct StopAtPlain : tbase::WinMessagePump::Dispatcher {
  bool Dispatch(const MSG& message) override {
    seen.push_back(message.message);
    return message.message != kMsgPlain;
  }
  std::vector<UINT> seen;
};

TEST_F(UIPumpTest, ADispatcherTakesEachMessageAndEndsTheRunWithFalse) {
  bool window_saw_any = false;
  handler = [&](UINT) -> LRESULT {
    window_saw_any = true;
    return 0;
  };
  StopAtPlain dispatcher;
  PostMessageW(window_, kMsgNested, 0, 0);
  PostMessageW(window_, kMsgPlain, 0, 0);
  // Nothing calls Quit here. The first message returns true and the run goes on; the second
  // returns false and ends it. The window sees neither, because the dispatcher takes the place of
  // normal dispatch.
  loop_->Run(&dispatcher);
  EXPECT_EQ(dispatcher.seen, (std::vector<UINT>{kMsgNested, kMsgPlain}));
  EXPECT_FALSE(window_saw_any);
}

TEST_F(UIPumpTest, MessagesAndTasksTakeTurns) {
  std::vector<std::string> order;
  handler = [&](UINT message) -> LRESULT {
    order.push_back("message " + std::to_string(message - kMsgPlain));
    return 0;
  };
  loop_->PostTask([&] {
    for (int i = 0; i < 3; ++i) {
      // The numbers kMsgPlain to kMsgPlain + 2 let the handler recover the index by subtraction,
      // giving "message 0" to "message 2".
      PostMessageW(window_, kMsgPlain + i, 0, 0);
      loop_->PostTask([&order, i] { order.push_back("task " + std::to_string(i)); });
    }
    // Queued behind the three tasks, so that they come before the quit.
    loop_->PostTask([&] { loop_->Quit(); });
  });
  loop_->Run();
  // Neither kind waits for the other to run dry.
  ASSERT_EQ(order.size(), 6u);
  // The first four letters are "mess" or "task", so unequal neighbours mean that the kinds
  // alternate. Which of them starts is left open.
  EXPECT_NE(order[0].substr(0, 4), order[1].substr(0, 4));
  EXPECT_NE(order[1].substr(0, 4), order[2].substr(0, 4));
}

}  // namespace
