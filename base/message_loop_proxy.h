#pragma once

// The way other threads post to a loop. It outlives its loop safely: once the loop has detached it,
// every post returns false. The last reference, wherever it is dropped, deletes the proxy on the
// loop's thread while the loop exists. Any thread.

#include <functional>

#include "base/time_delta.h"
#include "base/weak_callback.h"
#include "platform/win32/sync_api.h"

namespace tbase {

class MessageLoop;

class MessageLoopProxy : public SupportWeakCallback {
 public:
  explicit MessageLoopProxy(MessageLoop* target);
  ~MessageLoopProxy() override;
  MessageLoopProxy(const MessageLoopProxy&) = delete;
  MessageLoopProxy& operator=(const MessageLoopProxy&) = delete;

  virtual bool PostTask(std::function<void()> closure);
  virtual bool PostDelayedTask(std::function<void()> closure, TimeDelta delay);
  virtual bool PostNonNestableTask(std::function<void()> closure);
  virtual bool PostNonNestableDelayedTask(std::function<void()> closure, TimeDelta delay);
  virtual bool BelongsToCurrentThread();
  // Called by the loop's destructor.
  virtual void DetachLoop();
  // The deleter of the loop's shared pointer.
  virtual void OnDestruct();

 private:
  bool PostTaskHelper(std::function<void()>& closure, TimeDelta delay, bool nestable);

  CRITICAL_SECTION lock_;
  MessageLoop* target_loop_;
};

}  // namespace tbase
