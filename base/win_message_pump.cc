/*
 * Keeps the run records that let loops nest, and turns the delayed-work time into a wait.
 */
#include "base/win_message_pump.h"

#include "base/tick_clock.h"

namespace tbase {

void WinMessagePump::Run(Delegate* delegate) {
  RunWithDispatcher(delegate, nullptr);
}

void WinMessagePump::RunWithDispatcher(Delegate* delegate, Dispatcher* dispatcher) {
  RunState state{state_ ? state_->run_depth + 1 : 1, false, delegate, dispatcher};
  RunState* previous = state_;
  state_ = &state;
  struct Restore {
    RunState*& slot;
    RunState* previous;
    ~Restore() { slot = previous; }
  } restore{state_, previous};
  DoRunLoop();
}

// Marks only the innermost run; outside a run it does nothing.
void WinMessagePump::Quit() {
  if (state_)
    state_->should_quit = true;
}

int64_t WinMessagePump::GetCurrentDelay() const {
  if (delayed_work_time_ == 0)
    return -1;
  int64_t delay = delayed_work_time_ - TickClockNowMicroseconds();
  if (delay <= 0)
    return 0;
  // Rounded up so that no wait ends early: 1 µs gives 1 ms, 1001 µs give 2.
  return (delay + 999) / 1000;
}

}  // namespace tbase
