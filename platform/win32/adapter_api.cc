#include "platform/win32/adapter_api.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win32/error_codes.h"

namespace {

struct Adapter {
  AdapterFact fact;
  DWORD index = 0;
  UINT type = MIB_IF_TYPE_OTHER;
};

std::mutex overrides_lock;
bool adapters_override_set = false;
std::vector<AdapterFact> adapters_override;

std::vector<Adapter> SystemAdapters() {
  std::vector<Adapter> adapters;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    return adapters;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
      continue;
    if (entry->ifa_flags & IFF_LOOPBACK)
      continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    Adapter adapter;
    adapter.fact.name = entry->ifa_name;
    size_t length = std::min<size_t>(link->sll_halen, MAX_ADAPTER_ADDRESS_LENGTH);
    adapter.fact.address.assign(link->sll_addr, link->sll_addr + length);
    adapter.index = static_cast<DWORD>(link->sll_ifindex);
    adapter.type = link->sll_hatype == ARPHRD_ETHER ? MIB_IF_TYPE_ETHERNET : MIB_IF_TYPE_OTHER;
    adapters.push_back(adapter);
  }
  ::freeifaddrs(list);
  std::sort(adapters.begin(), adapters.end(),
            [](const Adapter& a, const Adapter& b) { return a.fact.name < b.fact.name; });
  return adapters;
}

std::vector<Adapter> CurrentAdapters() {
  std::lock_guard<std::mutex> guard(overrides_lock);
  if (!adapters_override_set)
    return SystemAdapters();
  std::vector<Adapter> adapters;
  DWORD index = 1;
  for (const AdapterFact& fact : adapters_override)
    adapters.push_back({fact, index++, MIB_IF_TYPE_ETHERNET});
  return adapters;
}

void CopyText(char* out, size_t room, const std::string& text) {
  size_t length = std::min(room - 1, text.size());
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) {
  if (!size)
    return ERROR_INVALID_PARAMETER;
  std::vector<Adapter> adapters = CurrentAdapters();
  if (adapters.empty())
    return ERROR_NO_DATA;
  uint64_t needed = adapters.size() * sizeof(IP_ADAPTER_INFO);
  if (!info || *size < needed) {
    *size = static_cast<ULONG>(needed);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(info, 0, needed);
  for (size_t i = 0; i < adapters.size(); ++i) {
    IP_ADAPTER_INFO& entry = info[i];
    const Adapter& adapter = adapters[i];
    entry.Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
    entry.ComboIndex = adapter.index;
    CopyText(entry.AdapterName, sizeof(entry.AdapterName), adapter.fact.name);
    CopyText(entry.Description, sizeof(entry.Description), adapter.fact.name);
    size_t length = std::min<size_t>(adapter.fact.address.size(), MAX_ADAPTER_ADDRESS_LENGTH);
    entry.AddressLength = static_cast<UINT>(length);
    if (length)
      std::memcpy(entry.Address, adapter.fact.address.data(), length);
    entry.Index = adapter.index;
    entry.Type = adapter.type;
  }
  return ERROR_SUCCESS;
}

void SetAdaptersForTesting(const std::vector<AdapterFact>* adapters) {
  std::lock_guard<std::mutex> guard(overrides_lock);
  adapters_override_set = adapters != nullptr;
  adapters_override = adapters ? *adapters : std::vector<AdapterFact>{};
}
