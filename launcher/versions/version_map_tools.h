#pragma once

// The release tools that write the version maps of the launcher's own files.

#include <string>

// .\launcher_version_map.txt: launcher.exe, resources.zip, the four fonts and everything in cef.
void MakeLauncherVersionMap(const std::wstring& version);
// .\dependence_version_map.txt: everything below .\dependence.
void MakeDependenceVersionMap(const std::wstring& version);
