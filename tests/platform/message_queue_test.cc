/*
 * Tests the thread message queue: posting, sending between threads, timers, waits, hooks and input
 * descriptors. Windows from MakeWindow run RecordingProc, which logs private messages to the list
 * its own thread has set and answers two of them with computed values. The fixture installs a test
 * clock, so timers fall due when a test advances it. Tests with a second thread use events,
 * atomics or futures to know that a window or timer exists before they go on, and join the thread
 * before reading what it wrote.
 */
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_api.h"

namespace {

// Answered with twice its wparam.
constexpr UINT kMsgRecord = WM_USER + 10;
// Makes the receiver send kMsgRecord with wparam + 1 to peer_window and add 1 to the answer: 4
// becomes 5, then 10, then 11.
constexpr UINT kMsgSendBack = WM_USER + 11;

// What the test windows received, on whichever thread owns them.
thread_local std::vector<UINT>* received = nullptr;
// Atomic because the test thread sets it and the procedure reads it on another thread.
std::atomic<HWND> peer_window{nullptr};

// Only messages from WM_USER up are logged, so those of creation and destruction stay out of the
// expected lists.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_USER && received)
    received->push_back(message);
  if (message == kMsgRecord)
    return static_cast<LRESULT>(wparam) * 2;
  if (message == kMsgSendBack)
    return SendMessageW(peer_window.load(), kMsgRecord, wparam + 1, 0) + 1;
  return DefWindowProcW(window, message, wparam, lparam);
}

class MessageQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallTestClock(100000);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = RecordingProc;
    window_class.lpszClassName = L"TestWindow";
    // TearDown does not unregister the class, so a later test in the same process finds it already
    // there; the result is not looked at.
    RegisterClassExW(&window_class);
  }
  void TearDown() override { RemoveTestClock(); }

  // The HWND_MESSAGE parent makes a message-only window, which is never shown and takes no part in
  // painting or mouse input.
  static HWND MakeWindow() {
    return CreateWindowExW(0, L"TestWindow", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
  }
};

TEST_F(MessageQueueTest, MessageOnlyWindowHandlesLieAboveFourGigabytes) {
  HWND first = MakeWindow();
  ASSERT_NE(first, nullptr);
  // A handle above 2 to the power of 32 does not survive being cut to 32 bits, so code that stores
  // one in a narrower type fails visibly.
  EXPECT_GT(reinterpret_cast<uint64_t>(first), uint64_t{1} << 32);
  EXPECT_TRUE(DestroyWindow(first));
  EXPECT_FALSE(IsWindow(first));
  // The slot is reused with a new generation: the old handle stays dead.
  HWND second = MakeWindow();
  EXPECT_NE(second, first);
  EXPECT_TRUE(IsWindow(second));
  // The new window must not receive what is posted to the old handle, even though it took over the
  // slot.
  EXPECT_FALSE(PostMessageW(first, kMsgRecord, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(second);
}

TEST_F(MessageQueueTest, ClassesOnlyCreateWhatIsRegistered) {
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            nullptr, nullptr),
            nullptr);
  WNDCLASSEXW window_class{};
  window_class.lpfnWndProc = RecordingProc;
  window_class.lpszClassName = L"TestWindow";
  EXPECT_EQ(RegisterClassExW(&window_class), 0);
  HWND window = MakeWindow();
  // A class with a living window cannot be unregistered.
  EXPECT_FALSE(UnregisterClassW(L"TestWindow", nullptr));
  DestroyWindow(window);
}

// Three messages are queued, two for the window and one for the thread. The range filter takes the
// second, the window filter the third, and the first comes out last although it is the oldest.
TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndFiltersSelect) {
  std::vector<UINT> log;
  received = &log;
  HWND window = MakeWindow();
  PostMessageW(window, WM_USER + 1, 0, 0);
  PostMessageW(window, WM_USER + 2, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 2u);
  // A window of -1 selects only messages posted to the thread itself, so the older one waiting for
  // the window is passed over.
  ASSERT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 3u);
  EXPECT_EQ(message.hwnd, nullptr);
  // PM_NOREMOVE leaves the message queued, so the next call finds the same one.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 1u);
  // Posted messages reach the procedure only through dispatch, so the log holds just this one.
  DispatchMessageW(&message);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(log, std::vector<UINT>{WM_USER + 1});
  DestroyWindow(window);
  // The pointer refers to a local list and must not outlast it.
  received = nullptr;
}

