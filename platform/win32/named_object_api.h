#pragma once

// Named semaphores and mutexes that tell one process of the user from another. Each name is an
// open-file-description record lock on a file in $XDG_RUNTIME_DIR, or, when that is unset, missing
// or not writable, in "zor-launcher-<uid>" in $TMPDIR (else /tmp): a folder of mode 0700 that must
// be the user's and no link. The lock goes with the process, so a crash leaves nothing stale
// behind. The launcher and the game's stand-in find the same lock files through here.

#include <string>

#include "platform/win32/handle.h"
#include "platform/win32/windows_types.h"

struct SECURITY_ATTRIBUTES;

// Takes the name's lock. When another process holds it the handle is still returned and the last
// error is ERROR_ALREADY_EXISTS, as for an existing object. Null when the lock file cannot be made.
HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES* attributes,
                        LONG initial_count,
                        LONG maximum_count,
                        LPCWSTR name);

// With initial_owner the name's lock is taken as for a semaphore. Without it the lock is only
// tested and never taken, so a watcher never makes the object exist: the last error is
// ERROR_ALREADY_EXISTS while another process holds the lock.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initial_owner, LPCWSTR name);

// The file that carries a name's lock.
std::string NamedObjectLockPath(LPCWSTR name);
