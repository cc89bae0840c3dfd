/*
 * Runs the pre-download as a machine driven by a phase and a result. A positive result tells Tick
 * to start the phase's work, zero means that answers are awaited, and a negative one in the failed
 * phase ends the run. Callbacks reach the state through its slot and move it on with GoTo or Fail,
 * from the server addresses through the remote version map and perhaps a patch list to the
 * downloads. Conclude retires the state, while a failure with a text waits for its error box to be
 * closed.
 */
#include "launcher/update/predownload_state.h"

#include <algorithm>
#include <set>

#include "base/code_page_conversion.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/update/download_manager.h"
#include "launcher/versions/apply_list.h"
#include "launcher/versions/update_path_validator.h"
#include "platform/win32/clock.h"
#include "platform/win32/file_api.h"
#include "ui/core/language_table.h"

namespace {

// The cast holds because StartPreDownload puts a PreDownloadState into this slot; an empty slot
// gives null, which the callbacks test for.
PreDownloadState* SlotState() {
  return static_cast<PreDownloadState*>(LauncherData::GetInstance().predownload_state.get());
}

// Three codes have a text in the language table, and an id without a translation is shown as the
// id itself. Any other code is appended as a number: -2 gives "PreDlc check failed:-2".
std::string OutdatedText(int compared) {
  const char* id = nullptr;
  if (compared == -7)
    id = "STRING_ERROR_DLC_OUTDATED";
  else if (compared == -6)
    id = "STRING_ERROR_DLC_LAST";
  else if (compared == -5)
    id = "STRING_ERROR_DLC_FIRST";
  if (!id)
    return "PreDlc check failed:" + std::to_string(compared);
  std::string text = ui::LanguageTable::GetInstance().GetStringUtf8(id);
  return text.empty() ? std::string(id) : text;
}

// A failed request's text names the phase the failure put it in, the failed one, not the request.
std::string FailedRequestText() {
  return "PreDlc Request:" + std::to_string(static_cast<int>(PreDownloadPhase::kFailed)) +
         " Failed:";
}

// Returns a copy taken under the lock, so that callers can build paths from it without holding the
// lock.
std::string PredownloadVersion() {
  LauncherData& data = LauncherData::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  return data.predownload_version;
}

}  // namespace

std::string PreDownloadStoreFolder(const std::string& version) {
  // The version becomes a folder name, so its text is checked before it is joined to the path.
  // Callers must test for the empty result before they append a file name to it.
  if (!IsValidVersionPathText(version))
    return std::string();
  return NormalizeDirPathA(GetPreDownloadDirA(), true) + version + "\\";
}

PreDownloadState::PreDownloadState() : State() {}

PreDownloadState::~PreDownloadState() = default;

// Keeps the copy in LauncherData in step with the member; assigning phase directly would leave
// that copy stale.
void PreDownloadState::SetPhase(PreDownloadPhase value) {
  phase = value;
  LauncherData::GetInstance().predownload_phase = value;
}

// The phase's own number serves as the positive result that makes the next tick start it, so a
// phase passed here needs a value above zero.
void PreDownloadState::GoTo(PreDownloadPhase value) {
  SetPhase(value);
  result = static_cast<int>(value);
}

void PreDownloadState::Fail(int code, const std::string& text, const std::string& detail) {
  State::Fail(code, text, detail);
  SetPhase(PreDownloadPhase::kFailed);
}

void PreDownloadState::Enter(State*) {
  if (!IsFolderA(GetPreDownloadDirA()))
    CreateFolderChainA(GetPreDownloadDirA());
  has_files = false;
  SetPhase(PreDownloadPhase::kAddresses);
  // Makes the first tick send the address request.
  result = 1;
  LauncherData::GetInstance().PostToMainWindow(kMsgPreDlcPage, 2, 0);
}

// The answer, or the failure when there is no server to ask, arrives through the routing.
void PreDownloadState::Request(const std::string& path, bool directory) {
  DownloadManager& manager = DownloadManager::GetInstance();
  // The server list must be chosen before the download call. The CDN list is used from the remote
  // map on, and both ways into that phase call SetCdnList first.
  manager.current_servers = directory ? manager.directory_servers : manager.cdn_servers;
  manager.DownloadMemory(path, "", OnPreDownloadRequestDone, kStatePreDownload);
}

