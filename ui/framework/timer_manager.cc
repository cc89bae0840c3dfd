#include "ui/framework/timer_manager.h"

#include <algorithm>
#include <utility>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "platform/win32/multimedia_timer_api.h"
#include "platform/win32/performance_counter_api.h"

namespace ui {

namespace {

const wchar_t kWindowClassName[] = L"UI_ANIMATION_TIMERMANAGER_H_";
constexpr UINT kFastPeriod = 16;
constexpr UINT kResolution = 1;
// After the next due time, so that the wake-up finds the timer due.
constexpr LONGLONG kSlowWakeMargin = 2;
// The longest period a multimedia timer takes; a later timer is looked at again by then.
constexpr LONGLONG kLongestPeriod = 1000000;

}  // namespace

TimerManager& TimerManager::GetInstance() {
  static TimerManager instance;
  return instance;
}

TimerManager::TimerManager() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WndProc;
  window_class.lpszClassName = kWindowClassName;
  RegisterClassExW(&window_class);
  window_ = CreateWindowExW(0, kWindowClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            nullptr, nullptr);
}

bool TimerManager::AddCancelableTimer(const std::weak_ptr<tbase::WeakFlag>& flag,
                                      const std::function<void()>& callback,
                                      int delay,
                                      int repeat) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  if (!callback || delay < 0)
    return false;
  LONGLONG delay_ticks = static_cast<LONGLONG>(delay) * frequency_ / 1000;
  Push({callback, delay_ticks, repeat, Counter() + delay_ticks, flag});
  if (timer_id_ == 0 || !fast_mode_)
    StartFastTimer();
  return true;
}

void TimerManager::Poll() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  LONGLONG now = Counter();
  while (!heap_.empty()) {
    LONGLONG wait = heap_.front().due - now;
    if (wait > 0) {
      WakeIn(wait);
      return;
    }
    // Out of the heap before it runs: the callback may add timers or poll again.
    TimerEntry entry = PopEarliest();
    if (entry.flag.expired())
      continue;
    entry.callback();
    if (entry.repeat != -1 && entry.repeat < 2)
      continue;
    if (entry.repeat != -1)
      --entry.repeat;
    // From this poll's time, so that a late poll does not make up lost ticks; at least a tick
    // later, so that a repeating timer without delay cannot hold this loop.
    entry.due = now + std::max<LONGLONG>(entry.delay, 1);
    Push(std::move(entry));
  }
  KillTimer();
}

void TimerManager::TimeCallback(UINT /*timer_id*/,
                                UINT /*message*/,
                                DWORD_PTR user,
                                DWORD_PTR /*reserved1*/,
                                DWORD_PTR /*reserved2*/) {
  PostMessageW(reinterpret_cast<HWND>(user), kMsgTimerPoll, 0, 0);
}

LRESULT TimerManager::WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kMsgTimerPoll)
    return DefWindowProcW(window, message, wparam, lparam);
  GetInstance().Poll();
  return 1;
}

LONGLONG TimerManager::Counter() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

bool TimerManager::DueLater(const TimerEntry& left, const TimerEntry& right) {
  return left.due > right.due;
}

void TimerManager::Push(TimerEntry entry) {
  heap_.push_back(std::move(entry));
  std::push_heap(heap_.begin(), heap_.end(), DueLater);
}

TimerManager::TimerEntry TimerManager::PopEarliest() {
  std::pop_heap(heap_.begin(), heap_.end(), DueLater);
  TimerEntry entry = std::move(heap_.back());
  heap_.pop_back();
  return entry;
}

void TimerManager::WakeIn(LONGLONG wait) {
  if (wait < frequency_) {
    if (!fast_mode_ || timer_id_ == 0)
      StartFastTimer();
    return;
  }
  LONGLONG period = kLongestPeriod;
  if (frequency_ > 0 && wait / frequency_ < kLongestPeriod / 1000)
    period = std::min(wait * 1000 / frequency_ + kSlowWakeMargin, kLongestPeriod);
  StartTimer(static_cast<UINT>(period));
  fast_mode_ = false;
}

void TimerManager::StartFastTimer() {
  StartTimer(kFastPeriod);
  fast_mode_ = true;
}

void TimerManager::StartTimer(UINT period) {
  KillTimer();
  timer_id_ = timeSetEvent(period, kResolution, TimeCallback, reinterpret_cast<DWORD_PTR>(window_),
                           TIME_PERIODIC);
}

void TimerManager::KillTimer() {
  if (timer_id_ != 0)
    timeKillEvent(timer_id_);
  timer_id_ = 0;
}

}  // namespace ui
