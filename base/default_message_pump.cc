/*
 * Alternates between the delegate's work calls and a wait on an auto-reset event, which remembers
 * a wake-up sent before the wait begins. Delayed work only bounds that wait, through a due time
 * that both the delegate and ScheduleDelayedWork write.
 */
#include "base/default_message_pump.h"

#include <algorithm>

#include "base/tick_clock.h"
#include "platform/win32/sync_api.h"

namespace tbase {

DefaultMessagePump::DefaultMessagePump() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

DefaultMessagePump::~DefaultMessagePump() {
  CloseHandle(event_);
}

void DefaultMessagePump::Run(Delegate* delegate) {
  bool did_work = delegate->DoWork();
  while (!should_quit_) {
    did_work |= delegate->DoDelayedWork(delayed_work_time_);
    if (should_quit_)
      break;
    if (!did_work) {
      did_work = delegate->DoIdleWork();
      if (should_quit_)
        break;
      if (!did_work)
        WaitForWork();
    }
    did_work = delegate->DoWork();
  }
  // Cleared so that an outer Run on the same pump carries on after a nested one quits.
  should_quit_ = false;
}

void DefaultMessagePump::WaitForWork() {
  if (delayed_work_time_ == 0) {
    WaitForSingleObject(event_, INFINITE);
    return;
  }
  int64_t delay = delayed_work_time_ - TickClockNowMicroseconds();
  if (delay <= 0) {
    delayed_work_time_ = 0;
    return;
  }
  // Rounded up so that the wait does not end early: 1500 microseconds become 2 ms. The cap stays
  // one below INFINITE, which would never time out.
  int64_t milliseconds = std::min<int64_t>((delay + 999) / 1000, INFINITE - 1);
  WaitForSingleObject(event_, static_cast<DWORD>(milliseconds));
}

void DefaultMessagePump::Quit() {
  should_quit_ = true;
}

void DefaultMessagePump::ScheduleWork() {
  SetEvent(event_);
}

void DefaultMessagePump::ScheduleDelayedWork(const int64_t& delayed_work_time) {
  delayed_work_time_ = delayed_work_time;
}

}  // namespace tbase
