#pragma once

// Free-space checks: each drive that holds the game or the launcher needs 4 GiB free.

#include <cstdint>
#include <functional>
#include <string>

inline constexpr uint64_t kMinFreeDiskBytes = 4294967296ULL;

// True: go on now (enough space, or the space cannot be read, which a notice reports). False: a
// box built from message is open and callback gets 1 for the yes button, 0 otherwise.
bool CheckDriveSpace(const std::wstring& path,
                     const std::function<std::wstring()>& message,
                     const std::wstring& no_id,
                     const std::wstring& yes_id,
                     std::function<void(int)> callback);
