/*
 * Exercises the event, wait, thread, critical section and completion port calls with real threads.
 * The fixture puts a test clock in place before each test and takes it away afterwards, so a timed
 * wait ends when a test moves that clock from another thread. Waits with a timeout of 0 only poll,
 * which lets most checks read an object's state without blocking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/win32/clock.h"
#include "platform/win32/completion_port.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/sync_api.h"

namespace {

class SyncApiTest : public testing::Test {
 protected:
  // The clock starts 0x100 ms before 2^32, so a wait of 0x200 ms has to cross the wrap: 0xFFFFFF00
  // + 0x200 is 0x100 in 32 bits.
  void SetUp() override { InstallTestClock(0xFFFFFF00); }
  void TearDown() override { RemoveTestClock(); }
};

TEST_F(SyncApiTest, AutoResetEventsWakeOneWaitManualOnesStaySet) {
  struct Case {
    BOOL manual;
    DWORD second_wait;
  } cases[] = {{FALSE, WAIT_TIMEOUT}, {TRUE, WAIT_OBJECT_0}};
  for (const Case& test : cases) {
    HANDLE event = CreateEventW(nullptr, test.manual, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    // Signals are not counted: after two sets an auto-reset event still lets just one wait
    // through.
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), test.second_wait);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
  }
  // A null handle is reported as a failure, not as a timeout.
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST_F(SyncApiTest, TimedWaitsEndByTheTestClockAcrossItsWrap) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::promise<void> done;
  // The clock is moved until the wait is over, wherever the wait began; it crosses 2^32 meanwhile.
  // A millisecond each time the test thread has had a moment to look at it, until it is done.
  std::thread advancer([finished = done.get_future()] {
    for (int step = 0; step < 100000 &&
                       finished.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready;
         ++step)
      AdvanceTestClock(1);
  });
  DWORD before = timeGetTime();
  EXPECT_EQ(WaitForSingleObject(event, 0x200), WAIT_TIMEOUT);
  // Unsigned subtraction stays right over the wrap: 0x100 - 0xFFFFFF00 gives 0x200.
  DWORD elapsed = timeGetTime() - before;
  // This ends the advancer's loop; without it the join would last until all 100000 steps were used
  // up.
  done.set_value();
  advancer.join();
  EXPECT_GE(elapsed, 0x200u);
  EXPECT_LT(timeGetTime(), 0xFFFFFF00u);
  CloseHandle(event);
}

TEST_F(SyncApiTest, ThreadHandlesSignalWhenTheThreadHasEnded) {
  // Static because a lambda that becomes a plain function pointer cannot capture a local.
  static std::atomic<DWORD> seen_id{0};
  UINT id = 0;
  uintptr_t handle = BeginThreadEx(
      nullptr, 0,
      [](void*) -> UINT {
        seen_id = GetCurrentThreadId();
        return 0;
      },
      nullptr, 0, &id);
  ASSERT_GE(handle, 2u);
  HANDLE thread = reinterpret_cast<HANDLE>(handle);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(seen_id.load(), id);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_TRUE(CloseHandle(thread));
}

TEST_F(SyncApiTest, CriticalSectionsAreRecursive) {
  CRITICAL_SECTION section;
  InitializeCriticalSectionAndSpinCount(&section, 2000);
  EnterCriticalSection(&section);
  // The owner may enter again, and each entry needs its own leave. After the one leave below the
  // section is still held, so the other thread's attempt must fail.
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  LeaveCriticalSection(&section);
  std::thread other([&] { EXPECT_FALSE(TryEnterCriticalSection(&section)); });
  other.join();
  LeaveCriticalSection(&section);
  DeleteCriticalSection(&section);
}

TEST_F(SyncApiTest, CompletionPortHandsPacketsOutInOrderAndTimesOut) {
  HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  ASSERT_NE(port, nullptr);
  OVERLAPPED first{}, second{};
  PostQueuedCompletionStatus(port, 1, 10, &first);
  std::thread poster([&] { PostQueuedCompletionStatus(port, 2, 20, &second); });
  // Joining before the first read fixes the order: both packets are queued, the first one ahead.
  poster.join();
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, 0));
  EXPECT_EQ(overlapped, &first);
  EXPECT_EQ(key, 10u);
  ASSERT_TRUE(GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, INFINITE));
  EXPECT_EQ(overlapped, &second);
  EXPECT_EQ(bytes, 2u);
  EXPECT_FALSE(GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, 0));
  // The null pointer shows that no packet was taken, since the variable still held the second one
  // before the call.
  EXPECT_EQ(overlapped, nullptr);
  EXPECT_EQ(GetLastError(), 258u);
  CloseHandle(port);
}

}  // namespace
