/*
 * Requests patch_list.txt from the content servers, stores it as the patch map of the mode and
 * moves on to DownloadFilesState. Patches are optional here, so a failed request does not stop the
 * update; a list that fails validation does, ending in ExceptionState for the game and
 * EnterGameState for the launcher.
 */
#include "launcher/update/request_patch_state.h"

#include <json/json.h>

#include "launcher/data/launcher_data.h"
#include "launcher/files/json_util.h"
#include "launcher/update/download_files_state.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/enter_game_state.h"
#include "launcher/update/exception_state.h"

RequestPatchState::RequestPatchState(int mode) : State(mode) {}

void RequestPatchState::Enter(State*) {
  LauncherData& data = LauncherData::GetInstance();
  patch_map_key = mode == kUpdateModeGame ? kGamePatchVersion : kLauncherPatchVersion;
  // Reset on entry, so that a failed request does not leave the patches of an earlier run in use.
  data.ResetVersionMap(patch_map_key);
  result = 0;
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.current_servers = manager.cdn_servers;
  manager.DownloadMemory(BuildPatchUrl("patch_list.txt"), "", OnStateRequestDone,
                         kStateRequestPatch);
}

// A missing or unreadable list only means whole files; a list naming unsafe paths or malformed
// digests is refused.
void RequestPatchState::OnRequestDone(int code,
                                      const std::string& url,
                                      const char* data,
                                      int length,
                                      const std::string&) {
  result = -1;
  if (code < 0 || !data)
    return;
  Json::Value root;
  std::string errors;
  VersionMap list;
  // Text that does not parse leaves list empty, and the swap below stores that empty list as a
  // success.
  if (ParseJson(std::string(data, length), root, errors)) {
    VersionMapFromJson(root, list);
    if (!ValidateVersionMap(list, errors)) {
      Fail(error_code, "Load Failed:" + errors, url);
      return;
    }
  }
  LauncherData::GetInstance().version_maps[patch_map_key].swap(list);
  result = 1;
}

void RequestPatchState::Tick() {
  if (result == 0)
    return;
  LauncherData& data = LauncherData::GetInstance();
  // A failed request also sets result to -1 but records no error text; the text is what marks a
  // refused list.
  bool refused = result < 0 && !error_text.empty();
  if (!refused)
    data.ChangeState(new DownloadFilesState(mode));
  else if (mode == kUpdateModeGame)
    data.ChangeState(new ExceptionState(error_code, error_text, error_detail, true));
  else
    data.ChangeState(new EnterGameState());
}