void PreDownloadState::Tick() {
  if (result > 0) {
    switch (phase) {
      case PreDownloadPhase::kAddresses:
        // Cleared before the request, so that later ticks do not send it again and an answer
        // delivered inside the call is not overwritten afterwards.
        result = 0;
        Request(BuildPreDownloadUrl(), true);
        break;
      case PreDownloadPhase::kGate:
        result = 0;
        Request(BuildGateUrl(), true);
        break;
      case PreDownloadPhase::kRemoteMap:
        result = 0;
        Request("version_map.txt", false);
        break;
      case PreDownloadPhase::kPatchList:
        result = 0;
        Request(BuildPatchUrl("patch_list.txt"), false);
        break;
      case PreDownloadPhase::kDownloading: {
        DownloadManager& manager = DownloadManager::GetInstance();
        manager.current_servers = manager.cdn_servers;
        std::string probe = BuildPatchUrl("TARN.exe.patch");
        // Unlike the request phases, this one leaves result positive. At zero, the check at the
        // end of this tick would call Finish while remaining_files is still 0 and conclude before
        // a file was queued.
        if (!manager.ProbeFile(probe, "", OnPreDownloadProbeDone, kStatePreDownload))
          OnProbeDone(-1, probe, false, "no server");
        break;
      }
      case PreDownloadPhase::kConclude:
        Conclude();
        return;  // retired
      default:
        break;
    }
  }
  // Tested after the switch, so that a failure raised while starting a phase can be ended in the
  // same tick.
  if (result < 0 && phase == PreDownloadPhase::kFailed) {
    EndFailed();
    return;  // possibly retired
  }
  // Completion is polled here: the file callbacks only count down, and Finish returns at once
  // while files remain.
  if (result == 0 && phase == PreDownloadPhase::kDownloading)
    Finish();
}

void PreDownloadState::EndFailed() {
  LauncherData& data = LauncherData::GetInstance();
  // Leaving the failed phase keeps later ticks from ending the run again, and opening a second
  // box, while the first is still open.
  SetPhase(PreDownloadPhase::kIdle);
  data.PostToMainWindow(kMsgPreDlcPage, 0, 0);
  data.predownload_resume = false;
  if (!error_text.empty()) {
    // The state stays in its slot until the box is closed; that callback posts the stop which
    // retires it.
    ShowErrorBox(L"", L"STRING_CONFIRM", OnPreDownloadErrorBoxClosed);
    return;
  }
  data.RetirePreDownloadState();
}

void PreDownloadState::OnRequestDone(int code,
                                     const std::string& url,
                                     const char* data,
                                     int length,
                                     const std::string& message) {
  // A provisional value: each path below replaces it through GoTo or hands over to Fail.
  result = -1;
  if (code < 0) {
    // The patch list is optional. Its map was reset before the request, so a failed request goes
    // on to the downloads with no patches listed.
    if (phase == PreDownloadPhase::kPatchList) {
      GoTo(PreDownloadPhase::kDownloading);
      return;
    }
    // The gate is the second source of server addresses, used when the first request fails and
    // also when its answer is malformed or lists none.
    if (phase == PreDownloadPhase::kAddresses) {
      GoTo(PreDownloadPhase::kGate);
      return;
    }
    Fail(code, FailedRequestText() + message, url);
    return;
  }
  // The data is taken by its length, not up to a terminator; null data or a length of zero or less
  // becomes an empty text for the parsers to judge.
  std::string text = data && length > 0 ? std::string(data, static_cast<size_t>(length)) : "";
  LauncherData& launcher = LauncherData::GetInstance();
  std::string error;
  switch (phase) {
    case PreDownloadPhase::kAddresses: {
      std::vector<std::string> list;
      if (ParsePreDownloadAddresses(text, list, error) && !list.empty()) {
        DownloadManager::GetInstance().SetCdnList(list);
        GoTo(PreDownloadPhase::kRemoteMap);
        return;
      }
      GoTo(PreDownloadPhase::kGate);
      return;
    }
    case PreDownloadPhase::kGate:
      OnGateAnswer(text);
      return;
    case PreDownloadPhase::kRemoteMap:
      OnRemoteMap(text);
      return;
    case PreDownloadPhase::kPatchList:
      ParseVersionMap(text, launcher.ResetVersionMap(kPreDownloadPatchVersion), error);
      GoTo(PreDownloadPhase::kDownloading);
      return;
    default:
      Fail(error_code, FailedRequestText() + " unknown", url);
      return;
  }
}

