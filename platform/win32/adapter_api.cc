/*
 * Gathers the interfaces from the system or a test's override, drops loopback and ranks the rest
 * by how steady their address is, then copies them into the caller's buffer as a linked list. The
 * overrides are the only shared state and sit behind one mutex, released after gathering and taken
 * again briefly while ranking. Nothing is cached, so each call gathers the list afresh.
 */
#include "platform/win32/adapter_api.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win32/atomic_file.h"
#include "platform/win32/error_codes.h"

namespace {

struct Adapter {
  AdapterFact fact;
  DWORD index = 0;
  UINT type = MIB_IF_TYPE_OTHER;
};

// Guards the four variables below. The flags are separate from the values so that an empty list or
// folder name can still be an override.
std::mutex overrides_lock;
bool adapters_override_set = false;
std::vector<AdapterFact> adapters_override;
bool net_class_override_set = false;
std::string net_class_override;

std::string NetClassFolder() {
  std::lock_guard<std::mutex> guard(overrides_lock);
  return net_class_override_set ? net_class_override : std::string("/sys/class/net");
}

// 3: a device with a permanent address; 2: a device whose address is random or set; 1: a
// permanent address with no device; 0: neither, as for bridges, veth pairs and ifb.
int Steadiness(const std::string& net_class, const std::string& name) {
  std::string folder = net_class + "/" + name;
  struct stat info;
  bool has_device = ::lstat((folder + "/device").c_str(), &info) == 0;
  std::string assign_type;
  // The kernel ends the value with a newline. A file that cannot be read counts as not permanent.
  bool permanent = ReadSmallFile(folder + "/addr_assign_type", assign_type) &&
                   (assign_type == "0" || assign_type == "0\n");
  return (has_device ? 2 : 0) + (permanent ? 1 : 0);
}

constexpr int kHardwareWithPermanentAddress = 3;

// Only hardware with a permanent address counts while there is any: one virtual adapter beside it
// would still change the id at boot.
std::vector<Adapter> Ranked(const std::vector<Adapter>& listed) {
  std::string net_class = NetClassFolder();
  std::vector<std::pair<int, Adapter>> ranked;
  for (const Adapter& adapter : listed) {
    if (!adapter.fact.loopback)
      ranked.emplace_back(Steadiness(net_class, adapter.fact.name), adapter);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first)
      return a.first > b.first;
    return a.second.fact.name < b.second.fact.name;
  });
  // After sorting, the first entry has the highest rank, so it alone tells whether any 3 exists.
  // Ranks 3, 2 and 0 leave just the 3; ranks 2, 1 and 0 are all kept.
  bool steady_only = !ranked.empty() && ranked.front().first == kHardwareWithPermanentAddress;
  std::vector<Adapter> adapters;
  for (const auto& [steadiness, adapter] : ranked) {
    if (!steady_only || steadiness == kHardwareWithPermanentAddress)
      adapters.push_back(adapter);
  }
  return adapters;
}

std::vector<Adapter> SystemAdapters() {
  std::vector<Adapter> adapters;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    return adapters;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // getifaddrs returns a separate entry for each address of an interface, and some entries have
    // none. The AF_PACKET entry carries the hardware address, so skipping the others also avoids
    // listing an interface twice.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
      continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    Adapter adapter;
    adapter.fact.name = entry->ifa_name;
    adapter.fact.loopback = entry->ifa_flags & IFF_LOOPBACK;
    // Some link types have addresses longer than the 8 bytes sll_addr holds, so the length is cut
    // before copying.
    size_t length = std::min<size_t>(link->sll_halen, MAX_ADAPTER_ADDRESS_LENGTH);
    adapter.fact.address.assign(link->sll_addr, link->sll_addr + length);
    adapter.index = static_cast<DWORD>(link->sll_ifindex);
    adapter.type = link->sll_hatype == ARPHRD_ETHER ? MIB_IF_TYPE_ETHERNET : MIB_IF_TYPE_OTHER;
    adapters.push_back(adapter);
  }
  ::freeifaddrs(list);
  return adapters;
}

std::vector<Adapter> ListedAdapters() {
  std::lock_guard<std::mutex> guard(overrides_lock);
  // SystemAdapters runs with the lock held, so it must not call NetClassFolder, which takes the
  // same non-recursive lock.
  if (!adapters_override_set)
    return SystemAdapters();
  std::vector<Adapter> adapters;
  DWORD index = 1;
  for (const AdapterFact& fact : adapters_override)
    adapters.push_back({fact, index++, MIB_IF_TYPE_ETHERNET});
  return adapters;
}

// Cuts text that is too long and ends it with a NUL: a field of 260 bytes takes at most 259
// characters. The room must be at least 1, or room - 1 wraps around.
void CopyText(char* out, size_t room, const std::string& text) {
  size_t length = std::min(room - 1, text.size());
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) {
  if (!size)
    return ERROR_INVALID_PARAMETER;
  std::vector<Adapter> adapters = Ranked(ListedAdapters());
  if (adapters.empty())
    return ERROR_NO_DATA;
  uint64_t needed = adapters.size() * sizeof(IP_ADAPTER_INFO);
  // A null info asks for the size: two adapters need 2 * 704 = 1408 bytes. The next call gathers
  // the list again, so a caller may get this result a second time if an adapter has appeared
  // meanwhile.
  if (!info || *size < needed) {
    *size = static_cast<ULONG>(needed);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(info, 0, needed);
  for (size_t i = 0; i < adapters.size(); ++i) {
    IP_ADAPTER_INFO& entry = info[i];
    const Adapter& adapter = adapters[i];
    // The links point into the caller's buffer, so a copy of the buffer would still link to the
    // original.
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

void SetNetClassFolderForTesting(const std::string* folder) {
  std::lock_guard<std::mutex> guard(overrides_lock);
  net_class_override_set = folder != nullptr;
  net_class_override = folder ? *folder : std::string();
}

void SetAdaptersForTesting(const std::vector<AdapterFact>* adapters) {
  std::lock_guard<std::mutex> guard(overrides_lock);
  adapters_override_set = adapters != nullptr;
  adapters_override = adapters ? *adapters : std::vector<AdapterFact>{};
}
