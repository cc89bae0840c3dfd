/*
 * Runs the launcher's resting phase on three timers that Tick and IdleMilliseconds read in the
 * same way. Enter resets the poll and its timers, then offers a restart or starts the game. A poll
 * is a chain of up to five requests: Request stores the phase, OnRequestDone picks the handler by
 * it, and the handler issues the next request from inside the callback. So the chain is nested
 * calls that unwind only when it ends, and poll_phase is 0 again by then.
 */
#include "launcher/update/enter_game_state.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <json/json.h>

#include "base/code_page_conversion.h"
#include "base/file_path.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_md5.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "launcher/game/game_process.h"
#include "launcher/system/fonts.h"
#include "launcher/system/process_launch.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/installed_file.h"
#include "launcher/update/reduced_tick.h"
#include "launcher/versions/apply_list.h"
#include "launcher/versions/update_path_validator.h"
#include "platform/win32/file_api.h"

// Enter resets the other two ticks but not this one, so entering the state again does not change
// when the pages reload next.
uint32_t LastReloadTick = 0;
uint32_t LastLauncherCheckTick = 0;
uint32_t LastPollTick = 0;

namespace {

constexpr uint32_t kMinute = 60000;

// Minutes between 1 and 99 from the server configuration, else the default.
uint32_t IntervalOr(int minutes, uint32_t fallback) {
  // 5 gives 300000 ms; 0, a negative number or 100 gives the fallback unchanged.
  if (minutes >= 1 && minutes <= 99)
    return static_cast<uint32_t>(minutes) * kMinute;
  return fallback;
}

// Due once `interval` has passed since `last`, across the tick count's wrap-around.
uint32_t MillisecondsUntilDue(uint32_t now, uint32_t last, uint32_t interval) {
  // Unsigned subtraction stays right when the count wraps: last 0xFFFFFF00 and now 0x100 give 512
  // elapsed, so an interval of 60000 has 59488 left.
  uint32_t elapsed = now - last;
  return elapsed >= interval ? 0 : interval - elapsed;
}

// Tick and the idle wait share one test, so the worker never wakes to find nothing due.
bool IsDue(uint32_t now, uint32_t last, uint32_t interval) {
  return MillisecondsUntilDue(now, last, interval) == 0;
}

void OnRestartBoxAnswer(bool forced, int answer) {
  // A forced update restarts on every answer; an optional one restarts on 1 alone.
  if (forced || answer == 1)
    RestartForLauncherUpdate();
}

// Moves a hand-over file of the launcher's save folder into the game's, once.
void HandOver(const std::wstring& game_save, const wchar_t* name) {
  // game_save must end in a separator, because the name is appended to it directly. A missing
  // source is no error: there is nothing to hand over.
  std::wstring source = NormalizeDirPathW(GetSaveDirW(), true) + name;
  if (!PathFileExistsW(source.c_str()))
    return;
  // The source goes only after the copy is in place, so a failed copy leaves it for the next game
  // start.
  if (CopyIntoPlace(source, game_save + name))
    DeleteFileW(source.c_str());
}

void ShowErrorNotice(const wchar_t* content_id) {
  LauncherData::GetInstance().ShowMsgBox(nullptr, L"STRING_ERROR_NOTICE", content_id, L"",
                                         L"STRING_CONFIRM", nullptr, false);
}

}  // namespace

EnterGameState::EnterGameState() : State() {}

EnterGameState::~EnterGameState() = default;

void EnterGameState::Enter(State*) {
  LauncherData& data = LauncherData::GetInstance();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  result = 0;
  poll_phase = 0;
  dlc_list.clear();
  predownload_cdn_list.clear();
  // The intervals are set before the restart offer can return early, since Tick needs them either
  // way.
  refresh_interval = IntervalOr(data.refresh_interval, 8 * 60 * kMinute);
  // Counting from now puts the next launcher check a full interval after entry.
  LastLauncherCheckTick = ReducedTickCount();
  update_interval = IntervalOr(data.update_interval, 12 * 60 * kMinute);
  // With 0 here the elapsed time is the tick count itself, so the poll is due at once if that
  // count has already reached poll_interval.
  LastPollTick = 0;
  // Uses the launcher check's setting, plus a minute: 30 gives a check every 30 minutes and a poll
  // every 31. Without a usable setting they are 12 hours and 31 minutes.
  poll_interval = IntervalOr(data.update_interval, 30 * kMinute) + kMinute;
  // An open restart box takes precedence: the game is not started on this entry, even when the
  // check was made to enter it.
  if (OfferLauncherRestart())
    return;
  if (data.enter_game_after_update)
    StartGame();
}

