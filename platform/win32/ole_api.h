#pragma once

// OLE has no counterpart here: nothing of the launcher uses COM objects, so initialising it for
// a thread does nothing and succeeds.

#include <cstdint>

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;

HRESULT OleInitialize(void* reserved);
void OleUninitialize();