TEST_F(MessageQueueTest, MessagesQueuedForADestroyedWindowAreDropped) {
  HWND window = MakeWindow();
  HWND other = MakeWindow();
  PostMessageW(window, kMsgRecord, 0, 0);
  PostMessageW(other, kMsgRecord, 1, 0);
  // The message for this window was posted first, so it would come out first if destruction did
  // not drop it.
  DestroyWindow(window);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, other);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(other);
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWithItsExitCode) {
  // The quit request waits behind posted messages, even one posted after it, and makes GetMessageW
  // return FALSE.
  PostQuitMessage(3);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  MSG message;
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  // The quit is delivered once and then gone.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, SendToAnotherThreadWaitsForItsAnswerAndServesSendsMeanwhile) {
  HWND own = MakeWindow();
  peer_window = own;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Manual reset matters: the wait for messages may end on this event, and the loop condition must
  // still find it set afterwards. An auto-reset event would be used up by the first of the two.
  HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> remote{nullptr};
  std::vector<UINT> remote_log;
  std::thread owner([&] {
    received = &remote_log;
    // A window belongs to the thread that creates it, so it is made here, and the event is set
    // only once the handle is stored.
    remote = MakeWindow();
    SetEvent(ready);
    MSG message;
    while (WaitForSingleObject(finish, 0) != WAIT_OBJECT_0) {
      // MWMO_INPUTAVAILABLE also ends the wait for input that an earlier look has seen but left in
      // the queue.
      MsgWaitForMultipleObjectsEx(1, &finish, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      // Sent messages run the procedure inside PeekMessageW and are not returned by it, so this
      // loop serves the sends as well.
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    }
  });
  WaitForSingleObject(ready, INFINITE);
  EXPECT_EQ(SendMessageW(remote, kMsgRecord, 21, 0), 42);
  // The remote handler sends back to this thread's window while this thread waits for it.
  EXPECT_EQ(SendMessageW(remote, kMsgSendBack, 4, 0), 11);
  SetEvent(finish);
  // The log has no lock; joining makes it readable here. The message sent back to the test thread
  // is missing from it, as that thread has no list set.
  owner.join();
  EXPECT_EQ(remote_log, (std::vector<UINT>{kMsgRecord, kMsgSendBack}));
  // The owner has ended: its window is gone and a send to it does not wait.
  EXPECT_FALSE(IsWindow(remote));
  EXPECT_EQ(SendMessageW(remote, kMsgRecord, 1, 0), 0);
  EXPECT_FALSE(PostMessageW(remote, kMsgRecord, 1, 0));
  DestroyWindow(own);
  CloseHandle(ready);
  CloseHandle(finish);
}

// The timer is due at 50: nothing at 49, one message a millisecond later.
TEST_F(MessageQueueTest, TimersFireByTheClockAndOncePerLook) {
  HWND window = MakeWindow();
  ASSERT_EQ(SetTimer(window, 7, 50, nullptr), 7u);
  MSG message;
  AdvanceTestClock(49);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  AdvanceTestClock(1);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_TIMER);
  EXPECT_EQ(message.wParam, 7u);
  // Three periods late still makes one message.
  AdvanceTestClock(150);
  EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(KillTimer(window, 7));
  // Twenty periods pass without a message, as the timer is gone.
  AdvanceTestClock(1000);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(window, 7));
  DestroyWindow(window);
}

// A period of 1 is treated as 10, so nothing comes at 9 and the message comes at 10.
TEST_F(MessageQueueTest, ShortTimersAreRaisedToTenMilliseconds) {
  HWND window = MakeWindow();
  SetTimer(window, 1, 1, nullptr);
  MSG message;
  AdvanceTestClock(9);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  AdvanceTestClock(1);
  EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(window);
}

