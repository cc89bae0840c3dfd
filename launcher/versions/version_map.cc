/*
 * Turns JSON version maps into sorted maps of file entries, checks them, and compares maps and
 * version numbers to tell what has changed. LoadVersionMap reads a file and hands its text to
 * ParseVersionMap, which extracts the entries with VersionMapFromJson and accepts them only after
 * ValidateVersionMap. VersionMapFromJson does no such checking itself, so its direct callers must
 * validate. The entry "version" is not a file: its md5 field carries the version of the map, which
 * is why validation skips it and the diff drops it from the changed files.
 */
#include "launcher/versions/version_map.h"

#include <memory>
#include <tuple>

#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "launcher/versions/update_path_validator.h"

namespace {

// No game file comes near this; a larger size can only be hostile and would make the download
// plan billions of chunks.
constexpr int64_t kMaxVersionFileSize = int64_t{1} << 40;

// A member's text as jsoncpp writes scalars; empty for objects and arrays.
std::string ScalarText(const Json::Value& value) {
  if (value.isNull() || value.isArray() || value.isObject())
    return std::string();
  return value.asString();
}

// A missing size counts as 0 and a fractional 12.7 becomes 12. A negative integer passes through
// unchanged, and ValidateVersionMap refuses it just as it refuses -1.
int64_t SizeOf(const Json::Value& entry) {
  const Json::Value& size = entry["size"];
  if (size.isInt64())
    return size.asInt64();
  // The bound stays below 2^63, about 9.22e18, because converting a larger double to int64_t is
  // undefined.
  if (size.isDouble() && size.asDouble() >= 0 && size.asDouble() < 9.2e18)
    return static_cast<int64_t>(size.asDouble());
  return size.isNull() ? 0 : -1;  // -1 marks a size the validator refuses
}

using Rank = std::tuple<int, int, int>;

bool RankOf(const std::string& version, Rank& rank) {
  int first, third, second;
  if (!ParseVersionTriple(version, first, third, second))
    return false;
  // Tuples compare from left to right, so the second number that ParseVersionTriple delivers
  // outweighs the last one.
  rank = {first, third, second};
  return true;
}

}  // namespace

bool LoadVersionMap(const std::wstring& path, VersionMap& map, std::string& error) {
  // ParseVersionMap leaves map alone when it fails, so clearing it here is what makes a failed
  // load end with an empty map.
  map.clear();
  std::string text;
  if (!ReadWholeFileW(path, text)) {
    error = "cannot read the version map";
    return false;
  }
  return ParseVersionMap(text, map, error);
}

bool ParseVersionMap(const std::string& text, VersionMap& map, std::string& error) {
  if (text.empty())
    return false;
  Json::Value root;
  if (!ParseJson(text, root, error))
    return false;
  // Anything but an object would read as an empty map, and an empty map means "download all".
  if (!root.isObject()) {
    error = "version map is not a JSON object";
    return false;
  }
  // As root is not const, this lookup adds a null "list" to a map in flat form. VersionMapFromJson
  // then falls back to root and skips that member because it is not an object.
  const Json::Value& list = root["list"];
  if (!list.isNull() && !list.isObject()) {
    error = "version map's list is not a JSON object";
    return false;
  }
  VersionMap parsed;
  VersionMapFromJson(root, parsed);
  if (!ValidateVersionMap(parsed, error))
    return false;
  map.swap(parsed);
  return true;
}

bool VersionMapFromJson(const Json::Value& root, VersionMap& map) {
  map.clear();
  const Json::Value& list = root.isObject() ? root["list"] : Json::Value::nullSingleton();
  const Json::Value& source = list.isNull() ? root : list;
  if (!source.isObject())
    return true;
  for (const std::string& name : source.getMemberNames()) {
    const Json::Value& entry = source[name];
    if (!entry.isObject())
      continue;  // not a file entry
    map[name] = VersionFileEntry{ScalarText(entry["md5"]), SizeOf(entry)};
  }
  return true;
}

