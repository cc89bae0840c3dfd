/*
 * Starts the game install behind a disk check and turns a game action into its analytics ids,
 * which one switch keeps together.
 */
#include "windows/tab_asset_actions.h"

#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"

namespace launcher_windows {

namespace {

struct ActionReport {
  const char* detail_id;
  const char* attribution_event;
  const char* click_action;
};

ActionReport ReportOf(GameAction action) {
  switch (action) {
    case GameAction::kInstall:
      return {"14", "click_launch_download_game", "install"};
    case GameAction::kPlay:
      return {"18", "click_launch_play_game", "play"};
    case GameAction::kContinue:
      return {"16", "click_launch_continue_download_game", "continue"};
    // Update leaves the switch for the final return, so the function returns a report on every
    // path, even for a value outside the enum.
    case GameAction::kUpdate:
      break;
  }
  return {"20", "click_launch_update_game", "update"};
}

}  // namespace

bool StartGameInstall(bool enter_game) {
  LauncherData& data = LauncherData::GetInstance();
  // The check comes first so that a refused install creates no folders.
  if (!data.CheckDiskSpaceForInstall(nullptr))
    return false;
  CreateFolderChainW(data.GetGamePath());
  data.StartGameCheck(enter_game, false);
  return true;
}

void TrackGameAction(GameAction action) {
  LauncherData& data = LauncherData::GetInstance();
  ActionReport report = ReportOf(action);
  data.TrackLauncherDetail(report.detail_id, "", "", "");
  data.TrackAttribution(report.attribution_event, "", "", "");
  data.TrackUiClick("click_button", report.click_action);
  data.TrackLauncherEvent("", "", "", "", report.click_action, false);
}

}  // namespace launcher_windows
