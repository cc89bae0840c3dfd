/*
 * Takes at most one window message per pass, then gives the delegate its turn, and sleeps only
 * when messages, tasks, delayed work and idle work have all run out. A wake-up message taken from
 * the queue is exchanged for the next waiting message and posted again behind the rest, so
 * wake-ups cannot crowd out window messages. When some other loop dispatches the thread's
 * messages, the window procedure reaches the same delegate through the wake-up message and the
 * timer.
 */
#include "base/win_ui_message_pump.h"

#include <algorithm>

#include "platform/win32/sync_api.h"

namespace tbase {

namespace {

const wchar_t kWindowClassName[] = L"CorvaneMessagePumpWindow";
// The code under which the pump offers each message to the message-filter hook.
constexpr int kMessageFilterCode = 0x5001;
constexpr int64_t kMinimumTimerDelay = 10;
constexpr int64_t kMaximumWait = 4294967294;

// WM_TIMER carries the timer id in wParam, so using the pump's address lets WndProcThunk find the
// pump the same way for both messages.
UINT_PTR TimerId(const WinUIMessagePump* pump) {
  return reinterpret_cast<UINT_PTR>(pump);
}

DWORD HighWord(DWORD value) {
  return value >> 16;
}

}  // namespace

WinUIMessagePump::WinUIMessagePump() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WndProcThunk;
  window_class.lpszClassName = kWindowClassName;
  // Another UI pump of the process may have registered the class already.
  RegisterClassExW(&window_class);
  message_window_ = CreateWindowExW(0, kWindowClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, nullptr, nullptr);
}

WinUIMessagePump::~WinUIMessagePump() {
  // The window goes first, because a class that still has windows cannot be unregistered.
  DestroyWindow(message_window_);
  UnregisterClassW(kWindowClassName, nullptr);
}

void WinUIMessagePump::ScheduleWork() {
  if (have_work_.exchange(1) != 0)
    return;
  PostMessageW(message_window_, kMsgHaveWork, reinterpret_cast<WPARAM>(this), 0);
}

void WinUIMessagePump::ScheduleDelayedWork(const int64_t& delayed_work_time) {
  delayed_work_time_ = delayed_work_time;
  // Without delayed work GetCurrentDelay gives -1, which the clamp turns into 10 ms, as it does 0
  // or 5, before the cast to unsigned.
  int64_t delay = std::clamp(GetCurrentDelay(), kMinimumTimerDelay, kMaximumWait);
  SetTimer(message_window_, TimerId(this), static_cast<UINT>(delay), nullptr);
}

LRESULT WinUIMessagePump::WndProcThunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* pump = reinterpret_cast<WinUIMessagePump*>(wparam);
  if (message == WM_TIMER && pump)
    pump->HandleTimerMessage();
  else if (message == kMsgHaveWork && pump)
    pump->HandleWorkMessage();
  return DefWindowProcW(window, message, wparam, lparam);
}

void WinUIMessagePump::HandleTimerMessage() {
  // A timer repeats until it is killed, so it is stopped first and set again only if a delayed
  // time remains after the call.
  KillTimer(message_window_, TimerId(this));
  if (!state_)
    return;
  state_->delegate->DoDelayedWork(delayed_work_time_);
  if (delayed_work_time_ != 0)
    ScheduleDelayedWork(delayed_work_time_);
}

void WinUIMessagePump::HandleWorkMessage() {
  if (!state_) {
    // With no run there is no delegate to call, but a flag left at 1 would make every later
    // ScheduleWork return without posting.
    have_work_.exchange(0);
    return;
  }
  ProcessPumpReplacementMessage();
  // The loop now dispatching messages will not call DoWork by itself, so remaining tasks need
  // another wake-up message.
  if (state_->delegate->DoWork())
    ScheduleWork();
}

void WinUIMessagePump::DoRunLoop() {
  for (;;) {
    // PeekMessageW delivers sent messages inside the call and may still return false, so their
    // presence is read beforehand and counted as work.
    bool sent_waiting = (HighWord(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
    MSG message;
    bool more_work = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)
                         ? ProcessMessageHelper(message)
                         : sent_waiting;
    if (state_->should_quit)
      break;
    // One task after each message, so that neither starves the other.
    more_work |= state_->delegate->DoWork();
    if (state_->should_quit)
      break;
    more_work |= state_->delegate->DoDelayedWork(delayed_work_time_);
    if (more_work && delayed_work_time_ == 0)
      KillTimer(message_window_, TimerId(this));
    if (state_->should_quit)
      break;
    if (more_work)
      continue;
    more_work = state_->delegate->DoIdleWork();
    if (state_->should_quit)
      break;
    if (more_work)
      continue;
    WaitForWork();
    if (state_->should_quit)
      break;
  }
}

void WinUIMessagePump::WaitForWork() {
  int64_t delay = GetCurrentDelay();
  DWORD timeout = delay < 0 ? INFINITE : static_cast<DWORD>(std::min(delay, kMaximumWait));
  // MWMO_INPUTAVAILABLE also ends the wait for input that an earlier peek saw but left queued.
  // With no handles, WAIT_OBJECT_0 means that input is there.
  DWORD result = MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result != WAIT_OBJECT_0)
    return;
  // Mouse input that no mouse message stands for yet would wake every wait at once.
  MSG message;
  bool mouse_pending = (HighWord(GetQueueStatus(QS_MOUSE)) & QS_MOUSE) != 0;
  if (mouse_pending && !PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
    WaitMessage();
}

bool WinUIMessagePump::ProcessMessageHelper(const MSG& message) {
  if (message.message == WM_QUIT) {
    // Posted again so that every enclosing run ends as well.
    state_->should_quit = true;
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  if (message.message == kMsgHaveWork && message.hwnd == message_window_)
    return ProcessPumpReplacementMessage();
  // The hook gets a copy, so its changes do not reach the observers or the dispatch below; a
  // nonzero result ends the handling here.
  MSG filtered = message;
  if (CallMsgFilterW(&filtered, kMessageFilterCode))
    return true;
  WillProcessMessage(message);
  if (state_->dispatcher) {
    if (!state_->dispatcher->Dispatch(message))
      state_->should_quit = true;
  } else {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DidProcessMessage(message);
  return true;
}

bool WinUIMessagePump::ProcessPumpReplacementMessage() {
  MSG message;
  bool have_message = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
  // Cleared after the peek, so the peek cannot pick up a fresh wake-up in place of a window
  // message, and before the DoWork that follows, so a later ScheduleWork posts again.
  have_work_.exchange(0);
  if (!have_message)
    return false;
  // A fresh wake-up goes behind the messages that were queued before it.
  ScheduleWork();
  return ProcessMessageHelper(message);
}

void WinUIMessagePump::WillProcessMessage(const MSG& message) {
  observers_.Notify([&](UIObserver* observer) { observer->PreProcessMessage(message); });
}

void WinUIMessagePump::DidProcessMessage(const MSG& message) {
  observers_.Notify([&](UIObserver* observer) { observer->PostProcessMessage(message); });
}

}  // namespace tbase
