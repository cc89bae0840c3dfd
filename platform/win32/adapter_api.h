#pragma once

// The network adapter list, which the device id takes its first entries from: an id that must not
// change between boots. When there are interfaces with a device behind them and a permanent
// address, the list holds those alone; virtual ones (bridges, veth pairs, ifb) often get random
// addresses at boot and sort first by name. Otherwise every interface is listed, those with a
// device first, then those with a permanent address. The loopback never is; within a rank the
// names sort. The facts come from /sys/class/net/<name>: "device" exists, "addr_assign_type" 0
// means a permanent address. A test may supply the list and the folder.

#include <string>
#include <vector>

#include "platform/win32/system_info_api.h"
#include "platform/win32/windows_types.h"

constexpr UINT MAX_ADAPTER_NAME_LENGTH = 256;
constexpr UINT MAX_ADAPTER_DESCRIPTION_LENGTH = 128;
constexpr UINT MAX_ADAPTER_ADDRESS_LENGTH = 8;
constexpr UINT MIB_IF_TYPE_OTHER = 1;
constexpr UINT MIB_IF_TYPE_ETHERNET = 6;

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
  // Room for the address lists and lease times nothing here reads, so that an entry takes the
  // room callers size their buffers by.
  BYTE Reserved[276];
};
static_assert(sizeof(IP_ADAPTER_INFO) == 704);

// Fills a linked list in info. ERROR_NO_DATA without adapters; ERROR_BUFFER_OVERFLOW with the
// size needed when *size is too small.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size);

struct AdapterFact {
  std::string name;
  std::vector<BYTE> address;
  bool loopback = false;
};
// The interfaces as the system would list them, ranked and sorted as the system's are; null
// restores the system's.
void SetAdaptersForTesting(const std::vector<AdapterFact>* adapters);
// The folder read in place of /sys/class/net; null restores it.
void SetNetClassFolderForTesting(const std::string* folder);
