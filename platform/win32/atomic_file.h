#pragma once

// Whole-file replacement for the platform's own small files: the new content goes to a temporary
// file beside the target and is renamed over it, so readers see the old file or the new one.

#include <string>

// Creates the missing parent folders. False (errno set) when any byte could not be written.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);
// The whole file; false when it cannot be opened or read.
bool ReadSmallFile(const std::string& path, std::string& content);
// Creates every missing folder along path.
bool CreateFolders(const std::string& path);
