#pragma once

#include <string>

// The lowercase hex MD5 digest of bytes held in memory, as version maps and stores name them.
std::string Md5OfText(const std::string& text);
