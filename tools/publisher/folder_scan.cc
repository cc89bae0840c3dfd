/*
 * Turns folders into lists of published files, each with its map name, source path, digest and
 * size. The two scan functions decide the names, and each file they list passes through
 * DigestPublishedFile, which refuses names and sizes a map cannot hold. The first failure ends a
 * scan with a message in error, and the vector may then already hold earlier entries. Results are
 * appended, so a fresh list needs an empty vector.
 */
#include "tools/publisher/folder_scan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "launcher/files/file_md5.h"

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& path) {
  std::error_code code;
  return fs::is_directory(path, code);
}

bool IsFile(const std::string& path) {
  std::error_code code;
  return fs::is_regular_file(path, code);
}

// Sees the whole relative name, so data/version passes while a top-level version does not. The
// cast to unsigned char lets UTF-8 bytes of 0x80 and above through where char is signed.
bool IsPublishableName(const std::string& name) {
  if (name.empty() || name == "version")
    return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
      return false;
  }
  return true;
}

}  // namespace

bool DigestPublishedFile(const std::string& name,
                         const std::string& path,
                         PublishedFile& file,
                         std::string& error) {
  if (!IsPublishableName(name)) {
    error = "a version map cannot name the file \"" + name + "\"";
    return false;
  }
  FILE* stream = fopen(path.c_str(), "rb");
  if (!stream) {
    error = "cannot read " + path;
    return false;
  }
  file.name = name;
  file.path = path;
  Md5OfStream(stream, file.md5, file.size);
  std::error_code code;
  // A read that stops early would give the digest of only part of the file; comparing the hashed
  // size with the size on disk catches that.
  auto size_on_disk = fs::file_size(path, code);
  if (code || static_cast<int64_t>(size_on_disk) != file.size) {
    error = "cannot read " + path + " whole";
    return false;
  }
  // The largest size that passes is 2147483647 bytes.
  if (file.size > std::numeric_limits<int32_t>::max()) {
    error = path + " is 2 GiB or larger, beyond a version map's size field";
    return false;
  }
  return true;
}

namespace {

bool DigestFile(const std::string& name,
                const std::string& path,
                std::vector<PublishedFile>& files,
                std::string& error) {
  PublishedFile file;
  if (!DigestPublishedFile(name, path, file, error))
    return false;
  files.push_back(file);
  return true;
}

// Every regular file below folder, named with prefix + its path below folder.
bool ScanBelow(const std::string& folder,
               const std::string& prefix,
               std::vector<PublishedFile>& files,
               std::string& error) {
  std::error_code code;
  std::vector<std::pair<std::string, std::string>> found;
  fs::recursive_directory_iterator walk(folder, code);
  if (code) {
    error = "cannot list " + folder + ": " + code.message();
    return false;
  }
  // A failed increment turns walk into the end iterator, so the loop just stops; the check of code
  // after it tells an error from a complete listing.
  for (; walk != fs::recursive_directory_iterator(); walk.increment(code)) {
    std::error_code type_code;
    if (!walk->is_regular_file(type_code))
      continue;
    std::string relative = fs::relative(walk->path(), folder, type_code).generic_string();
    if (type_code) {
      error = "cannot name " + walk->path().string();
      return false;
    }
    found.emplace_back(prefix + relative, walk->path().string());
  }
  if (code) {
    error = "cannot list " + folder + ": " + code.message();
    return false;
  }
  // Directory iteration has no specified order; sorting by name gives the same list for the same
  // files on each run.
  std::sort(found.begin(), found.end());
  for (const auto& [name, path] : found) {
    if (!DigestFile(name, path, files, error))
      return false;
  }
  return true;
}

}  // namespace

bool ScanGameFolder(const std::string& folder,
                    std::vector<PublishedFile>& files,
                    std::string& error) {
  if (!IsFolder(folder)) {
    error = "not a folder: " + folder;
    return false;
  }
  return ScanBelow(folder, "", files, error);
}

bool ScanLauncherFolder(const std::string& folder,
                        std::vector<PublishedFile>& files,
                        std::string& error) {
  if (!IsFolder(folder)) {
    error = "not a folder: " + folder;
    return false;
  }
  static const char* const kNames[] = {
      "launcher.exe", "resources.zip", "SourceHanSansCNRegular.ttf", "SourceHanSansCNBold.ttf",
      "LomaN.ttf",    "LomaB.ttf"};
  // These files keep the order of kNames, and those below cef follow in sorted order:
  // cef/locales/a.pak is found as locales/a.pak and gets its prefix back.
  for (const char* name : kNames) {
    std::string path = folder + "/" + name;
    if (IsFile(path) && !DigestFile(name, path, files, error))
      return false;
  }
  std::string cef = folder + "/cef";
  if (!IsFolder(cef))
    return true;
  return ScanBelow(cef, "cef/", files, error);
}
