/*
 * Maps ids to framework threads under one process-wide lock, and posts closures through the loop
 * proxy found for an id. A thread's registration count and id live in its own thread-local record,
 * so they are changed outside the lock.
 */
#include "base/thread_registry.h"

#include <map>

#include "base/framework_thread.h"
#include "base/thread_tls_record.h"
#include "platform/win32/sync_api.h"

namespace {

struct Registry {
  Registry() { InitializeCriticalSectionAndSpinCount(&lock, 2000); }
  CRITICAL_SECTION lock;
  std::map<int, tbase::FrameworkThread*> threads;
};

Registry& GetRegistry() {
  // Never destroyed: threads may still look it up while the process exits.
  static Registry* registry = new Registry;
  return *registry;
}

// Holds the registry lock for the enclosing scope, early returns included.
class RegistryLock {
 public:
  RegistryLock() { EnterCriticalSection(&GetRegistry().lock); }
  ~RegistryLock() { LeaveCriticalSection(&GetRegistry().lock); }
};

}  // namespace

bool ThreadRegistry::RegisterThread(int id) {
  tbase::ThreadTlsRecord* record = tbase::GetThreadTlsRecord();
  if (id < 0 || !record)
    return false;
  {
    RegistryLock hold;
    auto& threads = GetRegistry().threads;
    auto found = threads.find(id);
    // The same thread may take its id again: emplace then changes nothing and only the count
    // grows.
    if (found != threads.end() && found->second != record->owner)
      return false;
    threads.emplace(id, record->owner);
  }
  ++record->registration_count;
  record->registered_id = id;
  return true;
}

bool ThreadRegistry::UnregisterThread() {
  tbase::ThreadTlsRecord* record = tbase::GetThreadTlsRecord();
  if (!record || record->registration_count < 1)
    return false;
  // After two registrations the first call only lowers the count; the second removes the map
  // entry.
  if (--record->registration_count == 0) {
    {
      RegistryLock hold;
      GetRegistry().threads.erase(record->registered_id);
    }
    record->registered_id = -1;
  }
  return true;
}

std::shared_ptr<tbase::MessageLoopProxy> ThreadRegistry::GetMessageLoopProxy(int id) {
  RegistryLock hold;
  auto& threads = GetRegistry().threads;
  auto found = threads.find(id);
  if (found == threads.end())
    return nullptr;
  // Read under the lock, so the entry cannot be unregistered while its thread pointer is in use.
  return found->second->message_loop_proxy();
}

bool ThreadRegistry::PostTask(int id, std::function<void()> closure) {
  // The lookup has released the registry lock by now, so posting happens outside it.
  std::shared_ptr<tbase::MessageLoopProxy> proxy = GetMessageLoopProxy(id);
  if (!proxy)
    return false;
  return proxy->PostTask(std::move(closure));
}

bool ThreadRegistry::PostDelayedTask(int id,
                                     std::function<void()> closure,
                                     tbase::TimeDelta delay) {
  std::shared_ptr<tbase::MessageLoopProxy> proxy = GetMessageLoopProxy(id);
  if (!proxy)
    return false;
  return proxy->PostDelayedTask(std::move(closure), delay);
}

void ThreadRegistry::PostRepeatedTask(int id,
                                      const tbase::WeakCallback<std::function<void()>>& task,
                                      tbase::TimeDelta delay,
                                      int times) {
  // A count of 0 (or below -1) would otherwise never run out.
  if (times == 0 || times < -1)
    return;
  std::shared_ptr<tbase::MessageLoopProxy> proxy = GetMessageLoopProxy(id);
  if (!proxy)
    return;
  // Each round is a fresh delayed post with a new lookup, so the chain also stops once the id is
  // no longer registered.
  proxy->PostDelayedTask([id, task, delay, times] { RunRepeatedly(id, task, delay, times); },
                         delay);
}

void ThreadRegistry::RunRepeatedly(int id,
                                   tbase::WeakCallback<std::function<void()>> task,
                                   tbase::TimeDelta delay,
                                   int times) {
  if (task.Expired())
    return;
  task();
  // The task may have destroyed its owner or cancelled its flag, so it is tested again before the
  // next post.
  if (task.Expired())
    return;
  // A count of 3 goes 2, 1, 0 and stops at 0; -1 stays -1.
  int next = times == -1 ? -1 : times - 1;
  if (next != 0)
    PostRepeatedTask(id, task, delay, next);
}

int ThreadRegistry::CurrentThreadId() {
  tbase::ThreadTlsRecord* record = tbase::GetThreadTlsRecord();
  return record ? record->registered_id : -1;
}