bool EnterGameState::OfferLauncherRestart() {
  LauncherData& data = LauncherData::GetInstance();
  bool pending =
      data.launcher_replace_pending || data.deferred_files_pending || data.fonts_reinstall_pending;
  if (!pending || !data.prompt_launcher_restart)
    return false;
  // Cleared before the box opens, so entering the state again does not ask twice unless the flag
  // is set anew.
  data.prompt_launcher_restart = false;
  data.PostToMainWindow(kMsgShowMainWindow, 0, 0);
  // Copied into the callback, so the answer is judged by the kind of box that was shown even if
  // the setting changes meanwhile.
  bool forced = data.force_update_launcher;
  data.ShowMsgBox(
      nullptr, L"STRING_UPDATE_NOTICE", L"STRING_UPDATE_LAUNCHER", forced ? L"" : L"STRING_CANCEL",
      L"STRING_CONFIRM", [forced](int answer) { OnRestartBoxAnswer(forced, answer); }, false);
  return true;
}

void EnterGameState::StartGame() {
  LauncherData& data = LauncherData::GetInstance();
  std::wstring game_folder = NormalizeDirPathW(data.GetGamePath(), true);
  FILE* stream = _wfopen((game_folder + L"version_map.txt").c_str(), L"rb");
  std::string md5;
  int64_t size = 0;
  // The digest is later passed to RunGame, so a start without one ends here, before any save file
  // moves or the window hides. The tests run in order: a null stream never reaches Md5OfStream.
  if (!stream || !Md5OfStream(stream, md5, size) || !IsValidMd5Text(md5)) {
    ShowErrorNotice(L"STRING_ERROR_CHECK_GAME_FAILED");
    return;
  }
  // Cleared even if the start fails further down; this method saves the record only on a first
  // install.
  data.download_record.downloadSpeed = 0;
  data.download_record.downloadSize = 0;
  data.download_record.downloadTime = 0;
  std::wstring game_save = game_folder + L"save";
  if (!IsFolderW(game_save))
    CreateFolderChainW(game_save);
  // Normalized again because HandOver appends file names to it.
  game_save = NormalizeDirPathW(game_save, true);
  HandOver(game_save, L"gid.txt");
  HandOver(game_save, L"TransToGame");
  std::vector<int> free_slots;
  CountRunningGameInstances(free_slots);
  // The hand-over is already done when this fails, so the next attempt finds those files in the
  // game's save folder.
  if (free_slots.empty()) {
    ShowErrorNotice(L"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE");
    return;
  }
  data.PostToMainWindow(kMsgHideToTray, 0, 0);
  RunGame(data, md5, free_slots.front());
  if (data.download_record.firstInstall) {
    data.download_record.firstInstall = false;
    data.SaveDownloadRecord();
  }
}

void EnterGameState::Tick() {
  LauncherData& data = LauncherData::GetInstance();
  uint32_t now = ReducedTickCount();
  // Stands before the poll_phase test, so a running poll does not hold back the reload.
  if (IsDue(now, LastReloadTick, refresh_interval)) {
    LastReloadTick = now;
    data.PostToMainWindow(kMsgReloadPages, 0, 0);
  }
  if (poll_phase != 0)
    return;
  DownloadManager::GetInstance().SendQueuedPost();
  // When both are due the launcher check goes first. LastPollTick stays as it was, so the poll is
  // still due on a later tick.
  if (IsDue(now, LastLauncherCheckTick, update_interval)) {
    LastLauncherCheckTick = now;
    data.StartLauncherCheck();
    return;
  }
  if (!IsDue(now, LastPollTick, poll_interval))
    return;
  {
    // Returning before LastPollTick is stamped keeps the poll due until a version is known. The
    // guard ends with this block, so the lock is not held during the poll's requests.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    if (data.game_version.empty())
      return;
  }
  LastPollTick = now;
  Poll();
}

// Follows the gates of Tick in the same order; a change to one needs the same change in the other,
// or the worker sleeps past a due timer or wakes for nothing.
uint32_t EnterGameState::IdleMilliseconds(uint32_t now) const {
  uint32_t idle = MillisecondsUntilDue(now, LastReloadTick, refresh_interval);
  if (poll_phase != 0)
    return idle;
  if (DownloadManager::GetInstance().HasQueuedPost())
    return 0;
  idle = std::min(idle, MillisecondsUntilDue(now, LastLauncherCheckTick, update_interval));
  LauncherData& data = LauncherData::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  // Without a game the poll waits for its version, whose change wakes the worker.
  if (data.game_version.empty())
    return idle;
  // With 5 minutes to the reload, 3 to the check and 10 to the poll, the worker sleeps 3.
  return std::min(idle, MillisecondsUntilDue(now, LastPollTick, poll_interval));
}

