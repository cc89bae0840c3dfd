#pragma once

// A short-lived thread that shows one modal window by its blocking call and then tells its
// delegate. Made, started and destroyed on the UI thread (or at exit on the main thread); its own
// thread touches no framework object. The destructor asks a running thread to quit and joins it.

#include <memory>

#include "base/thread.h"
#include "platform/win32/windows_types.h"
#include "windows/modal_wnd_base.h"

namespace tov_comp {

class AsyncModalRunner : public tbase::Thread {
 public:
  class Delegate {
   public:
    // Runner thread: the window has closed and the thread is about to end.
    virtual void OnRunnerExit(AsyncModalRunner* runner) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  explicit AsyncModalRunner(Delegate* delegate);
  ~AsyncModalRunner() override;

  // Takes the window; one held before is deleted.
  void SetModalWindow(std::unique_ptr<ModalWndBase> window);
  // Starts the thread and waits until it has started; true when it did.
  bool DoModal();
  // Posts WM_QUIT to a running thread, once.
  void PostQuit();
  // Waits for the thread to end and forgets it.
  void WaitForThread();

 protected:
  void Run() override;

 private:
  bool running_ = false;
  bool quit_posted_ = false;
  Delegate* delegate_;
  HANDLE started_event_;
  std::unique_ptr<ModalWndBase> modal_window_;
};

}  // namespace tov_comp
