#include "platform/win32/multimedia_timer_api.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/descriptor_wait.h"

namespace {

constexpr UINT kShortestDelay = 1;
constexpr UINT kLongestDelay = 1000000;

// Set when the timer thread stops at exit. Trivially destructible, so a late call can still read
// it.
std::atomic<bool> timers_stopped{false};

bool IsDue(DWORD due, DWORD now) {
  return static_cast<int32_t>(now - due) >= 0;
}

// One period after the last due time, or after now when the thread is a whole period late, so that
// a late thread does not fire a burst of calls.
DWORD NextPeriodicDue(DWORD due, UINT period, DWORD now) {
  DWORD next = due + period;
  if (IsDue(next, now))
    return now + period;
  return next;
}

struct TimerEntry {
  LPTIMECALLBACK callback;
  DWORD_PTR user;
  UINT delay;
  bool periodic;
  DWORD due;
  // A one-shot whose call has begun; it is removed when the call returns.
  bool fired;
};

// The timers and the one thread that calls them back. Add and Kill run on any thread; Run and the
// callbacks on the timer thread, with no lock held during a callback.
// The thread is stopped and joined when the function-local instance is destroyed at exit, rather
// than detached: a detached thread could still call back into statics that exit has destroyed. The
// join cannot hang, since the thread waits on a wake descriptor and callbacks only post.
class TimerThread {
 public:
  static TimerThread& Instance() {
    static TimerThread instance;
    return instance;
  }

  TimerThread()
      : wake_descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), thread_([this] { Run(); }) {}

  ~TimerThread() {
    timers_stopped.store(true, std::memory_order_release);
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    Wake();
    // exit() called from a callback runs this on the timer thread, which then never returns to Run.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
    close(wake_descriptor_);
  }

  UINT Add(const TimerEntry& entry) {
    std::lock_guard<std::mutex> hold(lock_);
    UINT id = NewId();
    timers_[id] = entry;
    Wake();
    return id;
  }

  bool Kill(UINT id) {
    std::unique_lock<std::mutex> hold(lock_);
    if (timers_.erase(id) == 0)
      return false;
    if (std::this_thread::get_id() != thread_.get_id())
      callback_returned_.wait(hold, [&] { return running_id_ != id; });
    return true;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!stopping_) {
      DWORD now = timeGetTime();
      if (RunEarliestDue(hold, now))
        continue;
      DWORD delay = NextDelay(now);
      hold.unlock();
      std::vector<pollfd> descriptors{{wake_descriptor_, POLLIN, 0}};
      WaitForReadable(descriptors, delay, now);
      // Drained before the timers are looked at again, so that no later change goes unnoticed.
      DrainDescriptor(wake_descriptor_);
      hold.lock();
    }
  }

  bool RunEarliestDue(std::unique_lock<std::mutex>& hold, DWORD now) {
    auto found = EarliestDue(now);
    if (found == timers_.end())
      return false;
    UINT id = found->first;
    TimerEntry& timer = found->second;
    LPTIMECALLBACK callback = timer.callback;
    DWORD_PTR user = timer.user;
    if (timer.periodic)
      timer.due = NextPeriodicDue(timer.due, timer.delay, now);
    else
      timer.fired = true;
    running_id_ = id;
    hold.unlock();
    callback(id, 0, user, 0, 0);
    hold.lock();
    running_id_ = 0;
    EndOneShot(id);
    callback_returned_.notify_all();
    return true;
  }

  std::map<UINT, TimerEntry>::iterator EarliestDue(DWORD now) {
    auto earliest = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      const TimerEntry& timer = it->second;
      if (timer.fired || !IsDue(timer.due, now))
        continue;
      if (earliest == timers_.end() || static_cast<int32_t>(timer.due - earliest->second.due) < 0)
        earliest = it;
    }
    return earliest;
  }

  // Milliseconds until the next timer falls due; INFINITE with none waiting.
  DWORD NextDelay(DWORD now) const {
    DWORD delay = INFINITE;
    for (const auto& [id, timer] : timers_) {
      if (!timer.fired)
        delay = std::min(delay, timer.due - now);
    }
    return delay;
  }

  void EndOneShot(UINT id) {
    auto found = timers_.find(id);
    if (found != timers_.end() && found->second.fired)
      timers_.erase(found);
  }

  UINT NewId() {
    do {
      ++last_id_;
    } while (last_id_ == 0 || timers_.count(last_id_) != 0);
    return last_id_;
  }

  void Wake() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wake_descriptor_, &one, sizeof(one));
  }

  std::mutex lock_;
  std::condition_variable callback_returned_;
  std::map<UINT, TimerEntry> timers_;
  UINT last_id_ = 0;
  UINT running_id_ = 0;
  bool stopping_ = false;
  int wake_descriptor_;
  // Last, so that the thread starts once everything it uses is made.
  std::thread thread_;
};

}  // namespace

MMRESULT timeSetEvent(UINT delay,
                      UINT /*resolution*/,
                      LPTIMECALLBACK callback,
                      DWORD_PTR user,
                      UINT flags) {
  if (delay < kShortestDelay || delay > kLongestDelay || !callback)
    return 0;
  if ((flags & ~TIME_PERIODIC) != 0)
    return 0;
  if (timers_stopped.load(std::memory_order_acquire))
    return 0;
  TimerEntry entry{callback, user, delay, (flags & TIME_PERIODIC) != 0, timeGetTime() + delay,
                   false};
  return TimerThread::Instance().Add(entry);
}

MMRESULT timeKillEvent(UINT timer_id) {
  if (timer_id == 0 || timers_stopped.load(std::memory_order_acquire))
    return MMSYSERR_INVALPARAM;
  if (!TimerThread::Instance().Kill(timer_id))
    return MMSYSERR_INVALPARAM;
  return TIMERR_NOERROR;
}
