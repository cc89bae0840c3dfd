#pragma once

// A window that can only be shown modally by a blocking call. It is shown on a modal runner's
// thread (AsyncModalRunnerManager), never on the UI thread, which keeps no nested modal loop.

class ModalWndBase {
 public:
  // Shows the window on the calling thread and returns once it has closed.
  virtual void SyncShowModal() = 0;
  virtual ~ModalWndBase() = default;
};