TEST_F(MessageQueueTest, ABlockedGetMessageWakesWhenTheTestClockReachesATimer) {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UINT got = 0;
  std::thread waiter([&] {
    HWND window = MakeWindow();
    SetTimer(window, 1, 500, nullptr);
    // Signalled after the timer is set, so the whole 500 milliseconds count towards it. The test
    // holds whether the clock moves before or during the wait.
    SetEvent(ready);
    MSG message;
    GetMessageW(&message, nullptr, 0, 0);
    got = message.message;
    DestroyWindow(window);
  });
  WaitForSingleObject(ready, INFINITE);
  AdvanceTestClock(500);
  waiter.join();
  EXPECT_EQ(got, WM_TIMER);
  CloseHandle(ready);
}

// The clock moves in small steps from the moment GetMessage starts, so that the step that makes
// the timer due lands anywhere in a pass of the wait, also between its looks at the timers.
TEST_F(MessageQueueTest, ATimerFallingDueAtAnyMomentOfAWaitWakesIt) {
  constexpr int kTrials = 2000;
  constexpr UINT kSteps = 200;
  int woken = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::promise<UINT> got;
    std::future<UINT> result = got.get_future();
    std::atomic<bool> started{false};
    DWORD waiter_id = 0;
    std::thread waiter([&] {
      HWND window = MakeWindow();
      SetTimer(window, 1, kSteps, nullptr);
      // A plain variable: it is written before started becomes true and read after that is seen,
      // which orders the two threads.
      waiter_id = GetCurrentThreadId();
      started = true;
      started.notify_one();
      MSG message;
      GetMessageW(&message, nullptr, 0, 0);
      DestroyWindow(window);
      got.set_value(message.message);
    });
    // Looked for a while before blocking: a woken thread would start stepping too late.
    for (int look = 0; look < 100000 && !started; ++look)
      std::this_thread::yield();
    // Returns at once if the flag is already set, and otherwise blocks until the waiter announces
    // itself.
    started.wait(false);
    // The timer was set before the first step, so the last of the 200 steps is the one that makes
    // it due.
    for (UINT step = 0; step < kSteps; ++step)
      AdvanceTestClock(1);
    // A wait that missed the timer never ends by itself: a real-time bound, then a message.
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
      PostThreadMessageW(waiter_id, WM_USER, 0, 0);
    waiter.join();
    // A waiter freed by the rescue message returns WM_USER and adds nothing, so one missed timer
    // makes the final count fall short.
    woken += result.get() == WM_TIMER;
  }
  EXPECT_EQ(woken, kTrials);
}

TEST_F(MessageQueueTest, MsgWaitReportsHandlesInputAndTimeOut) {
  // An auto-reset event: the first wait uses up the signal and the second times out.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetEvent(event);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, 0), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, 0), WAIT_TIMEOUT);

  DWORD self = GetCurrentThreadId();
  std::thread poster([self] { PostThreadMessageW(self, WM_USER, 0, 0); });
  // Input is reported as the index after the last handle, here 1; with no handles, as further
  // down, it is WAIT_OBJECT_0 itself.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_ALLINPUT, 0), WAIT_OBJECT_0 + 1);
  poster.join();
  // Seen by a look at the queue: only MWMO_INPUTAVAILABLE still reports it.
  MSG message;
  // The filter matches nothing, but the look makes the posted message count as old, so a plain
  // wait no longer ends for it.
  PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0), WAIT_TIMEOUT);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE),
            WAIT_OBJECT_0);
  PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);

  // The clock is moved until the wait is over, wherever the wait began.
  std::promise<void> done;
  // A millisecond each time the test thread has had a moment to look at it, until it is done.
  std::thread advancer([finished = done.get_future()] {
    for (int step = 0; step < 100000 &&
                       finished.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready;
         ++step)
      AdvanceTestClock(1);
  });
  DWORD before = timeGetTime();
  // The 30 milliseconds are measured on the test clock, which only the other thread moves.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 30, QS_ALLINPUT, 0), WAIT_TIMEOUT);
  EXPECT_GE(timeGetTime() - before, 30u);
  // Ends the advancer before the join, which would otherwise last until its step limit.
  done.set_value();
  advancer.join();
  CloseHandle(event);
}

