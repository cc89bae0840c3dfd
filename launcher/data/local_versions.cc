// Which versions are installed: the version-map files beside the installations and the
// pre-download folders. Shared members are copied under the lock; files are touched after it.

#include <tuple>

#include "base/code_page_conversion.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "launcher/versions/update_path_validator.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

std::wstring GameFile(const std::wstring& game_path, const wchar_t* name) {
  return NormalizeDirPathW(game_path, true) + name;
}

// .\update\predownload\<version>\<name>, or empty for a version that must not become a path.
std::wstring PreDownloadFile(const std::string& version, const char* name) {
  if (!IsValidVersionPathText(version))
    return std::wstring();
  return tbase::UTF8ToUTF16(NormalizeDirPathA(GetPreDownloadDirA(), true) + version + "\\" + name);
}

std::tuple<int, int, int> Rank(int first, int third, int second) {
  return {first, third, second};
}

}  // namespace

void LauncherData::LoadLauncherVersion() {
  std::string version;
  ReadVersionMapVersion(L".\\launcher_version_map.txt", version, "1.0.0");
  std::lock_guard<std::recursive_mutex> guard(lock);
  launcher_version = version;
}

void LauncherData::LoadGameVersion() {
  std::string version, text;
  ReadVersionMapVersion(GameFile(GetGamePath(), L"version_map.txt"), version, "");
  if (!version.empty())
    FormatGameVersion(version, text);
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    game_version = version;
    remote_game_version = version;
    game_version_text = text;
  }
  // The worker sleeps while nothing is due, and the resting state's poll waits for a game: a task
  // wakes it to look again when the folder changed elsewhere.
  if (ThreadRegistry::CurrentThreadId() != kThreadMisc)
    ThreadRegistry::PostTask(kThreadMisc, [] {});
}

bool LauncherData::IsGameUpdateAvailable() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return !remote_game_version.empty() && !game_version.empty() &&
         remote_game_version != game_version;
}

bool LauncherData::LoadLocalGameVersionMap() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  VersionMap& map = ResetVersionMap(kLocalGameVersion);
  std::string error;
  return LoadVersionMap(GameFile(GetGamePath(), L"version_map.txt"), map, error);
}

int LauncherData::CheckPreDownloadedVersion() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  std::string version;
  bool listed = false;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    version = predownload_version;
    for (const std::string& name : predownload_versions)
      listed = listed || name == version;
  }
  if (version.empty())
    return -1;
  if (!listed)
    return 1;
  VersionMap& map = ResetVersionMap(kLocalPreDownloadVersion);
  std::string text, error;
  std::wstring path = PreDownloadFile(version, "predownload_version_map.txt");
  if (path.empty() || !ReadWholeFileW(path, text) || !ParseVersionMap(text, map, error))
    return 1;
  return GetVersionMapVersion(map) == version ? 0 : 1;
}

int LauncherData::PruneOldPreDownloads() {
  std::vector<std::string> names;
  std::string installed;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    names = predownload_versions;
    installed = game_version;
  }
  if (names.empty())
    return 0;
  int first, third, second;
  if (installed.empty())
    return -1;
  if (!ParseVersionTriple(installed, first, third, second))
    return -2;
  auto installed_rank = Rank(first, third, second);
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    // Names come from folder listings; one that is not a plain version is left alone.
    if (!IsValidVersionPathText(name) || !ParseVersionTriple(name, first, third, second))
      continue;
    if (Rank(first, third, second) > installed_rank) {
      kept.push_back(name);
      continue;
    }
    DeleteFolderTree(NormalizeDirPathA(GetPreDownloadDirA(), true) + name);
  }
  std::lock_guard<std::recursive_mutex> guard(lock);
  predownload_versions = kept;
  return static_cast<int>(kept.size());
}

bool LauncherData::HasUnfinishedPreDownload() {
  std::string version;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    version = predownload_version;
  }
  return FileOpensForReading(PreDownloadFile(version, "tmp_predownload_version_map.txt"));
}

bool LauncherData::HasUnfinishedGameUpdate() {
  return FileOpensForReading(GameFile(GetGamePath(), L"tmp_version_map.txt"));
}
