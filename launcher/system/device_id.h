#pragma once

// The device id sent to the servers as "udid": the computer name, the processor sum and, when the
// adapter list can be read, the adapter value, as decimal texts without separators. Computed once
// per process; used from the worker thread.

#include <cstdint>
#include <string>

#include "platform/win32/adapter_api.h"

// Cached after the first call.
std::string GetDeviceId();
// The same text computed afresh from the machine's facts.
std::string ComputeDeviceId();

// The sum of the eight 16-bit halves of the four registers of processor leaf 0.
uint32_t GetProcessorSum();
// False when the adapter list cannot be read; else the first two adapters' folds combined, the
// smaller in the upper half.
bool GetAdapterValue(uint32_t& value);
// The address bytes as 16-bit little-endian words (an odd last byte unshifted), modulo 65536.
uint16_t FoldAdapterAddress(const IP_ADAPTER_INFO& adapter);
