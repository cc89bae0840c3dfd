#pragma once

// The one check for every name, digest and version text that comes from a server or a file and
// becomes part of a local path. Nothing outside the folder a name belongs to may be reached.

#include <string>

// Relative, '/' or '\' separated, with no empty, "." or ".." segment, no drive, no root, and no
// NUL, control character or ':'.
bool IsSafeRelativeName(const std::string& name);

// Exactly 32 lowercase hexadecimal digits.
bool IsValidMd5Text(const std::string& md5);

// Exactly three decimal numbers joined by '_', as game versions are written.
bool IsValidVersionPathText(const std::string& version);
