#include "analytics/local_ip_address.h"

#include <vector>

#include "platform/win32/system_info_api.h"
#include "platform/win32/winsock_api.h"

std::string GetLocalIpAddress() {
  char name[128] = {};
  DWORD size = sizeof(name);
  if (!GetComputerNameA(name, &size))
    return "";
  // Only the worker resolves names this way, so the resolver's shared answer is not raced.
  hostent* host = gethostbyname(name);
  if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list == nullptr)
    return "";
  std::vector<std::string> addresses;
  for (char** entry = host->h_addr_list; *entry != nullptr; ++entry) {
    in_addr address;
    std::copy(*entry, *entry + sizeof(address), reinterpret_cast<char*>(&address));
    addresses.push_back(inet_ntoa(address));
  }
  return addresses.empty() ? "" : addresses.front();
}
