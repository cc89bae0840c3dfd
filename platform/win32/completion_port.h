#pragma once

// The IO completion port, as a queue of packets behind an eventfd. Nothing is bound to it but
// posted packets: files are never associated with a port in this system.

#include "platform/win32/handle.h"
#include "platform/win32/windows_types.h"

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

// Only the form that makes a new port (file INVALID_HANDLE_VALUE, no existing port) is offered.
HANDLE CreateIoCompletionPort(HANDLE file,
                              HANDLE existing_port,
                              ULONG_PTR completion_key,
                              DWORD concurrency);
BOOL PostQueuedCompletionStatus(HANDLE port,
                                DWORD bytes_transferred,
                                ULONG_PTR completion_key,
                                OVERLAPPED* overlapped);
// FALSE with a null overlapped pointer and WAIT_TIMEOUT as the last error when no packet came in
// time; the time-out runs on the platform clock.
BOOL GetQueuedCompletionStatus(HANDLE port,
                               DWORD* bytes_transferred,
                               ULONG_PTR* completion_key,
                               OVERLAPPED** overlapped,
                               DWORD milliseconds);
