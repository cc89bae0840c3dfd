/*
 * Backs each critical section with a heap-allocated recursive mutex, so the owning thread may
 * enter again and must leave as often as it entered. Initialization must come before any other
 * call and deletion last, since the pointer is used unchecked; the spin count is merely stored.
 */
#include "platform/win32/sync_api.h"

#include <mutex>

namespace {

std::recursive_mutex* MutexOf(CRITICAL_SECTION* section) {
  return static_cast<std::recursive_mutex*>(section->mutex);
}

}  // namespace

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spin_count) {
  section->mutex = new std::recursive_mutex;
  section->SpinCount = spin_count;
  return TRUE;
}

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  InitializeCriticalSectionAndSpinCount(section, 0);
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
  MutexOf(section)->lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  return MutexOf(section)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  MutexOf(section)->unlock();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  delete MutexOf(section);
  section->mutex = nullptr;
}
