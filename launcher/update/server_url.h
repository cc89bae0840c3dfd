#pragma once

// What the download manager makes of the server addresses and file names it is given before
// they become URLs.

#include <string>
#include <vector>

bool IsHttpsUrl(const std::string& url);

// An http or https URL naming a host; anything else would reach libcurl as a bare file name.
bool IsServerAddress(const std::string& address);

// The server addresses of the list, in order; the rest go to refused.
std::vector<std::string> KeepServerAddresses(const std::vector<std::string>& list,
                                             std::vector<std::string>& refused);

// Every byte but the unreserved ones and "/" percent-encoded, so that a file named "a b" or
// "a#b" is asked for by its own name.
std::string EncodeUrlPath(const std::string& path);
