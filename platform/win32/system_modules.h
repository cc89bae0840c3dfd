#pragma once

// The system libraries that GetModuleHandleW knows by name; their functions are the few that
// GetProcAddress answers.

#include "platform/win32/windows_types.h"

// "user32.dll" in any case, else null.
HMODULE SystemModuleNamed(LPCWSTR name);
HMODULE User32Module();