// The whole poll runs inside its first request. It borrows the manager's server lists: a
// pre-download beside it goes on asking the servers it found.
void EnterGameState::Poll() {
  DownloadManager& manager = DownloadManager::GetInstance();
  // Request overwrites current_servers at each phase, so both lists are saved here and put back
  // once the outermost request has returned.
  std::vector<std::string> current_servers = manager.current_servers;
  std::vector<std::string> cdn_servers = manager.cdn_servers;
  Request(1, BuildPreDownloadUrl(), true);
  manager.current_servers = std::move(current_servers);
  manager.cdn_servers = std::move(cdn_servers);
}

// One synchronous request of the poll. Its answer, or its failure when there is no server to
// ask, arrives before it returns, so the poll never waits for an answer that will not come.
void EnterGameState::Request(int phase, const std::string& path, bool directory) {
  DownloadManager& manager = DownloadManager::GetInstance();
  // Set before the download, because the answer arrives inside that call and is dispatched by this
  // value.
  poll_phase = phase;
  manager.current_servers = directory ? manager.directory_servers : manager.cdn_servers;
  manager.DownloadMemory(path, "", OnStateRequestDone, kStateEnterGame);
}

void EnterGameState::OnRequestDone(int code,
                                   const std::string&,
                                   const char* data,
                                   int length,
                                   const std::string&) {
  // Phases 1 and 5 are optional: their failure counts as an empty JSON object and the chain goes
  // on. A failure in another phase ends the poll.
  if (code < 0) {
    if (poll_phase == 5) {
      OnPollPatchList("{}");
      return;
    }
    if (poll_phase == 1) {
      OnPollAddresses("{}");
      return;
    }
    poll_phase = 0;
    return;
  }
  // A null or empty answer becomes empty text, which the handlers pass to their parsers like any
  // other.
  std::string text = data && length > 0 ? std::string(data, static_cast<size_t>(length)) : "";
  switch (poll_phase) {
    case 1:
      OnPollAddresses(text);
      return;
    case 2:
      OnPollGate(text);
      return;
    case 3:
      OnPollGameMap(text);
      return;
    case 4:
      OnPollPreDownloadMap(text);
      return;
    case 5:
      OnPollPatchList(text);
      return;
    default:
      return;
  }
}

void EnterGameState::OnPollAddresses(const std::string& text) {
  // Each handler first marks the poll as ended, so an early return needs no clean-up; the next
  // Request sets the phase again.
  poll_phase = 0;
  std::string error;
  if (!ParsePreDownloadAddresses(text, predownload_cdn_list, error))
    predownload_cdn_list.clear();
  Request(2, BuildGateUrl(), true);
}

void EnterGameState::OnPollGate(const std::string& text) {
  poll_phase = 0;
  std::string error;
  // Read before the parse, which may fill the list: true only when phase 1 yielded no addresses.
  bool with_pre_dlc = predownload_cdn_list.empty();
  if (!ParseDlcAddresses(text, dlc_list, predownload_cdn_list, error, with_pre_dlc))
    return;
  // Must precede the request, which takes its servers from the manager's lists at that moment.
  DownloadManager::GetInstance().SetCdnList(dlc_list);
  Request(3, "version_map.txt", false);
}

void EnterGameState::OnPollGameMap(const std::string& text) {
  poll_phase = 0;
  LauncherData& data = LauncherData::GetInstance();
  Json::Value root, version;
  std::string error, remote;
  // The object test comes first because JsonCpp does not accept member lookups on other kinds of
  // value.
  if (!ParseJson(text, root, error) || !root.isObject() || !root.isMember("version"))
    return;
  version = root["version"];
  if (!version.isObject() || !JsonScalarText(version["md5"], remote) || remote.empty())
    return;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    // Holds the md5 text of the version entry; OnPollPreDownloadMap passes it to CompareVersions.
    data.remote_game_version = remote;
  }
  if (data.IsGameUpdateAvailable())
    data.PostToMainWindow(kMsgRefreshGameButton, 0, 0);
  // The game button is already up to date here; only the search for a pre-download is skipped.
  if (data.predownload_state || data.predownload_user_paused)
    return;
  bool have_versions;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    have_versions = !data.predownload_versions.empty();
  }
  if (have_versions && data.PruneOldPreDownloads() <= 0)
    data.PostToMainWindow(kMsgPreDlcPage, 0, 0);
  if (predownload_cdn_list.empty()) {
    data.PostToMainWindow(kMsgPreDlcPage, 0, 0);
    return;
  }
  // Phase 4 asks for the same file name as phase 3; only the server list tells the two maps apart.
  DownloadManager::GetInstance().SetCdnList(predownload_cdn_list);
  Request(4, "version_map.txt", false);
}

