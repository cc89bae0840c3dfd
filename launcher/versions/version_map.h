#pragma once

// Version maps: every file of an installation with its MD5 and size, and the version of the
// whole under the entry "version". Game versions are three numbers a_b_c that rank by a, then
// c, then b.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

struct VersionFileEntry {
  std::string md5;   // for the entry "version", the version of the whole map
  int64_t size = 0;  // 64-bit: game files exceed 2 GiB
};

// Ordered by the byte order of the names ('/'-separated paths relative to the installation).
using VersionMap = std::map<std::string, VersionFileEntry>;

inline constexpr char kVersionEntryName[] = "version";

// Reads and parses a map file; refuses (false, with a message) a map holding an unsafe name or a
// digest that is not 32 lowercase hexadecimal digits.
bool LoadVersionMap(const std::wstring& path, VersionMap& map, std::string& error);
bool ParseVersionMap(const std::string& text, VersionMap& map, std::string& error);
// The entries of the root's "list" when present, else of the root itself. Always true.
bool VersionMapFromJson(const Json::Value& root, VersionMap& map);
// Every file name safe as a relative path and every file digest well formed.
bool ValidateVersionMap(const VersionMap& map, std::string& error);

bool IsValidJson(const char* bytes, size_t length, std::string& error);

// Fills changed with the remote entries that are new or whose digest differs, appends to removed
// the local names that remote lacks; local is left holding exactly those names.
void DiffVersionMaps(VersionMap& local,
                     const VersionMap& remote,
                     VersionMap& changed,
                     std::vector<std::string>& removed);

std::string GetVersionMapVersion(const VersionMap& map);
// out := the version a map file names (list or flat form), else fallback.
void ReadVersionMapVersion(const std::wstring& path, std::string& out, const std::string& fallback);

// Whether candidate is a pre-download worth keeping against the installed (local) and released
// (remote) versions: 1 yes; 0 and negative codes say why not.
int CompareVersions(const std::string& candidate,
                    const std::string& local,
                    const std::string& remote);

// a_b_c as the player reads it: a split into groups of two digits, then c, then b.
void FormatGameVersion(const std::string& version, std::string& display);
