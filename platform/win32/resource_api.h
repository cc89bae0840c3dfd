#pragma once

// Resources carried inside the executable, found by id and type as Windows' resource calls find
// them. The executable links a table of blobs (resource_table.h) that registers them at start.

#include "platform/win32/global_memory.h"
#include "platform/win32/windows_types.h"

struct ResourceEntry;
using HRSRC = const ResourceEntry*;

// An integer id in the form the resource calls take for a name.
inline LPCWSTR MAKEINTRESOURCEW(UINT id) {
  return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCWSTR name) {
  return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

// module null is the executable; other modules hold no resources. Names and types are integer
// ids or texts (types compared exactly).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource's bytes stay in place for the life of the process; nothing is to be freed.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
