/*
 * Turns the public-address service's answer into the address later reports carry, falling back to
 * the host's own when the answer is unusable.
 */
#include "analytics/public_ip_report.h"

#include <mutex>

#include "analytics/analytics_facts.h"
#include "launcher/data/launcher_data.h"

namespace {

// The longest text form of an IPv6 address with an IPv4 tail.
constexpr size_t kMaxAddressLength = 45;

bool IsWhiteSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string WithoutWhiteSpace(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (!IsWhiteSpaceByte(c))
      kept += c;
  }
  return kept;
}

// Dotted IPv4 or colon-separated IPv6 characters only.
bool LooksLikeAddress(const std::string& text) {
  if (text.size() > kMaxAddressLength)
    return false;
  for (char c : text) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '.' && c != ':')
      return false;
  }
  return true;
}

std::string AddressOfAnswer(int code, const std::string& body) {
  // Only negative codes count as failure here; any other code leaves the decision to the body.
  if (code < 0 || body.empty())
    return GetAnalyticsFacts().LocalIpAddress();
  std::string address = WithoutWhiteSpace(body);
  // "<html>" is refused at its first character. A text emptied by the white-space removal passes,
  // since there is no character to refuse.
  if (!LooksLikeAddress(address))
    return GetAnalyticsFacts().LocalIpAddress();
  return address;
}

}  // namespace

void StorePublicIpAnswer(LauncherData& data, int code, const std::string& body) {
  // Worked out before the lock is taken, so that a slow host name lookup does not hold up other
  // users of LauncherData.
  std::string address = AddressOfAnswer(code, body);
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  data.local_ip = address;
}
