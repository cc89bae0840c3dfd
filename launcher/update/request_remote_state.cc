/*
 * Downloads the version map of the mode, checks it, and publishes it in memory and in a temporary
 * file before CheckVersionState compares versions. OnRequestDone does the work and sets result,
 * which Tick turns into the next state. A failure ends in ExceptionState for the game, while the
 * launcher goes on to EnterGameState.
 */
#include "launcher/update/request_remote_state.h"

#include <json/json.h>

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "launcher/update/check_version_state.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/enter_game_state.h"
#include "launcher/update/exception_state.h"
#include "launcher/versions/update_path_validator.h"

RequestRemoteState::RequestRemoteState(int mode) : State(mode) {}

void RequestRemoteState::Enter(State*) {
  LauncherData& data = LauncherData::GetInstance();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  bool game = mode == kUpdateModeGame;
  remote_map_key = game ? kRemoteGameVersion : kRemoteLauncherVersion;
  tmp_map_path = game ? NormalizeDirPathW(data.GetGamePath(), true) + L"tmp_version_map.txt"
                      : L".\\tmp_launcher_version_map.txt";
  result = 0;
  DownloadManager& manager = DownloadManager::GetInstance();
  // The map's name is relative, so the content servers must be made current before the request.
  manager.current_servers = manager.cdn_servers;
  manager.DownloadMemory(game ? "version_map.txt" : "launcher_version_map.txt", "",
                         OnStateRequestDone, kStateRequestRemote);
  data.PostToMainWindow(kMsgCheckProgress, 0, 95);
}

void RequestRemoteState::OnRequestDone(int code,
                                       const std::string& url,
                                       const char* data,
                                       int length,
                                       const std::string& message) {
  // Stays -1 on each early return; 1 is set after the map is stored.
  result = -1;
  if (code < 0 || !data) {
    Fail(code < 0 ? code : -1, "Request Failed:" + message, url);
    return;
  }
  // Copied by length, and kept because the same text is parsed, written to the file and used as
  // error detail.
  std::string body(data, length);
  VersionMap remote;
  std::string error = message;
  if (!ParseVersionMap(body, remote, error)) {
    Fail(error_code, "Load Failed:" + error, body);
    return;
  }
  std::string version = GetVersionMapVersion(remote);
  // The game version names the pre-download folder of the target.
  if (mode == kUpdateModeGame && !version.empty() && !IsValidVersionPathText(version)) {
    Fail(error_code, "Load Failed:version map has a malformed version: " + version, body);
    return;
  }
  LauncherData& launcher = LauncherData::GetInstance();
  // Reached after the checks have passed, so a rejected map leaves the stored one untouched.
  launcher.version_maps[remote_map_key].swap(remote);
  WriteWholeFileW(tmp_map_path, body);
  if (mode == kUpdateModeGame) {
    // The lock covers the version text; the map swap above is done without it.
    std::lock_guard<std::recursive_mutex> guard(launcher.lock);
    launcher.remote_game_version = version;
  }
  // Has to follow the write, since it reads the version back from that file.
  ReadRemoteVersion();
  result = 1;
}

// remote_version from the file just written: the top-level "version" text, or its "md5".
void RequestRemoteState::ReadRemoteVersion() {
  std::string text, errors, version;
  Json::Value root;
  // If the file cannot be read or parsed, or has no "version", remote_version keeps its previous
  // value.
  if (!ReadWholeFileW(tmp_map_path, text) || !ParseJson(text, root, errors))
    return;
  if (!root.isObject() || !root.isMember("version"))
    return;
  const Json::Value& member = root["version"];
  if (member.isString()) {
    version = member.asString();
  } else if (member.isObject()) {
    // For {"version": {"md5": "1.2"}} the result is "1.2". A missing "md5" is null and gives empty
    // text, which is stored.
    if (!JsonScalarText(member["md5"], version))
      version.clear();  // an array or object has no text: taken as empty
  }
  LauncherData& launcher = LauncherData::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(launcher.lock);
  launcher.remote_version = version;
}

void RequestRemoteState::Tick() {
  if (result == 0)
    return;
  LauncherData& data = LauncherData::GetInstance();
  if (result > 0)
    data.ChangeState(new CheckVersionState(mode));
  else if (mode == kUpdateModeLauncher)
    data.ChangeState(new EnterGameState());
  else
    data.ChangeState(new ExceptionState(error_code, error_text, error_detail, true));
}
