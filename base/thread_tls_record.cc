/*
 * Keeps one record pointer per thread, null until set; the slot does not own the record.
 */
#include "base/thread_tls_record.h"

namespace tbase {

namespace {

ThreadTlsRecord*& ThreadTlsRecordSlot() {
  thread_local ThreadTlsRecord* record = nullptr;
  return record;
}

}  // namespace

ThreadTlsRecord* GetThreadTlsRecord() {
  return ThreadTlsRecordSlot();
}

void SetThreadTlsRecord(ThreadTlsRecord* record) {
  ThreadTlsRecordSlot() = record;
}

}  // namespace tbase
