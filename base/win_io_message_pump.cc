/*
 * Alternates between the delegate's tasks and packets taken from one completion port, and blocks
 * only when a pass finds no work and the idle pass adds none. Wake-ups come through the same port
 * as a packet whose key and OVERLAPPED are both the pump's own address, and have_work_ keeps at
 * most one of them queued. Other packets go to the handler in their IOContext.
 */
#include "base/win_io_message_pump.h"

#include <algorithm>

#include "platform/win32/error_codes.h"

namespace tbase {

namespace {

// One below INFINITE, so a capped delay still ends.
constexpr int64_t kMaximumWait = 4294967294;

}  // namespace

WinIOMessagePump::WinIOMessagePump()
    : port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {}

WinIOMessagePump::~WinIOMessagePump() {
  CloseHandle(port_);
}

void WinIOMessagePump::ScheduleWork() {
  if (have_work_.exchange(1) != 0)
    return;
  PostQueuedCompletionStatus(port_, 0, reinterpret_cast<ULONG_PTR>(this),
                             reinterpret_cast<OVERLAPPED*>(this));
}

void WinIOMessagePump::ScheduleDelayedWork(const int64_t& delayed_work_time) {
  delayed_work_time_ = delayed_work_time;
}

void WinIOMessagePump::DoRunLoop() {
  bool more_work = state_->delegate->DoWork();
  while (!state_->should_quit) {
    more_work |= WaitForIoCompletion(0);
    more_work |= state_->delegate->DoDelayedWork(delayed_work_time_);
    if (!more_work && !state_->delegate->DoIdleWork()) {
      // A quit noticed by the idle pass must not wait for the next packet.
      if (state_->should_quit)
        break;
      int64_t delay = GetCurrentDelay();
      WaitForIoCompletion(delay < 0 ? INFINITE : static_cast<DWORD>(std::min(delay, kMaximumWait)));
    }
    more_work = state_->delegate->DoWork();
  }
}

bool WinIOMessagePump::WaitForIoCompletion(DWORD timeout) {
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  DWORD error = ERROR_SUCCESS;
  if (!GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, timeout)) {
    // No OVERLAPPED means nothing was dequeued, as on a timeout; otherwise a failed operation's
    // packet still goes to its handler, with the error.
    if (!overlapped)
      return false;
    error = GetLastError();
    bytes = 0;
  }
  if (key == reinterpret_cast<ULONG_PTR>(this) &&
      overlapped == reinterpret_cast<OVERLAPPED*>(this)) {
    // Cleared before DoWork runs, so that a ScheduleWork from then on posts a new packet.
    have_work_.exchange(0);
    return true;
  }
  auto* context = reinterpret_cast<IOContext*>(overlapped);
  // Such a context is freed here, so it must come from new.
  if (!context->handler) {
    delete context;
    return true;
  }
  observers_.Notify([](IOObserver* observer) { observer->WillProcessIOEvent(); });
  context->handler->OnIOCompleted(context, bytes, error);
  observers_.Notify([](IOObserver* observer) { observer->DidProcessIOEvent(); });
  return true;
}

}  // namespace tbase
