#pragma once

// Processes. A command line is split by Windows' rules and started with that argument vector;
// no shell ever sees it. Children are reaped once their handles are closed.

#include <string>
#include <vector>

#include "platform/win32/sync_api.h"
#include "platform/win32/windows_types.h"

// Splits a command line as Windows does: blanks separate words; "..." groups; 2n backslashes
// before a quote give n backslashes and a quote that groups, 2n+1 give n and a literal quote;
// "" inside a group is a literal quote; empty quoted words are kept. The first word ends at the
// next blank, or at its closing quote, with no backslash rules.
std::vector<std::wstring> CommandLineToArgvW(const std::wstring& command_line);

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

constexpr DWORD STILL_ACTIVE = 259;

// Starts the program named by the command line's first word (or application when given) with the
// working folder (the current one when null). hThread is null.
BOOL CreateProcessW(LPCWSTR application,
                    const std::wstring& command_line,
                    LPCWSTR working_folder,
                    PROCESS_INFORMATION* information);

// The same with the words given one by one (the first is the program's own name for itself).
BOOL CreateProcessWithArguments(const std::wstring& program,
                                const std::vector<std::wstring>& words,
                                LPCWSTR working_folder,
                                PROCESS_INFORMATION* information);

// For a process handle: waits for it to end (milliseconds or INFINITE).
DWORD WaitForProcess(HANDLE process, DWORD milliseconds);
BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code);

// Ends the calling process at once, without clean-up.
[[noreturn]] void ExitProcessNow(UINT exit_code);
DWORD GetCurrentProcessId();
