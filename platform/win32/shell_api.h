#pragma once

// The shell's "open" of an address: only http and https addresses are opened, in the desktop's
// browser (xdg-open), as one argument and never through a shell.

#include <string>

#include "platform/win32/window_api.h"

constexpr int SW_SHOWNORMAL = 1;

// Returns a value above 32 on success, as Windows does; 2 (file not found) when refused.
HINSTANCE ShellExecuteA(HWND owner,
                        LPCSTR verb,
                        LPCSTR file,
                        LPCSTR parameters,
                        LPCSTR folder,
                        int show);

// Whether an address may be opened: http:// or https:// (case-insensitive) and no control
// characters.
bool IsOpenableWebAddress(const char* address);

// Tests name a program that stands in for the browser opener; empty restores it.
void SetWebOpenerForTesting(const std::wstring& program);
