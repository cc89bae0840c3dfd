#pragma once

// Permission bits of the files the launcher installs: Windows has no executable bit, Linux needs
// one on programs and scripts.

#include "platform/win32/windows_types.h"

// Sets the file's mode to 0755 when executable, else 0644. Links are left alone.
BOOL SetInstalledFileModeA(LPCSTR path, bool executable);
BOOL SetInstalledFileModeW(LPCWSTR path, bool executable);
