#pragma once

// The answer of the public-address service becomes the address every later report carries.
// Worker only (kThreadMisc).

#include <string>

class LauncherData;

// The answer without any white space. A failed request (negative code), an empty answer or one
// that is not an address (an error page, say) falls back to the host's own address; an answer of
// only white space leaves the address empty, so that the next launcher check asks again.
// Stored in LauncherData::local_ip.
void StorePublicIpAnswer(LauncherData& data, int code, const std::string& body);
