#pragma once

// The UI thread's pump: window messages interleaved with tasks. A message-only window receives the
// wake-up message and, while a platform modal loop dispatches the thread's messages in place of
// this pump's own loop, the timer that keeps delayed tasks running. Lives on the UI thread;
// ScheduleWork may come from any thread.

#include "base/observer_list.h"
#include "base/win_message_pump.h"

namespace tbase {

// The wake-up message, posted by the pump to its own window with wParam = the pump.
constexpr UINT kMsgHaveWork = WM_USER + 1;

class WinUIMessagePump : public WinMessagePump {
 public:
  class UIObserver {
   public:
    virtual ~UIObserver() = default;
    virtual void PreProcessMessage(const MSG& message) = 0;
    virtual void PostProcessMessage(const MSG& message) = 0;
  };

  WinUIMessagePump();
  ~WinUIMessagePump() override;
  WinUIMessagePump(const WinUIMessagePump&) = delete;
  WinUIMessagePump& operator=(const WinUIMessagePump&) = delete;

  void ScheduleWork() override;
  void ScheduleDelayedWork(const int64_t& delayed_work_time) override;
  using WinMessagePump::RunWithDispatcher;

  void AddObserver(UIObserver* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(UIObserver* observer) { observers_.RemoveObserver(observer); }
  HWND message_window() const { return message_window_; }

 protected:
  virtual void WillProcessMessage(const MSG& message);
  virtual void DidProcessMessage(const MSG& message);

 private:
  static LRESULT WndProcThunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void DoRunLoop() override;
  void WaitForWork();
  void HandleWorkMessage();
  void HandleTimerMessage();
  bool ProcessMessageHelper(const MSG& message);
  bool ProcessPumpReplacementMessage();

  HWND message_window_ = nullptr;
  ObserverList<UIObserver> observers_;
};

}  // namespace tbase
