/*
 * Builds a machine identifier from the computer name, a sum over processor registers and a value
 * folded from network adapter addresses. BuildDeviceId joins the parts for both public entry
 * points: GetDeviceId keeps its first result for the life of the process, and ComputeDeviceId asks
 * the system again on each call. Changing any of the arithmetic changes the identifier a machine
 * gets.
 */
#include "launcher/system/device_id.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/error_codes.h"
#include "platform/win32/system_info_api.h"

namespace {

constexpr ULONG kAdapterBufferSize = 22528;

const std::string& CachedComputerName() {
  static std::once_flag once;
  static std::string name;
  std::call_once(once, [] {
    char buffer[256] = {};
    DWORD size = sizeof(buffer);
    // On success size holds the length without the terminating NUL. On failure the name stays
    // empty, and call_once keeps it that way.
    if (GetComputerNameA(buffer, &size))
      name.assign(buffer, size);
  });
  return name;
}

// "PC" with sum 1234 and adapter value 567 gives "PC1234567". If the adapters cannot be read, the
// last part is left out rather than written as 0.
std::string BuildDeviceId(const std::string& computer_name) {
  std::string id = computer_name + std::to_string(GetProcessorSum());
  uint32_t adapter_value = 0;
  if (GetAdapterValue(adapter_value))
    id += std::to_string(adapter_value);
  return id;
}

}  // namespace

std::string GetDeviceId() {
  static std::once_flag once;
  static char id[260];
  std::call_once(once, [] {
    std::string text = BuildDeviceId(CachedComputerName());
    // The cached text is cut to 259 bytes to leave room for the NUL; ComputeDeviceId does not cut.
    size_t length = std::min(text.size(), sizeof(id) - 1);
    std::memcpy(id, text.data(), length);
    id[length] = '\0';
  });
  return id;
}

std::string ComputeDeviceId() {
  char buffer[256] = {};
  DWORD size = sizeof(buffer);
  std::string name;
  if (GetComputerNameA(buffer, &size))
    name.assign(buffer, size);
  return BuildDeviceId(name);
}

uint32_t GetProcessorSum() {
  int registers[4] = {};
  CpuId(registers, 0);
  uint32_t sum = 0;
  for (int value : registers) {
    // The unsigned cast keeps the shift from bringing in sign bits. A register of 0x00010002 adds
    // 2 + 1 = 3.
    auto word = static_cast<uint32_t>(value);
    sum += (word & 0xFFFF) + (word >> 16);
  }
  return sum;
}

bool GetAdapterValue(uint32_t& value) {
  std::vector<IP_ADAPTER_INFO> buffer(kAdapterBufferSize / sizeof(IP_ADAPTER_INFO));
  ULONG size = kAdapterBufferSize;
  // A machine without adapters or with a list too large for the buffer also ends here, so a first
  // entry exists below.
  if (GetAdaptersInfo(buffer.data(), &size) != ERROR_SUCCESS)
    return false;
  const IP_ADAPTER_INFO* first = buffer.data();
  const IP_ADAPTER_INFO* second = first->Next;
  uint32_t first_fold = FoldAdapterAddress(*first);
  if (!second) {
    value = first_fold;
    return true;
  }
  uint32_t second_fold = FoldAdapterAddress(*second);
  // Ordering by size makes the value independent of which of the two adapters is listed first:
  // folds 0x1234 and 0x0056 give 0x00561234 either way.
  value = (std::min(first_fold, second_fold) << 16) | std::max(first_fold, second_fold);
  return true;
}

// The bytes 01 02 03 04 05 06 add up as 0x0201 + 0x0403 + 0x0605 = 0x0C09. The length is capped so
// that the loop stays inside the address array.
uint16_t FoldAdapterAddress(const IP_ADAPTER_INFO& adapter) {
  UINT length = std::min<UINT>(adapter.AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
  uint32_t sum = 0;
  for (UINT i = 0; i < length; i += 2) {
    sum += adapter.Address[i];
    if (i + 1 < length)
      sum += 256u * adapter.Address[i + 1];
  }
  return static_cast<uint16_t>(sum & 0xFFFF);
}
