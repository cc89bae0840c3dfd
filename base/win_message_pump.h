#pragma once

// The base of the pumps that wait on the platform (window messages, completion packets). Each
// (possibly nested) run keeps a run record on the stack of Run.

#include <atomic>
#include <cstdint>

#include "base/message_pump.h"
#include "platform/win32/window_api.h"

namespace tbase {

class WinMessagePump : public MessagePump {
 public:
  // Takes the place of translating and dispatching each message of a run; false ends the run.
  class Dispatcher {
   public:
    virtual ~Dispatcher() = default;
    virtual bool Dispatch(const MSG& message) = 0;
  };

  void Run(Delegate* delegate) override;
  void Quit() override;

 protected:
  struct RunState {
    int run_depth;
    bool should_quit;
    Delegate* delegate;
    Dispatcher* dispatcher;
  };

  // Pushes a run record, runs DoRunLoop and puts the previous record back.
  void RunWithDispatcher(Delegate* delegate, Dispatcher* dispatcher);
  virtual void DoRunLoop() = 0;
  // Milliseconds until the delayed work is due: -1 for none, 0 when already due.
  int64_t GetCurrentDelay() const;

  int64_t delayed_work_time_ = 0;
  std::atomic<int> have_work_{0};
  RunState* state_ = nullptr;
};

}  // namespace tbase
