/*
 * Builds a content root from the newest game version, optionally the launcher, and, when a patch
 * tool is given, patches from each version to the next. Publish checks and scans its input before
 * it touches the output, then prepares an empty folder for WriteContentRoot to fill. Versions are
 * sorted ascending after scanning, and the later steps rely on that order. The launcher and game
 * copies share one map of published names and digests, which exposes clashes. Patches are made
 * from the source folders, since older versions are not copied to the output.
 */
#include "tools/publisher/publisher.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>

#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "tools/publisher/folder_scan.h"
#include "tools/publisher/patch_tool.h"
#include "tools/publisher/version_map_text.h"

namespace fs = std::filesystem;

namespace {

struct ScannedVersion {
  std::string version;
  std::vector<PublishedFile> files;
};

// The parts compare as integers, so 10 ranks above 9, which plain text order would reverse. They
// weigh in the order ParseVersionTriple fills them, and ScanVersions checks the text before it is
// ranked.
std::tuple<int, int, int> Rank(const std::string& version) {
  int first = 0;
  int third = 0;
  int second = 0;
  ParseVersionTriple(version, first, third, second);
  return {first, third, second};
}

bool IsLauncherVersionText(const std::string& version) {
  // all_of accepts an empty string, so that case is refused first.
  if (version.empty())
    return false;
  return std::all_of(version.begin(), version.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '_'; });
}

