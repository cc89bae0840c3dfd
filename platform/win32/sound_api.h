#pragma once

// Sound files played through the desktop's sound server by its player (paplay, of Debian's
// pulseaudio-utils), started as a child process. The call never waits for the sound to end,
// with or without SND_ASYNC, so that the caller's thread is never held up by it. Any thread.

#include "platform/win32/windows_types.h"

constexpr DWORD SND_ASYNC = 0x00000001;
constexpr DWORD SND_NODEFAULT = 0x00000002;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_SYSTEM = 0x00200000;

// Only files (SND_FILENAME) are played. False when the file is no regular file or there is no
// player on the PATH.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
