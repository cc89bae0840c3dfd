/*
 * Compares the caller's registered id with the expected one and ends the process on a mismatch.
 */
#include "base/thread_check.h"

#include <cstdio>
#include <cstdlib>

#include "base/framework_thread.h"
#include "base/thread_registry.h"
#include "base/thread_tls_record.h"

namespace tbase {

namespace {

// Gives "?" for a thread without a record or owner, so the message can still be printed.
const char* CurrentThreadName() {
  ThreadTlsRecord* record = GetThreadTlsRecord();
  return record && record->owner ? record->owner->name().c_str() : "?";
}

}  // namespace

void CheckCurrentlyOn(int id, const char* function) {
  int current = ThreadRegistry::CurrentThreadId();
  if (current < 0 || current == id)
    return;
  std::fprintf(stderr, "wrong thread: %s runs on thread %d (%s); it belongs to thread %d\n",
               function, current, CurrentThreadName(), id);
  // abort need not flush streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace tbase
