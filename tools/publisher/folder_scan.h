#pragma once

// Collects the files of a version's folder with their digests, named as version maps name them.

#include <string>
#include <vector>

#include "tools/publisher/published_file.h"

// Every regular file below folder at any depth, in the byte order of the names. Fails on a name
// a version map cannot carry (a backslash, a control character, the top-level name "version")
// and on a file of 2 GiB or more, whose size does not fit a map entry.
bool ScanGameFolder(const std::string& folder,
                    std::vector<PublishedFile>& files,
                    std::string& error);

// The digest and size of one file that will carry that name.
bool DigestPublishedFile(const std::string& name,
                         const std::string& path,
                         PublishedFile& file,
                         std::string& error);

// The launcher's own files: launcher.exe, resources.zip, the four fonts, then every file below
// cef; missing ones are left out.
bool ScanLauncherFolder(const std::string& folder,
                        std::vector<PublishedFile>& files,
                        std::string& error);
