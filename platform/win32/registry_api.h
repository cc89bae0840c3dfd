#pragma once

// The registry calls the launcher makes, over a small store of our own. Values the launcher
// writes and reads back (font registration, the Run value "ZORLauncher", its record of the fonts
// it installed) are kept in $XDG_CONFIG_HOME/ZORLauncher/registry.json, replaced atomically; the
// Run value also writes or removes the XDG autostart entry. The machine keys are read-only and
// answered from the system's own files (system_facts.h). Every other key is not found.

#include <cstdint>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/windows_types.h"

struct RegistryKey;
using HKEY = RegistryKey*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<LONG>(0x80000002)));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr LSTATUS ERROR_MORE_DATA = 234;
constexpr LSTATUS ERROR_BADDB = 1009;

// Keys are paths below root with '\' between their parts, compared without regard to ASCII
// case; a trailing '\' is ignored. Opening for KEY_SET_VALUE fails with ERROR_ACCESS_DENIED on a
// read-only key. The WOW6432Node form of the Run key names the same key as the plain form.
LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR sub_key, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCloseKey(HKEY key);

// As Windows: null data asks only for the size; a short buffer gives ERROR_MORE_DATA and the
// size needed. Strings come with their terminator: UTF-8 bytes for the narrow call, wchar_t
// units for the wide one.
LSTATUS RegQueryValueExA(HKEY key,
                         LPCSTR name,
                         DWORD* reserved,
                         DWORD* type,
                         BYTE* data,
                         DWORD* size);
LSTATUS RegQueryValueExW(HKEY key,
                         LPCWSTR name,
                         DWORD* reserved,
                         DWORD* type,
                         BYTE* data,
                         DWORD* size);
// REG_SZ data is wchar_t units (a missing terminator is tolerated); REG_DWORD data is 4 bytes.
// Other types give ERROR_INVALID_PARAMETER. A store file that cannot be parsed is never
// overwritten: writes then fail with ERROR_BADDB.
LSTATUS RegSetValueExW(HKEY key,
                       LPCWSTR name,
                       DWORD reserved,
                       DWORD type,
                       const BYTE* data,
                       DWORD size);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);

// The store file's path; empty when there is no configuration folder.
std::string RegistryStorePath();
