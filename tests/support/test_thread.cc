/*
 * Posts a closure to a registered thread and blocks the caller until it has run; nothing runs if
 * the post fails.
 */
#include "tests/support/test_thread.h"

#include <condition_variable>
#include <mutex>

#include "base/thread_registry.h"

void TestThread::RunSync(const std::function<void()>& closure) {
  std::mutex mutex;
  std::condition_variable done;
  bool ran = false;
  bool posted = ThreadRegistry::PostTask(id_, [&] {
    closure();
    // Notifying under the lock keeps the caller from returning and destroying done mid-call.
    std::lock_guard<std::mutex> guard(mutex);
    ran = true;
    done.notify_one();
  });
  if (!posted)
    return;
  std::unique_lock<std::mutex> guard(mutex);
  done.wait(guard, [&] { return ran; });
}

void TestThread::Init() {
  ThreadRegistry::RegisterThread(id_);
}

void TestThread::Cleanup() {
  ThreadRegistry::UnregisterThread();
}
