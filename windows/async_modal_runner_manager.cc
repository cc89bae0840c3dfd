/*
 * Keeps modal runner threads alive from DoModal until their windows close. A finishing runner
 * reports on its own thread, and the removal is posted to the UI thread, where the runner is
 * dropped and joined. The lock guards just the list and is never held during a join.
 */
#include "windows/async_modal_runner_manager.h"

#include "base/thread_check.h"
#include "base/thread_registry.h"

namespace tov_comp {

AsyncModalRunnerManager& AsyncModalRunnerManager::GetInstance() {
  static AsyncModalRunnerManager manager;
  return manager;
}

AsyncModalRunnerManager::AsyncModalRunnerManager() {
  InitializeCriticalSectionAndSpinCount(&lock_, 2000);
  // Made here, once: runner threads copy it and must never be the ones to make it.
  GetWeakFlag();
}

AsyncModalRunnerManager::~AsyncModalRunnerManager() {
  // Runner threads may still copy the weak flag in OnRunnerExit, so they are joined before it is
  // reset.
  CancelAll();
  weak_flag_.reset();
  DeleteCriticalSection(&lock_);
}

bool AsyncModalRunnerManager::DoModal(ModalWndBase* window) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  if (!window)
    return false;
  // From here the window is deleted on every path.
  std::unique_ptr<ModalWndBase> owned(window);
  auto runner = std::make_shared<AsyncModalRunner>(this);
  EnterCriticalSection(&lock_);
  runners_.push_back(runner);
  LeaveCriticalSection(&lock_);
  runner->SetModalWindow(std::move(owned));
  // Returns once the thread has started, not when the window closes.
  return runner->DoModal();
}

void AsyncModalRunnerManager::OnRunnerExit(AsyncModalRunner* runner) {
  // A thread cannot join itself, so the removal goes to the UI thread.
  ThreadRegistry::PostTask(kThreadUI, ToWeakCallback([this, runner] { RemoveRunner(runner); }));
}

void AsyncModalRunnerManager::RemoveRunner(AsyncModalRunner* runner) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  std::shared_ptr<AsyncModalRunner> removed;
  EnterCriticalSection(&lock_);
  for (auto it = runners_.begin(); it != runners_.end(); ++it) {
    if (it->get() != runner)
      continue;
    removed = *it;
    runners_.erase(it);
    break;
  }
  LeaveCriticalSection(&lock_);
  // The last reference goes here, outside the lock: the runner joins its ending thread.
  removed.reset();
}

void AsyncModalRunnerManager::CancelAll() {
  std::list<std::shared_ptr<AsyncModalRunner>> taken;
  EnterCriticalSection(&lock_);
  // Emptying the list first means a removal posted by an ending runner finds nothing and does no
  // harm.
  taken.swap(runners_);
  LeaveCriticalSection(&lock_);
  // All are asked to quit before any is joined, so they close side by side.
  for (auto& runner : taken)
    runner->PostQuit();
  for (auto& runner : taken)
    runner->WaitForThread();
}

size_t AsyncModalRunnerManager::RunnerCountForTesting() {
  EnterCriticalSection(&lock_);
  size_t count = runners_.size();
  LeaveCriticalSection(&lock_);
  return count;
}

}  // namespace tov_comp