void PreDownloadState::OnGateAnswer(const std::string& text) {
  std::vector<std::string> content, predownload;
  std::string error;
  if (!ParseDlcAddresses(text, content, predownload, error, true)) {
    Fail(0, "PreDlc parse gate dlcAddr Failed:" + error, text);
    return;
  }
  // A well-formed answer without pre-download servers fails with an empty text, while a malformed
  // one carries the parser's error.
  if (predownload.empty()) {
    Fail(0, "", "");
    return;
  }
  DownloadManager::GetInstance().SetCdnList(predownload);
  GoTo(PreDownloadPhase::kRemoteMap);
}

void PreDownloadState::OnRemoteMap(const std::string& text) {
  LauncherData& data = LauncherData::GetInstance();
  std::string error;
  VersionMap& remote = data.ResetVersionMap(kRemotePreDownloadVersion);
  if (!ParseVersionMap(text, remote, error)) {
    Fail(0, "PreDlc parse remote Failed: :" + error, text);
    return;
  }
  std::string version = GetVersionMapVersion(remote);
  std::string local, released;
  {
    // The versions are copied under the lock, so that the comparison and the file work below run
    // without it.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    local = data.game_version;
    released = data.remote_game_version;
  }
  // Only 1 lets the run go on; any other value is turned into the failure's text.
  int compared = CompareVersions(version, local, released);
  std::string store = PreDownloadStoreFolder(version);
  // The version names the store's folder: one that is not a plain version is refused.
  if (compared == 1 && store.empty())
    compared = -2;
  if (compared != 1) {
    Fail(0, OutdatedText(compared), "");
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.predownload_version = version;
  }
  if (!IsFolderA(store))
    CreateFolderChainA(store);
  // Written only by a run that is going to download, and under a temporary name, so that an
  // interrupted download does not leave a map that marks the store complete.
  if (data.predownload_resume)
    WriteWholeFileA(store + "tmp_predownload_version_map.txt", text);
  VersionMap& changed = data.ResetVersionMap(kUpdatePreDownloadVersion);
  if (data.LoadLocalGameVersionMap()) {
    std::vector<std::string> removed;
    DiffVersionMaps(data.version_maps[kLocalGameVersion], remote, changed, removed);
  }
  if (changed.empty()) {
    GoTo(PreDownloadPhase::kConclude);
    return;
  }
  has_files = true;
  // Without predownload_resume the run is only a check: has_files makes Conclude report that files
  // differ, and nothing is fetched.
  if (!data.predownload_resume) {
    GoTo(PreDownloadPhase::kConclude);
    return;
  }
  // Reset even when no patch list will be requested, because StartDownloads reads this map in
  // either case.
  data.ResetVersionMap(kPreDownloadPatchVersion);
  GoTo(data.patch_option > 0 && !local.empty() ? PreDownloadPhase::kPatchList
                                               : PreDownloadPhase::kDownloading);
}

void PreDownloadState::OnProbeDone(int code,
                                   const std::string& url,
                                   bool exists,
                                   const std::string& message) {
  if (code >= 0) {
    // A missing probe file is an answer and not a failure: it only sets the flag, and the
    // downloads start either way. The flag is set before StartDownloads chooses the sources.
    PatchExtensionFlag = !exists;
    StartDownloads();
    return;
  }
  if (result >= 0)
    Fail(code, message, url);
}

void PreDownloadState::StartDownloads() {
  LauncherData& data = LauncherData::GetInstance();
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.current_servers = manager.cdn_servers;
  manager.CancelAll(1);
  // From here on ticks call Finish, so remaining_files has to be counted up before this method
  // returns to the worker's loop.
  result = 0;
  manager.ResetStats();
  const VersionMap& patches = data.version_maps[kPreDownloadPatchVersion];
  const VersionMap& changed = data.version_maps[kUpdatePreDownloadVersion];
  std::string store = PreDownloadStoreFolder(PredownloadVersion());
  remaining_files = 0;
  int64_t total = 0;
  // Files of equal content share one stored name; each is fetched once.
  std::set<std::string> queued;
  for (const auto& [name, entry] : changed) {
    DownloadSource source = ChooseDownloadSource(*this, name, entry, patches);
    // The digest text becomes the file's name in the store, so a malformed one must not reach the
    // path; an empty store would drop the folder from it.
    if (store.empty() || !IsValidMd5Text(source.md5)) {
      Fail(0, "PreDlc bad entry:" + name, name);
      return;
    }
    // A duplicate adds to neither count. Two names whose sources share one digest and a size of
    // 500 leave remaining_files at 1 and total at 500, which matches the one download queued.
    if (!queued.insert(source.md5).second)
      continue;
    remaining_files += 1;
    total += source.size;
    manager.DownloadFile(source.url_path, store + source.md5, source.md5, source.size,
                         OnPreDownloadFileDone, OnPreDownloadSpeed, kStatePreDownload, 0, 0);
  }
  manager.total_bytes = total;
  manager.start_tick = GetTickCount();
  data.PostToMainWindow(kMsgDownloadProgress, static_cast<WPARAM>(manager.total_bytes),
                        static_cast<LPARAM>(manager.downloaded_bytes));
  data.PostToMainWindow(kMsgPreDlcPage, 2, 1);
  data.PostToGame(kMsgPreDlcState, 0, 3);
}