TEST_F(MessageQueueTest, QueueStatusReportsWhatIsQueuedAndWhatIsNew) {
  HWND window = MakeWindow();
  // Clears the record of what is new, so that the next call reports only the two messages posted
  // below.
  GetQueueStatus(QS_ALLINPUT);
  PostMessageW(window, WM_USER, 0, 0);
  PostMessageW(window, WM_MOUSEMOVE, 0, 0);
  // The high word tells what is queued and the low word what has arrived since the last call.
  // Asking again therefore empties the low word and leaves the high one.
  DWORD status = GetQueueStatus(QS_ALLINPUT);
  EXPECT_EQ(status >> 16, QS_POSTMESSAGE | QS_MOUSEMOVE);
  EXPECT_EQ(status & 0xFFFF, QS_POSTMESSAGE | QS_MOUSEMOVE);
  status = GetQueueStatus(QS_ALLINPUT);
  EXPECT_EQ(status & 0xFFFF, 0u);
  EXPECT_EQ(status >> 16, QS_POSTMESSAGE | QS_MOUSEMOVE);
  EXPECT_EQ(GetQueueStatus(QS_ALLPOSTMESSAGE) >> 16, QS_ALLPOSTMESSAGE);
  MSG message;
  // Removes everything, after which both words must be zero.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
  DestroyWindow(window);
}

// Claims a message only when both the code and the message match; lparam carries the MSG that was
// given to CallMsgFilterW.
LRESULT FilterHook(int code, WPARAM, LPARAM lparam) {
  auto* message = reinterpret_cast<MSG*>(lparam);
  return code == 0x5001 && message->message == WM_USER + 5;
}

// Without a hook nothing is handled. With it, changing either the code or the message makes the
// answer false, and removing it restores the first result.
TEST_F(MessageQueueTest, MessageFilterHookDecidesWhatItHandles) {
  MSG message{nullptr, WM_USER + 5, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(CallMsgFilterW(&message, 0x5001));
  HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, FilterHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  EXPECT_TRUE(CallMsgFilterW(&message, 0x5001));
  EXPECT_FALSE(CallMsgFilterW(&message, MSGF_MENU));
  message.message = WM_USER + 6;
  EXPECT_FALSE(CallMsgFilterW(&message, 0x5001));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  message.message = WM_USER + 5;
  EXPECT_FALSE(CallMsgFilterW(&message, 0x5001));
}

// Shared between the test and PumpInput through the context pointer; pumped counts successful
// reads.
struct InputSource {
  int descriptor;
  int pumped = 0;
};

void PumpInput(void* context) {
  auto* source = static_cast<InputSource*>(context);
  uint64_t value = 0;
  // Reading an eventfd returns its counter and sets it back to zero. When it is empty the
  // non-blocking read fails, and neither the count nor the queue changes.
  if (read(source->descriptor, &value, sizeof(value)) == sizeof(value)) {
    ++source->pumped;
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 20, value, 0);
  }
}

// The value 9 goes from the writer thread through the eventfd and PumpInput into wParam, and a
// single pump must be enough for it.
TEST_F(MessageQueueTest, AnInputDescriptorWakesWaitsAndIsPumpedIntoMessages) {
  InputSource source{eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
  AddQueueInputDescriptor(source.descriptor, PumpInput, &source);
  std::thread writer([&] {
    uint64_t value = 9;
    [[maybe_unused]] ssize_t written = write(source.descriptor, &value, sizeof(value));
  });
  MSG message;
  ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
  writer.join();
  EXPECT_EQ(message.message, WM_USER + 20u);
  EXPECT_EQ(message.wParam, 9u);
  EXPECT_EQ(source.pumped, 1);
  // Taken off the queue before it is closed, so that the queue does not watch a closed descriptor
  // or another file that reuses its number.
  RemoveQueueInputDescriptor(source.descriptor);
  close(source.descriptor);
}

}  // namespace
