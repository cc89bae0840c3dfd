#pragma once

// The one blocking primitive of the platform layer: poll() over descriptors with a time-out that is
// measured on the platform clock (real or test), so that every timed wait obeys the test clock.

#include <poll.h>

#include <vector>

#include "platform/win32/windows_types.h"

// Waits until one of `descriptors` is readable (its revents set) or until `timeout` milliseconds
// (INFINITE for none) have passed on the platform clock since `start`. Returns false on time-out.
bool WaitForReadable(std::vector<pollfd>& descriptors, DWORD timeout, DWORD start);

// Reads an eventfd or timerfd without blocking, so that it stops being readable.
void DrainDescriptor(int descriptor);
