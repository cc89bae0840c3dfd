/*
 * Guards a raw loop pointer with a lock that is held for the whole of each post. The loop's
 * destructor calls DetachLoop, which therefore waits for a post in progress and makes later ones
 * fail. The lock is always taken before the loop's own queue lock.
 */
#include "base/message_loop_proxy.h"

#include <memory>
#include <utility>

#include "base/message_loop.h"

namespace tbase {

MessageLoopProxy::MessageLoopProxy(MessageLoop* target) : target_loop_(target) {
  InitializeCriticalSectionAndSpinCount(&lock_, 2000);
}

MessageLoopProxy::~MessageLoopProxy() {
  // The thread that queued this proxy's deletion may still be leaving the lock.
  EnterCriticalSection(&lock_);
  LeaveCriticalSection(&lock_);
  DeleteCriticalSection(&lock_);
}

bool MessageLoopProxy::PostTaskHelper(std::function<void()>& closure,
                                      TimeDelta delay,
                                      bool nestable) {
  EnterCriticalSection(&lock_);
  bool posted = target_loop_ != nullptr;
  if (posted) {
    // A zero delay counts as no delay and skips the clock and the heap. Without a loop the closure
    // is not moved from, so it is destroyed in the calling post method, after the lock is
    // released.
    bool delayed = delay.ToMicroseconds() != 0;
    if (nestable && delayed)
      target_loop_->PostDelayedTask(std::move(closure), delay);
    else if (nestable)
      target_loop_->PostTask(std::move(closure));
    else if (delayed)
      target_loop_->PostNonNestableDelayedTask(std::move(closure), delay);
    else
      target_loop_->PostNonNestableTask(std::move(closure));
  }
  LeaveCriticalSection(&lock_);
  return posted;
}

bool MessageLoopProxy::PostTask(std::function<void()> closure) {
  return PostTaskHelper(closure, TimeDelta(), true);
}

bool MessageLoopProxy::PostDelayedTask(std::function<void()> closure, TimeDelta delay) {
  return PostTaskHelper(closure, delay, true);
}

bool MessageLoopProxy::PostNonNestableTask(std::function<void()> closure) {
  return PostTaskHelper(closure, TimeDelta(), false);
}

bool MessageLoopProxy::PostNonNestableDelayedTask(std::function<void()> closure, TimeDelta delay) {
  return PostTaskHelper(closure, delay, false);
}

bool MessageLoopProxy::BelongsToCurrentThread() {
  EnterCriticalSection(&lock_);
  // The null test matters because Current() is also null on a thread without a loop, and two nulls
  // would compare equal.
  bool belongs = target_loop_ != nullptr && target_loop_ == MessageLoop::Current();
  LeaveCriticalSection(&lock_);
  return belongs;
}

void MessageLoopProxy::DetachLoop() {
  EnterCriticalSection(&lock_);
  target_loop_ = nullptr;
  LeaveCriticalSection(&lock_);
}

void MessageLoopProxy::OnDestruct() {
  EnterCriticalSection(&lock_);
  bool delete_now = true;
  // With the loop detached, or already on its thread, the proxy can be deleted directly.
  if (target_loop_ && target_loop_ != MessageLoop::Current()) {
    // The closure owns the proxy, so that a loop destroyed before running it still frees it.
    std::shared_ptr<MessageLoopProxy> owner(this);
    auto delete_proxy = ToWeakCallback([owner]() mutable { owner.reset(); });
    target_loop_->AddToIncomingQueue(PendingTask(std::move(delete_proxy), 0, false));
    delete_now = false;
  }
  // Released before the deletion below, because the lock is a member of the proxy and its
  // destructor takes it again.
  LeaveCriticalSection(&lock_);
  if (delete_now)
    delete this;
}

}  // namespace tbase