void EnterGameState::OnPollPreDownloadMap(const std::string& text) {
  poll_phase = 0;
  LauncherData& data = LauncherData::GetInstance();
  // The map is filled in its shared slot, where ReportPreDownloadOffer reads it. Resetting it
  // first drops the previous poll's entries.
  VersionMap& map = data.ResetVersionMap(kRemotePreDownloadVersion);
  std::string error;
  if (!ParseVersionMap(text, map, error))
    return;
  std::string version = GetVersionMapVersion(map);
  // The version names a folder of the store.
  if (version.empty() || !IsValidVersionPathText(version))
    return;
  // Copied under the lock so that the comparison runs without it.
  std::string local, remote;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.predownload_version = version;
    local = data.game_version;
    remote = data.remote_game_version;
  }
  if (CompareVersions(version, local, remote) != 1) {
    data.PostToMainWindow(kMsgPreDlcPage, 0, 0);
    return;
  }
  if (data.patch_option > 0) {
    DownloadManager::GetInstance().SetCdnList(predownload_cdn_list);
    Request(5, BuildPatchUrl("patch_list.txt"), false);
    return;
  }
  ReportPreDownloadOffer();
}

void EnterGameState::OnPollPatchList(const std::string& text) {
  poll_phase = 0;
  LauncherData& data = LauncherData::GetInstance();
  std::string error;
  // The result is not tested because patches are optional: a file without one is counted at its
  // full size.
  ParseVersionMap(text, data.ResetVersionMap(kPreDownloadPatchVersion), error);
  ReportPreDownloadOffer();
}

void EnterGameState::ReportPreDownloadOffer() {
  LauncherData& data = LauncherData::GetInstance();
  // Negative posts page value 0, zero posts 3, and a positive result goes on to resume or to work
  // out an offer.
  int stored = data.CheckPreDownloadedVersion();
  if (stored < 0) {
    data.PostToMainWindow(kMsgPreDlcPage, 0, 0);
    return;
  }
  if (stored == 0) {
    data.PostToMainWindow(kMsgPreDlcPage, 3, 0);
    return;
  }
  if (data.predownload_resume) {
    data.StartPreDownload();
    return;
  }
  if (!data.LoadLocalGameVersionMap()) {
    data.PostToMainWindow(kMsgPreDlcPage, 0, 0);
    return;
  }
  VersionMap& changed = data.ResetVersionMap(kUpdatePreDownloadVersion);
  std::vector<std::string> removed;
  // Removed files play no part in the offer, since they need no download.
  DiffVersionMaps(data.version_maps[kLocalGameVersion],
                  data.version_maps[kRemotePreDownloadVersion], changed, removed);
  if (changed.empty()) {
    data.PostToMainWindow(kMsgPreDlcPage, 3, 0);
    return;
  }
  const VersionMap& patches = data.version_maps[kPreDownloadPatchVersion];
  int64_t total = 0;
  for (const auto& [name, entry] : changed) {
    const VersionFileEntry* patch = ChosenPatch(patches, name);
    // If files of 100 and 40 MB changed and the first has a chosen patch of 5 MB, the total is 45
    // MB.
    total += patch ? patch->size : entry.size;
  }
  // Stored before the message is posted, so it is set when the window handles it.
  data.predownload_size = total;
  data.PostToMainWindow(kMsgPreDlcPage, 1, 0);
}

void RestartForLauncherUpdate() {
  LauncherData& data = LauncherData::GetInstance();
  HWND window = data.main_window;
  // Tested before the pending flags are taken, so without a window they stay set.
  if (!window || !IsWindow(window))
    return;
  // Whatever the exit path would start is started here instead, so it starts once.
  bool replace_launcher = data.launcher_replace_pending.exchange(false);
  data.deferred_files_pending = false;
  if (data.fonts_reinstall_pending.exchange(false)) {
    std::map<std::wstring, DWORD> failures;
    UninstallFonts(failures);
  }
  // Posting only queues the close, so the lines below still run first on the UI thread.
  PostMessageW(window, WM_CLOSE, 0, 0);
  std::wstring name, folder = tbase::GetModuleFilePath(nullptr);
  SplitPathW(folder, folder, name);
  // A launcher running as C:\Tarn\abc.exe passes .\abc.exe; launcher.exe stands in when no name is
  // found.
  StartSelfReplace(L".\\" + (name.empty() ? std::wstring(L"launcher.exe") : name),
                   replace_launcher);
}
