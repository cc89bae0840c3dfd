#pragma once

// The process-wide queue of framework timers (animation frames, image frames, short delays),
// made by the first call and kept until exit. One multimedia timer wakes it: every 16 ms while
// something falls due within a second, otherwise just after the next due time, and none while
// nothing is queued. That timer's thread only posts a message to the queue's message-only window;
// the callbacks run when the UI thread handles it. Lives on the UI thread, which must be the first
// to call GetInstance (the window belongs to that thread).

#include <functional>
#include <memory>
#include <vector>

#include "base/weak_callback.h"
#include "platform/win32/window_api.h"

namespace ui {

constexpr UINT kMsgTimerPoll = WM_USER + 9999;

class TimerManager {
 public:
  static TimerManager& GetInstance();
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  // Runs `callback` `delay` ms from now and, by `repeat`, again every `delay` ms: -1 until the
  // flag is gone, n >= 2 n times in all, any other count once. Nothing runs once the flag is gone.
  // False, with nothing queued, for an empty callback or a negative delay.
  bool AddCancelableTimer(const std::weak_ptr<tbase::WeakFlag>& flag,
                          const std::function<void()>& callback,
                          int delay,
                          int repeat);
  // Runs every timer that is due and sets the multimedia timer for the next one.
  void Poll();

 private:
  struct TimerEntry {
    std::function<void()> callback;
    LONGLONG delay = 0;
    int repeat = 0;
    LONGLONG due = 0;
    std::weak_ptr<tbase::WeakFlag> flag;
  };

  TimerManager();

  static void TimeCallback(UINT timer_id,
                           UINT message,
                           DWORD_PTR user,
                           DWORD_PTR reserved1,
                           DWORD_PTR reserved2);
  static LRESULT WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  static LONGLONG Counter();
  // The heap's order: the earliest due time in front.
  static bool DueLater(const TimerEntry& left, const TimerEntry& right);
  void Push(TimerEntry entry);
  TimerEntry PopEarliest();
  // Re-arms the multimedia timer for an earliest entry due in `wait` ticks.
  void WakeIn(LONGLONG wait);
  void StartFastTimer();
  void StartTimer(UINT period);
  void KillTimer();

  HWND window_ = nullptr;
  LONGLONG frequency_ = 0;
  std::vector<TimerEntry> heap_;
  UINT timer_id_ = 0;
  bool fast_mode_ = true;
};

}  // namespace ui
