#include "windows/setting_speed_text.h"

#include <algorithm>

namespace SettingComponents {

namespace {

// The number of the leading digits; any value past the maximum reads as one above it, so that a
// number too long for an int never wraps.
int LeadingNumber(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      break;
    value = value * 10 + (c - '0');
    if (value > kMaxSpeedLimit)
      return kMaxSpeedLimit + 1;
  }
  return value;
}

}  // namespace

std::string TypedSpeedText(const std::string& text) {
  if (text.empty())
    return text;
  return std::to_string(std::min(LeadingNumber(text), kMaxSpeedLimit));
}

int CommittedSpeed(const std::string& text) {
  if (text.empty())
    return kMinSpeedLimit;
  return std::clamp(LeadingNumber(text), kMinSpeedLimit, kMaxSpeedLimit);
}

}  // namespace SettingComponents
