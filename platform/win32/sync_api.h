#pragma once

// Events, waits, critical sections and threads.

#include "platform/win32/handle.h"
#include "platform/win32/windows_types.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

struct SECURITY_ATTRIBUTES;

HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes,
                    BOOL manual_reset,
                    BOOL initial_state,
                    LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Waits for an event or a thread; the time-out runs on the platform clock (clock.h).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Recursive, like Windows'. The spin count is kept but not used: the mutex spins by itself.
struct CRITICAL_SECTION {
  void* mutex;
  DWORD SpinCount;
};
BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spin_count);
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr UINT CREATE_SUSPENDED = 0x4;

using ThreadStartRoutine = UINT (*)(void* argument);

// The runtime library's thread start: returns the thread's handle (0 on failure) and its id. The
// handle is signalled once the thread has ended, after its thread-local objects are destroyed.
// CREATE_SUSPENDED is not offered.
uintptr_t BeginThreadEx(SECURITY_ATTRIBUTES* security,
                        UINT stack_size,
                        ThreadStartRoutine start,
                        void* argument,
                        UINT flags,
                        UINT* thread_id);
DWORD GetCurrentThreadId();
// Linux threads of one user share one scheduling level and raising it needs privileges, so the
// priority is only recorded.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// A thread cannot be killed safely on Linux: the thread is left to end by itself (detached) and
// FALSE is returned.
BOOL TerminateThread(HANDLE thread, DWORD exit_code);
