#pragma once

// The table behind the resource calls: blobs linked into the executable register here before
// main runs; tests register their own. Entries live until the process ends.

#include "platform/win32/windows_types.h"

// A later entry with the same id and type replaces the earlier one. type must outlive the entry.
void RegisterResourceBlob(UINT id, LPCWSTR type, const BYTE* data, DWORD size);
// Forgets every entry (tests only).
void ClearResourceBlobsForTesting();
