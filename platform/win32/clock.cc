#include "platform/win32/clock.h"

#include <sched.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/descriptor_wait.h"

namespace {

std::atomic<bool> test_clock_installed{false};
// Kept in 64 bits so that the performance counter does not wrap with the millisecond clocks.
std::atomic<uint64_t> test_clock_now{0};

// Threads inside a timed wait while the test clock is installed, each with the eventfd that an
// advance writes. Never destroyed: the multimedia timer thread may still be waiting at exit.
std::mutex& WaiterLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::set<int>& Waiters() {
  static std::set<int>* waiters = new std::set<int>;
  return *waiters;
}

DWORD MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return static_cast<DWORD>(milliseconds);
}

DWORD Now() {
  if (test_clock_installed.load(std::memory_order_acquire))
    return static_cast<DWORD>(test_clock_now.load(std::memory_order_acquire));
  return MonotonicMilliseconds();
}

void WakeTestClockWaiters() {
  std::lock_guard<std::mutex> hold(WaiterLock());
  for (int descriptor : Waiters()) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(descriptor, &one, sizeof(one));
  }
}

// One eventfd per thread, written when the test clock moves.
class ClockWakeDescriptor {
 public:
  ClockWakeDescriptor() : descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~ClockWakeDescriptor() { close(descriptor_); }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

class ScopedClockWaiter {
 public:
  explicit ScopedClockWaiter(int descriptor) : descriptor_(descriptor) {
    std::lock_guard<std::mutex> hold(WaiterLock());
    Waiters().insert(descriptor_);
  }
  ~ScopedClockWaiter() {
    std::lock_guard<std::mutex> hold(WaiterLock());
    Waiters().erase(descriptor_);
  }

 private:
  int descriptor_;
};

bool AnyReadable(const std::vector<pollfd>& descriptors, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (descriptors[i].revents != 0)
      return true;
  }
  return false;
}

// Milliseconds left of a time-out begun at `start`; 0 once it has passed.
DWORD Remaining(DWORD timeout, DWORD start) {
  DWORD elapsed = Now() - start;
  return elapsed >= timeout ? 0 : timeout - elapsed;
}

bool WaitByRealClock(std::vector<pollfd>& descriptors, DWORD timeout, DWORD start) {
  for (;;) {
    int poll_timeout = -1;
    if (timeout != INFINITE)
      poll_timeout = static_cast<int>(std::min<DWORD>(Remaining(timeout, start), 0x7FFFFFFF));
    int result = poll(descriptors.data(), descriptors.size(), poll_timeout);
    if (result > 0)
      return true;
    if (result == 0 && poll_timeout == 0)
      return false;
    // EINTR, or poll woke a little before the clock reached the deadline: look again.
  }
}

bool WaitByTestClock(std::vector<pollfd>& descriptors, DWORD timeout, DWORD start) {
  thread_local ClockWakeDescriptor wake;
  size_t count = descriptors.size();
  descriptors.push_back({wake.descriptor(), POLLIN, 0});
  ScopedClockWaiter waiter(wake.descriptor());
  bool ready = false;
  for (;;) {
    // Registered before the clock is read, so that no advance is missed.
    bool expired = timeout != INFINITE && Remaining(timeout, start) == 0;
    int result = poll(descriptors.data(), descriptors.size(), expired ? 0 : -1);
    if (descriptors[count].revents != 0)
      DrainDescriptor(wake.descriptor());
    if (result > 0 && AnyReadable(descriptors, count)) {
      ready = true;
      break;
    }
    if (expired)
      break;
  }
  descriptors.pop_back();
  return ready;
}

}  // namespace

DWORD timeGetTime() {
  return Now();
}

DWORD GetTickCount() {
  return Now();
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  std::vector<pollfd> none;
  WaitForReadable(none, milliseconds, Now());
}

void InstallTestClock(DWORD start) {
  test_clock_now.store(start, std::memory_order_release);
  test_clock_installed.store(true, std::memory_order_release);
  WakeTestClockWaiters();
}

void AdvanceTestClock(DWORD milliseconds) {
  test_clock_now.fetch_add(milliseconds, std::memory_order_acq_rel);
  WakeTestClockWaiters();
}

void RemoveTestClock() {
  test_clock_installed.store(false, std::memory_order_release);
  WakeTestClockWaiters();
}

bool TestClockInstalled() {
  return test_clock_installed.load(std::memory_order_acquire);
}

ULONGLONG TestClockMilliseconds() {
  return test_clock_now.load(std::memory_order_acquire);
}

bool WaitForReadable(std::vector<pollfd>& descriptors, DWORD timeout, DWORD start) {
  for (pollfd& entry : descriptors)
    entry.revents = 0;
  if (TestClockInstalled())
    return WaitByTestClock(descriptors, timeout, start);
  return WaitByRealClock(descriptors, timeout, start);
}

void DrainDescriptor(int descriptor) {
  uint64_t value = 0;
  [[maybe_unused]] ssize_t got = read(descriptor, &value, sizeof(value));
}
