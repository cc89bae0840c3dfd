#pragma once

// A named thread that owns a message loop for its whole run. Started, stopped and destroyed by its
// controlling thread (never by itself); Init and Cleanup run on the thread, around the loop's run.

#include <memory>
#include <mutex>
#include <string>

#include "base/message_loop_factory.h"
#include "base/thread.h"
#include "base/weak_callback.h"
#include "base/win_message_pump.h"

namespace tbase {

class MessageLoop;
class MessageLoopProxy;

class FrameworkThread : public Thread, public virtual SupportWeakCallback {
 public:
  static constexpr int kDefaultLoop = 0;
  static constexpr int kUILoop = 1;
  static constexpr int kIOLoop = 2;
  static constexpr int kCustomLoop = 3;

  explicit FrameworkThread(const char* name);
  ~FrameworkThread() override;

  // Returns once the thread's Init has finished (at once when the thread could not be made).
  bool StartWithLoop(int loop_type, WinMessagePump::Dispatcher* dispatcher = nullptr);
  // Runs the thread on the calling thread; returns when the run has ended and Cleanup is done.
  void RunOnCurrentThreadWithLoop(int loop_type, WinMessagePump::Dispatcher* dispatcher = nullptr);
  // From another thread: asks the loop to quit once idle at run depth 1, then joins the thread.
  void Stop();

  // For the custom loop type.
  void set_message_loop_factory(std::shared_ptr<MessageLoopFactory> factory) {
    factory_ = std::move(factory);
  }

  const std::string& name() const { return name_; }
  bool running() const { return running_; }
  MessageLoop* message_loop();
  // The loop's proxy, or null while the thread has no loop.
  std::shared_ptr<MessageLoopProxy> message_loop_proxy();

 protected:
  void Run() override;
  virtual void Init() {}
  virtual void Cleanup() {}
  virtual void ReservedHook() {}

 private:
  std::unique_ptr<MessageLoop> CreateLoop();
  void RunLoop();
  void QuitOnThread();

  bool running_ = false;
  bool stopping_ = false;
  int loop_type_ = kDefaultLoop;
  // Set and cleared on the thread; read by the controlling thread and the registry.
  std::mutex loop_lock_;
  MessageLoop* loop_ = nullptr;
  std::shared_ptr<MessageLoopFactory> factory_;
  WinMessagePump::Dispatcher* dispatcher_ = nullptr;
  HANDLE started_event_;
  std::string name_;
};

}  // namespace tbase