bool ValidateVersionMap(const VersionMap& map, std::string& error) {
  for (const auto& [name, entry] : map) {
    if (name == kVersionEntryName)
      continue;
    if (!IsSafeRelativeName(name)) {
      error = "version map names an unsafe path: " + name;
      return false;
    }
    if (!IsValidMd5Text(entry.md5)) {
      error = "version map has a malformed md5 for " + name;
      return false;
    }
    if (entry.size < 0 || entry.size > kMaxVersionFileSize) {
      error = "version map has a malformed size for " + name;
      return false;
    }
  }
  return true;
}

bool IsValidJson(const char* bytes, size_t length, std::string& error) {
  if (length == 0)
    return false;
  Json::Value root;
  return ParseJson(std::string(bytes, length), root, error);
}

// With local {a:1, b:2, c:3} and remote {a:1, b:9, d:4}, changed becomes {b:9, d:4}, removed gains
// c and local ends as {c:3}. An empty local makes all of remote changed and adds nothing to
// removed.
void DiffVersionMaps(VersionMap& local,
                     const VersionMap& remote,
                     VersionMap& changed,
                     std::vector<std::string>& removed) {
  changed.clear();
  if (local.empty()) {
    changed = remote;
  } else {
    for (const auto& [name, entry] : remote) {
      auto found = local.find(name);
      if (found == local.end()) {
        changed[name] = entry;
        continue;
      }
      if (found->second.md5 != entry.md5)
        changed[name] = entry;
      local.erase(found);
    }
    for (const auto& [name, entry] : local)
      removed.push_back(name);
  }
  changed.erase(kVersionEntryName);
}

std::string GetVersionMapVersion(const VersionMap& map) {
  auto found = map.find(kVersionEntryName);
  return found == map.end() ? std::string() : found->second.md5;
}

void ReadVersionMapVersion(const std::wstring& path,
                           std::string& out,
                           const std::string& fallback) {
  out = fallback;
  std::string text, error;
  Json::Value root, version;
  if (!ReadWholeFileW(path, text) || !ParseJson(text, root, error))
    return;
  if (!FindJsonMember(root, kVersionEntryName, version))
    return;
  // A string is the version itself; an object is the flat form's entry, with the version in md5.
  // An object without md5 gives an empty text, not the fallback.
  if (version.isString())
    out = version.asString();
  else if (version.isObject())
    out = ScalarText(version["md5"]);
}

// When remote and local differ, the candidate must equal remote: with local 1_0_0 and remote
// 2_0_0, candidate 2_0_0 gives 1, 1_0_0 gives -7 and 3_0_0 gives -5. When they are equal or remote
// is empty, the candidate just has to rank above local, else the result is -6.
int CompareVersions(const std::string& candidate,
                    const std::string& local,
                    const std::string& remote) {
  if (candidate.empty())
    return 0;
  if (local.empty())
    return -1;
  Rank candidate_rank, local_rank, remote_rank;
  if (!RankOf(candidate, candidate_rank))
    return -2;
  if (!RankOf(local, local_rank))
    return -3;
  if (!remote.empty()) {
    if (!RankOf(remote, remote_rank))
      return -4;
    if (remote_rank != local_rank) {
      if (candidate_rank < remote_rank)
        return -7;
      if (candidate_rank > remote_rank)
        return -5;
    }
  }
  return candidate_rank > local_rank ? 1 : -6;
}

// "1020304_5_6" is shown as "1.2.3.4.6.5". A group above the ten thousands appears only when it is
// needed, while the lower ones are filled with 0, so "304_5_6" gives "0.0.3.4.6.5". A text without
// three parts is shown unchanged.
void FormatGameVersion(const std::string& version, std::string& display) {
  std::vector<std::string> parts;
  if (SplitStringA(version, "_", parts) != 3) {
    display = version;
    return;
  }
  long long number = std::atoll(parts[0].c_str());
  std::string text;
  if (number > 1000000) {
    text += std::to_string(number / 1000000) + ".";
    number %= 1000000;
  }
  if (number > 10000) {
    text += std::to_string(number / 10000) + ".";
    number %= 10000;
  } else {
    text += "0.";
  }
  if (number > 100) {
    text += std::to_string(number / 100) + ".";
    number %= 100;
  } else {
    text += "0.";
  }
  text += std::to_string(number);
  display = text + "." + parts[2] + "." + parts[1];
}
