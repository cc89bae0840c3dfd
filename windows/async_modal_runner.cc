#include "windows/async_modal_runner.h"

#include "platform/win32/sync_api.h"
#include "platform/win32/window_api.h"

namespace tov_comp {

AsyncModalRunner::AsyncModalRunner(Delegate* delegate)
    : delegate_(delegate), started_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

// The thread is joined before its window goes, so that a thread still inside the window's
// blocking call never sees it deleted.
AsyncModalRunner::~AsyncModalRunner() {
  PostQuit();
  WaitForThread();
  modal_window_.reset();
  if (started_event_)
    CloseHandle(started_event_);
}

void AsyncModalRunner::SetModalWindow(std::unique_ptr<ModalWndBase> window) {
  modal_window_ = std::move(window);
}

bool AsyncModalRunner::DoModal() {
  if (!started_event_ || !Create())
    return false;
  running_ = WaitForSingleObject(started_event_, INFINITE) == WAIT_OBJECT_0;
  return running_;
}

void AsyncModalRunner::PostQuit() {
  if (!running_ || quit_posted_)
    return;
  quit_posted_ = true;
  PostThreadMessageW(thread_id(), WM_QUIT, 0, 0);
}

void AsyncModalRunner::WaitForThread() {
  Join();
}

void AsyncModalRunner::Run() {
  // The thread's queue exists before the start is signalled, so a WM_QUIT posted from then on
  // reaches the window's modal wait.
  MSG message{};
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  SetEvent(started_event_);
  if (modal_window_)
    modal_window_->SyncShowModal();
  delegate_->OnRunnerExit(this);
}

}  // namespace tov_comp
