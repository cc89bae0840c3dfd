#pragma once

// The host's own first IPv4 address in dotted form, or "" when the host name does not resolve to
// one. The fallback when the public-address service gives no answer.

#include <string>

std::string GetLocalIpAddress();