void PreDownloadState::OnFileDone(int code, const std::string& url, const std::string& message) {
  if (code >= 0) {
    remaining_files -= 1;
    return;
  }
  // Once result is negative, further failed files are ignored and the first failure keeps its
  // text.
  if (result >= 0)
    Fail(code, message, url);
}

void PreDownloadState::OnProgress(double bytes_per_second) {
  DownloadManager::GetInstance().AddSpeedSample(bytes_per_second);
}

void PreDownloadState::Finish() {
  if (remaining_files > 0)
    return;
  CompleteStore();
  // Makes Conclude take the branch for a complete store, which records the version, instead of the
  // one that reports files still to fetch.
  has_files = false;
  GoTo(PreDownloadPhase::kConclude);
  DownloadManager::GetInstance().TrackDownloadStep("done");
}

// The store's map under its final name marks the store of that version complete.
void PreDownloadState::CompleteStore() {
  std::string store = PreDownloadStoreFolder(PredownloadVersion());
  std::string tmp_map = store + "tmp_predownload_version_map.txt";
  // Conclude calls this again after Finish; by then a successful move has taken the temporary map
  // away and the second call does nothing.
  if (store.empty() || !PathFileExistsA(tmp_map.c_str()))
    return;
  std::string map = store + "predownload_version_map.txt";
  MoveFileExA(tmp_map.c_str(), map.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void PreDownloadState::Conclude() {
  LauncherData& data = LauncherData::GetInstance();
  SetPhase(PreDownloadPhase::kIdle);
  result = 0;
  if (has_files) {
    data.PostToMainWindow(kMsgPreDlcPage, 1, 0);
  } else {
    // Nothing differed: the store is complete without a download.
    CompleteStore();
    {
      std::lock_guard<std::recursive_mutex> guard(data.lock);
      std::vector<std::string>& versions = data.predownload_versions;
      // A version can be concluded more than once, so it is looked up first and stays listed once.
      if (std::find(versions.begin(), versions.end(), data.predownload_version) == versions.end())
        versions.push_back(data.predownload_version);
    }
    data.PostToMainWindow(kMsgPreDlcPage, 3, 0);
    data.PostToGame(kMsgPreDlcState, 0, 4);
  }
  // Cleared here as in EndFailed, so the next start is only a check unless the flag is set again.
  data.predownload_resume = false;
  // Has to come last, as no member may be touched once the slot has given up the state.
  data.RetirePreDownloadState();
}

void PreDownloadState::Leave(State*) {
  // Tested before SetPhase changes the phase, since only the download phase has queued files to
  // cancel.
  if (phase == PreDownloadPhase::kDownloading)
    DownloadManager::GetInstance().CancelAll(1);
  SetPhase(PreDownloadPhase::kIdle);
  remaining_files = 0;
  result = 0;
}

// The state is looked up at each delivery and not held by the download manager, so an answer that
// arrives after the slot was emptied finds null instead of a dangling pointer.
void OnPreDownloadFileDone(int, int code, const std::string& url, const std::string& message) {
  if (PreDownloadState* state = SlotState())
    state->OnFileDone(code, url, message);
}

void OnPreDownloadRequestDone(int,
                              int code,
                              const std::string& url,
                              const char* data,
                              int length,
                              const std::string& message) {
  if (PreDownloadState* state = SlotState())
    state->OnRequestDone(code, url, data, length, message);
}

void OnPreDownloadProbeDone(int,
                            int code,
                            const std::string& url,
                            bool exists,
                            const std::string& message) {
  if (PreDownloadState* state = SlotState())
    state->OnProbeDone(code, url, exists, message);
}

void OnPreDownloadSpeed(int, double speed) {
  if (PreDownloadState* state = SlotState())
    state->OnProgress(speed);
}

void OnPreDownloadErrorBoxClosed(int) {
  LauncherData::GetInstance().StopPreDownload(false);
}
