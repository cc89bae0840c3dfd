#pragma once

// The owner of every modal runner: it starts one per modal window, forgets it on the UI thread
// once its window has closed, and at its destruction (process exit) makes every runner's window
// quit and waits for its thread. UI thread, apart from OnRunnerExit.

#include <list>
#include <memory>

#include "base/weak_callback.h"
#include "platform/win32/sync_api.h"
#include "windows/async_modal_runner.h"
#include "windows/modal_wnd_base.h"

namespace tov_comp {

class AsyncModalRunnerManager : public AsyncModalRunner::Delegate,
                                public tbase::SupportWeakCallback {
 public:
  static AsyncModalRunnerManager& GetInstance();

  // Tests make their own; the process uses GetInstance's.
  AsyncModalRunnerManager();
  ~AsyncModalRunnerManager() override;
  AsyncModalRunnerManager(const AsyncModalRunnerManager&) = delete;
  AsyncModalRunnerManager& operator=(const AsyncModalRunnerManager&) = delete;

  // Takes the window whatever happens; true when its runner's thread started.
  bool DoModal(ModalWndBase* window);
  void OnRunnerExit(AsyncModalRunner* runner) override;
  void RemoveRunner(AsyncModalRunner* runner);
  void CancelAll();

  size_t RunnerCountForTesting();

 private:
  CRITICAL_SECTION lock_;
  std::list<std::shared_ptr<AsyncModalRunner>> runners_;
};

}  // namespace tov_comp
