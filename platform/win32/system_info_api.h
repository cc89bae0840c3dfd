#pragma once

// The machine's identification facts: the processor identification instruction, the computer
// name and the user's default locale id. Each has a test override, so that tests never depend
// on the real machine.

#include <string>

#include "platform/win32/windows_types.h"

constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_NO_DATA = 232;

using LCID = DWORD;

// The registers EAX, EBX, ECX, EDX of a leaf, in that order; zeros when the leaf is beyond the
// processor's highest.
void CpuId(int registers[4], int leaf);
// Every leaf then answers these four registers. Null restores the processor.
void SetCpuIdForTesting(const DWORD (*registers)[4]);

// The host name. size holds the buffer's size in bytes; on success it becomes the name's length.
// A short buffer gives FALSE with ERROR_BUFFER_OVERFLOW and the size needed, terminator included.
BOOL GetComputerNameA(LPSTR buffer, DWORD* size);
// The name to report, or null for the host's own.
void SetComputerNameForTesting(const char* name);

// The first set of LC_ALL, LC_MESSAGES and LANG, as a Windows locale id: the id of its language
// and territory, of its language alone when the territory is not known, 1033 (English, United
// States) for anything else.
LCID GetUserDefaultLCID();
// The locale id of a POSIX locale name such as "de_AT.UTF-8".
LCID LocaleIdFromPosixName(const std::string& name);
