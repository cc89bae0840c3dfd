/*
 * Decides what an update has to do by comparing two version maps. Enter picks the map keys and
 * paths for the mode and fills the update map; Tick then trims that map and either starts a
 * download step or, with nothing left in it, promotes the fetched map and goes on to the game.
 * Both the local and the remote map must be loaded before Enter. When the disk is too full, the
 * way on leads through the free functions at the end, which work without this object.
 */
#include "launcher/update/check_version_state.h"

#include <algorithm>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/update/download_files_state.h"
#include "launcher/update/enter_game_state.h"
#include "launcher/update/exception_state.h"
#include "launcher/update/request_patch_state.h"
#include "launcher/versions/apply_list.h"
#include "platform/win32/file_api.h"

namespace {

std::string ApplyListPath() {
  return NormalizeDirPathA(tbase::UTF16ToUTF8(GetUpdateDirW()), true) + "apply_list.txt";
}

}  // namespace

CheckVersionState::CheckVersionState(int mode) : State(mode) {}

void CheckVersionState::Enter(State*) {
  LauncherData& data = LauncherData::GetInstance();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  bool game = mode == kUpdateModeGame;
  local_map_key = game ? kLocalGameVersion : kLocalLauncherVersion;
  remote_map_key = game ? kRemoteGameVersion : kRemoteLauncherVersion;
  update_map_key = game ? kUpdateGameVersion : kUpdateLauncherVersion;
  std::wstring folder = game ? NormalizeDirPathW(data.GetGamePath(), true) : L".\\";
  tmp_map_path = folder + (game ? L"tmp_version_map.txt" : L"tmp_launcher_version_map.txt");
  map_path = folder + (game ? L"version_map.txt" : L"launcher_version_map.txt");
  removed_names.clear();
  // Fills the update map with what has to be fetched and removed_names with what the remote map no
  // longer has.
  DiffVersionMaps(data.version_maps[local_map_key], data.version_maps[remote_map_key],
                  data.version_maps[update_map_key], removed_names);
  data.PostToMainWindow(kMsgCheckProgress, 0, 100);
  result = 1;
}

void CheckVersionState::Tick() {
  // Enter sets 1; Tick sets 0 when it starts a resource reload, so later ticks do nothing while
  // that runs.
  if (result == 0)
    return;
  // Has to come before the test for an empty map: when an interrupted update had applied every
  // file, the erasing empties the map and only the promotion is left.
  if (mode == kUpdateModeGame)
    SkipAppliedFiles();
  else
    DropWithdrawnResourceZip();
  LauncherData& data = LauncherData::GetInstance();
  if (!data.version_maps[update_map_key].empty()) {
    StartDownloadStep();
    return;
  }
  PromoteRemoteMap();
  if (data.resources_zip_state != 0) {
    result = 0;
    ReloadResourcesThenEnterGame();
    return;
  }
  data.ChangeState(new EnterGameState());
}

// Files an interrupted update of the same target already put in place need no download.
void CheckVersionState::SkipAppliedFiles() {
  LauncherData& data = LauncherData::GetInstance();
  ApplyList list;
  std::string path = ApplyListPath();
  if (!ReadApplyList(path, list))
    return;
  std::string target;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    target = data.remote_game_version;
  }
  // A list made for another version is useless for this target and is deleted, so its names are
  // downloaded again.
  if (list.version != target) {
    DeleteFileA(path.c_str());
    return;
  }
  VersionMap& update = data.version_maps[update_map_key];
  for (const std::string& name : list.fileList)
    update.erase(name);
}

// The remote launcher no longer ships a resource zip: the one beside the executable goes.
void CheckVersionState::DropWithdrawnResourceZip() {
  auto found = std::find(removed_names.begin(), removed_names.end(), "resources.zip");
  if (found == removed_names.end())
    return;
  removed_names.erase(found);
  if (!PathFileExistsW(L".\\resources.zip"))
    return;
  DeleteFileW(L".\\resources.zip");
  // Any value but 0 sends Tick through the resource reload, here because the zip is gone.
  LauncherData::GetInstance().resources_zip_state = -1;
}

void CheckVersionState::StartDownloadStep() {
  LauncherData& data = LauncherData::GetInstance();
  bool game = mode == kUpdateModeGame;
  std::string version;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    version = game ? data.game_version : data.launcher_version;
  }
  // The apply step looks up each name's patch in this map, so entries of an earlier check must not
  // remain.
  data.ResetVersionMap(game ? kGamePatchVersion : kLauncherPatchVersion);
  if (!game) {
    data.ChangeState(NewDownloadStepState(mode, version));
    return;
  }
  // Called when the box is answered, possibly long after this state is gone, so it holds its own
  // copy of the version.
  auto on_answer = [version](int answer) { OnDiskSpaceBoxAnswer(version, answer); };
  if (data.CheckDiskSpaceForUpdate(on_answer)) {
    data.ChangeState(NewDownloadStepState(mode, version));
    return;
  }
  data.ChangeState(new ExceptionState(error_code, error_text, error_detail, false));
}

// Nothing left to update: the fetched map becomes the installed one. It is renamed into place
// so that a crash leaves the old map or the new one, never a part.
void CheckVersionState::PromoteRemoteMap() {
  LauncherData& data = LauncherData::GetInstance();
  if (!PathFileExistsW(tmp_map_path.c_str()))
    return;
  // If the rename fails, the fetched map is thrown away and the old map stays in force.
  if (!MoveFileExW(tmp_map_path.c_str(), map_path.c_str(), MOVEFILE_REPLACE_EXISTING))
    DeleteFileW(tmp_map_path.c_str());
  if (mode != kUpdateModeGame) {
    data.LoadLauncherVersion();
    return;
  }
  data.LoadGameVersion();
  // With the update complete, the record for resuming it has no further use.
  DeleteIfPresentA(ApplyListPath());
}

void CheckVersionState::Leave(State*) {
  removed_names.clear();
}

State* NewDownloadStepState(int mode, const std::string& installed_version) {
  // A patch needs a known version to start from; with an empty version, as when nothing is
  // installed, whole files are fetched even if patches are enabled.
  if (LauncherData::GetInstance().patch_option > 0 && !installed_version.empty())
    return new RequestPatchState(mode);
  return new DownloadFilesState(mode);
}

void OnDiskSpaceBoxAnswer(const std::string& installed_version, int answer) {
  // Any other answer starts nothing and leaves the update blocked.
  if (answer != 1)
    return;
  ThreadRegistry::PostTask(
      kThreadMisc, [installed_version] { ContinueUpdateAfterDiskSpace(installed_version); });
}

void ContinueUpdateAfterDiskSpace(const std::string& installed_version) {
  LauncherData& data = LauncherData::GetInstance();
  // Cleared before the new state is set, so the download does not start out blocked.
  data.update_blocked = false;
  data.ChangeState(NewDownloadStepState(kUpdateModeGame, installed_version));
}
