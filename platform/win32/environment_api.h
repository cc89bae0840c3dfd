#pragma once

// The process's environment variables.

#include "platform/win32/windows_types.h"

#include <string>

// The value, or false when the variable is not set.
bool GetEnvironmentText(LPCWSTR name, std::wstring& value);
// A null value removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