// Refuses a file or a folder with content, so the cleanup at the end of Publish cannot delete what
// was there before. A failed query ends in the same refusal; a missing folder is created with its
// parents.
bool PrepareOutput(const std::string& output, std::string& error) {
  std::error_code code;
  bool exists = fs::exists(output, code);
  if (!code && exists && !(fs::is_directory(output, code) && fs::is_empty(output, code)))
    code = std::make_error_code(std::errc::directory_not_empty);
  if (code) {
    error = "the output must be missing or an empty folder: " + output;
    return false;
  }
  fs::create_directories(output, code);
  if (code) {
    error = "cannot create " + output + ": " + code.message();
    return false;
  }
  return true;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  std::error_code code;
  fs::create_directories(fs::path(path).parent_path(), code);
  if (code || !WriteWholeFileA(path, text)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Copies each file to its name below output; two sources of one name must agree.
bool CopyFiles(const std::vector<PublishedFile>& files,
               const std::string& output,
               std::map<std::string, std::string>& published,
               std::string& error) {
  for (const PublishedFile& file : files) {
    // emplace leaves an existing entry alone and returns it: a name the launcher already published
    // with the same digest is skipped, while a different digest stops the run.
    auto [entry, added] = published.emplace(file.name, file.md5);
    if (!added) {
      if (entry->second == file.md5)
        continue;
      error = "the launcher and the game both publish a different " + file.name;
      return false;
    }
    fs::path target = fs::path(output) / file.name;
    std::error_code code;
    fs::create_directories(target.parent_path(), code);
    if (!code)
      fs::copy_file(file.path, target, fs::copy_options::overwrite_existing, code);
    if (code) {
      error = "cannot copy " + file.path + ": " + code.message();
      return false;
    }
  }
  return true;
}

// The patch folder of old: a patch of every file of both versions whose digest changed.
bool PublishPatches(const ScannedVersion& old_version,
                    const ScannedVersion& new_version,
                    const PublishOptions& options,
                    std::string& error) {
  std::map<std::string, const PublishedFile*> old_files;
  for (const PublishedFile& file : old_version.files)
    old_files[file.name] = &file;
  std::vector<std::pair<const PublishedFile*, const PublishedFile*>> changed;
  bool patches_game_executable = false;
  for (const PublishedFile& file : new_version.files) {
    auto found = old_files.find(file.name);
    // Files that are new or unchanged get no patch; files gone from the new version do not come up
    // in this loop.
    if (found == old_files.end() || found->second->md5 == file.md5)
      continue;
    changed.emplace_back(found->second, &file);
    // One changed TARN.exe at the top level switches the suffix of every patch in this folder, so
    // the whole comparison has to finish before the first patch is named.
    patches_game_executable |= file.name == "TARN.exe";
  }
  // Without changes neither the folder nor its patch_list.txt is written.
  if (changed.empty())
    return true;
  const std::string extension = patches_game_executable ? ".patch" : ".qfdiff";
  const std::string folder = options.output + "/patchs/" + old_version.version;
  std::vector<PublishedFile> patches;
  for (const auto& [old_file, new_file] : changed) {
    std::string patch_path = folder + "/" + new_file->name + extension;
    std::error_code code;
    fs::create_directories(fs::path(patch_path).parent_path(), code);
    if (code) {
      error = "cannot create the folder of " + patch_path;
      return false;
    }
    if (!RunPatchTool(options.patch_tool, old_file->path, new_file->path, patch_path, error))
      return false;
    PublishedFile entry;
    // The list entry carries the game file's name without the suffix, but the digest and size of
    // the patch itself.
    if (!DigestPublishedFile(new_file->name, patch_path, entry, error))
      return false;
    patches.push_back(entry);
  }
  std::sort(patches.begin(), patches.end(),
            [](const PublishedFile& a, const PublishedFile& b) { return a.name < b.name; });
  return WriteText(folder + "/patch_list.txt", ListVersionMapText(patches, new_version.version),
                   error);
}

bool ScanVersions(const PublishOptions& options,
                  std::vector<ScannedVersion>& versions,
                  std::string& error) {
  for (const GameVersionFolder& game : options.games) {
    if (!IsGameVersionText(game.version)) {
      error = "a game version must be three numbers joined by \"_\": " + game.version;
      return false;
    }
    ScannedVersion scanned;
    scanned.version = game.version;
    if (!ScanGameFolder(game.folder, scanned.files, error))
      return false;
    versions.push_back(std::move(scanned));
  }
  std::sort(versions.begin(), versions.end(), [](const ScannedVersion& a, const ScannedVersion& b) {
    return Rank(a.version) < Rank(b.version);
  });
  // Equal ranks are neighbours after the sort, so comparing adjacent pairs finds any duplicate.
  for (size_t i = 1; i < versions.size(); ++i) {
    if (Rank(versions[i - 1].version) == Rank(versions[i].version)) {
      error = "two folders of the same version " + versions[i].version;
      return false;
    }
  }
  return true;
}

bool WriteContentRoot(const PublishOptions& options,
                      const std::vector<ScannedVersion>& versions,
                      const std::vector<PublishedFile>& launcher_files,
                      bool with_launcher,
                      std::string& error) {
  std::map<std::string, std::string> published;
  if (with_launcher &&
      (!CopyFiles(launcher_files, options.output, published, error) ||
       !WriteText(options.output + "/launcher_version_map.txt",
                  ListVersionMapText(launcher_files, options.launcher_version), error)))
    return false;
  if (versions.empty())
    return true;
  // The list is sorted ascending, so the last entry is the newest; it is the one game version
  // whose files are copied.
  const ScannedVersion& newest = versions.back();
  if (!CopyFiles(newest.files, options.output, published, error) ||
      !WriteText(options.output + "/version_map.txt",
                 FlatVersionMapText(newest.files, newest.version), error))
    return false;
  if (options.patch_tool.empty())
    return true;
  // Three versions give at most two patch folders, first to second and second to third; there is
  // no direct patch from first to third.
  for (size_t i = 1; i < versions.size(); ++i) {
    if (!PublishPatches(versions[i - 1], versions[i], options, error))
      return false;
  }
  return true;
}

}  // namespace

// Nine digits keep a part at 999999999 or below, so it fits the int that Rank uses. A trailing "_"
// is tested on the text itself instead of being left to the splitter.
bool IsGameVersionText(const std::string& version) {
  std::vector<std::string> parts;
  if (SplitStringA(version, "_", parts) != 3 || version.back() == '_')
    return false;
  for (const std::string& part : parts) {
    if (part.empty() || part.size() > 9 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
  }
  return true;
}

bool Publish(const PublishOptions& options, std::string& error) {
  // Either launcher option alone turns the launcher on, and the missing half then fails: an empty
  // version just below, an empty folder in ScanLauncherFolder.
  bool with_launcher = !options.launcher_folder.empty() || !options.launcher_version.empty();
  if (options.games.empty() && !with_launcher) {
    error = "nothing to publish: no game folder and no launcher folder";
    return false;
  }
  if (with_launcher && !IsLauncherVersionText(options.launcher_version)) {
    error =
        "a launcher version must be numbers joined by \".\" or \"_\": " + options.launcher_version;
    return false;
  }
  std::vector<ScannedVersion> versions;
  if (!ScanVersions(options, versions, error))
    return false;
  std::vector<PublishedFile> launcher_files;
  if (with_launcher && !ScanLauncherFolder(options.launcher_folder, launcher_files, error))
    return false;
  // Preparing comes after both scans, so bad input leaves the output untouched, and a refused
  // output returns here before the cleanup below can run.
  if (!PrepareOutput(options.output, error))
    return false;
  if (WriteContentRoot(options, versions, launcher_files, with_launcher, error))
    return true;
  // The folder was missing or empty before, so a failed run takes all of it away again: a
  // half-written root must not pass for a published one.
  std::error_code code;
  fs::remove_all(options.output, code);
  return false;
}
