/*
 * Brings the local version map in line with the disk and asks the directory servers which content
 * servers to use, in launcher or game mode. Enter runs the scan first, since the scan sets the map
 * keys and paths that hashing and the answer handlers rely on, and then starts the gate request.
 * The answer arrives through OnRequestDone, which leaves its verdict in result: 0 while waiting, 1
 * for success, -1 for failure. Tick finishes the hash queue before it looks at result, so the next
 * state finds a completed local map.
 */
#include "launcher/update/prepare_state.h"

#include <json/json.h>

#include <vector>

#include "base/code_page_conversion.h"
#include "launcher/data/analytics_service.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_md5.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "launcher/game/game_windows.h"
#include "launcher/update/check_version_state.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/enter_game_state.h"
#include "launcher/update/exception_state.h"
#include "launcher/update/request_remote_state.h"
#include "launcher/versions/update_path_validator.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

// Any what-is-my-address service over TLS whose body is the caller's address as text.
constexpr char kDefaultPublicIpUrl[] = "https://api.ipify.org";
// The limit is inclusive: a detail of 128 bytes stays in the error box, one of 129 bytes is moved
// to a file.
constexpr size_t kLongDetailBytes = 128;

void OnPublicIpDone(int,
                    int code,
                    const std::string&,
                    const char* data,
                    int length,
                    const std::string&) {
  AnalyticsService* service = GetAnalyticsService();
  if (!service)
    return;
  // A failed or empty answer reaches the service as an empty body together with its code. The
  // explicit length bounds the copy, so data needs no terminating zero.
  std::string body = code >= 0 && data && length > 0 ? std::string(data, length) : std::string();
  service->OnPublicIpResponse(code, body);
}

// The content servers of "DlcAddr": its elements' texts, or the one value's. False when a text
// is missing (an array or object where a text belongs).
bool ReadServerList(const Json::Value& value, std::vector<std::string>& list) {
  // A lone value becomes a list of one, and numbers are taken as text: ["a", 5] gives "a" and "5",
  // while an empty array succeeds with no servers. Texts appended before a failing element stay in
  // list, so callers drop the list on false.
  std::string text;
  if (!value.isArray()) {
    if (!JsonScalarText(value, text))
      return false;
    list.push_back(text);
    return true;
  }
  for (const Json::Value& element : value) {
    if (!JsonScalarText(element, text))
      return false;
    list.push_back(text);
  }
  return true;
}

// A running download keeps the servers it was started on.
void SetContentServers(const std::vector<std::string>& list) {
  if (!FileDownloadsRunning())
    DownloadManager::GetInstance().SetCdnList(list);
}

// The type test has to come first: isMember expects an object or null, while a parsed document may
// just as well be an array or a number.
bool HasMember(const Json::Value& object, const char* name) {
  return object.isObject() && object.isMember(name);
}

// The path relative to root's folder, with '/' separators.
std::string MapName(const std::string& path, const std::string& root) {
  // With the prefix "C:\g\", the path "C:\g\data\a.pak" becomes "data/a.pak". The comparison is
  // case-sensitive, and a path outside the prefix keeps its full text with the separators changed.
  std::string prefix = NormalizeDirPathA(root, true);
  std::string name =
      path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
  for (char& c : name) {
    if (c == '\\')
      c = '/';
  }
  return name;
}

// A remote version map whose version is usable as a folder name, or that names none.
bool HasUsableVersion(const VersionMap& map) {
  std::string version = GetVersionMapVersion(map);
  return version.empty() || IsValidVersionPathText(version);
}

}  // namespace

PrepareState::PrepareState(int mode) : State(mode) {}

// The order matters: a running pre-download is stopped before the disk is scanned, and the scan
// fills the members that the answer handlers use before the request is made.
void PrepareState::Enter(State*) {
  LauncherData& data = LauncherData::GetInstance();
  DownloadManager& manager = DownloadManager::GetInstance();
  if (mode == kUpdateModeLauncher && data.local_ip.empty())
    RequestPublicAddress();
  StopPreDownload();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  FindGameWindows(data);
  // The launcher scan appends to the queue and both scans leave it alone when the map file loads,
  // so leftovers of an earlier run must go first.
  hash_queue.clear();
  scan_total = 0;
  if (mode == kUpdateModeGame)
    ScanGameFiles();
  else
    ScanLauncherFiles();
  // Cleared before the request starts, so that an answer cannot be overwritten and Tick waits
  // until one has come.
  result = 0;
  // A running download goes on with its servers; the gate request borrows the list.
  std::vector<std::string> download_servers = manager.current_servers;
  // Taken before the gate request is made, so it tells about downloads that were already there.
  bool downloading = FileDownloadsRunning();
  // The gate URL is a relative path, so its host comes from current_servers. With no download
  // running, the directory servers simply stay current until a later step replaces them.
  manager.current_servers = manager.directory_servers;
  manager.DownloadMemory(BuildGateUrl(), "", OnStateRequestDone, kStatePrepare);
  if (downloading)
    manager.current_servers = download_servers;
}

void PrepareState::RequestPublicAddress() {
  LauncherData& data = LauncherData::GetInstance();
  std::string url = data.public_ip_url.empty() ? kDefaultPublicIpUrl : data.public_ip_url;
  DownloadManager::GetInstance().DownloadMemoryFromUrl(url, "", OnPublicIpDone, kStatePrepare);
}

void PrepareState::StopPreDownload() {
  LauncherData& data = LauncherData::GetInstance();
  if (!data.predownload_state)
    return;
  // Cancelling and notifying apply to the downloading phase; in other phases the state is just
  // retired below.
  if (data.predownload_phase == PreDownloadPhase::kDownloading) {
    DownloadManager& manager = DownloadManager::GetInstance();
    manager.TrackDownloadStep("pause");
    manager.CancelAll(0);
    // Resuming is wanted when this check interrupted the pre-download, not when the user had
    // already paused it.
    data.predownload_resume = !data.predownload_user_paused;
    data.PostToMainWindow(kMsgPreDlcPage, static_cast<WPARAM>(-1), -1);
    data.PostToGame(kMsgPreDlcState, 0, 2);
  }
  data.RetirePreDownloadState();
}

// A readable map file is taken as the record of what is installed, which saves hashing the
// launcher's files. Without one, a fixed set of files and the cef folder are queued, and
// HashQueuedFiles builds the map from them later.
void PrepareState::ScanLauncherFiles() {
  LauncherData& data = LauncherData::GetInstance();
  if (!IsFolderW(GetUpdateDirW()))
    CreateFolderChainW(GetUpdateDirW());
  if (!IsFolderW(GetExceptionDirW()))
    CreateFolderChainW(GetExceptionDirW());
  local_map_key = kLocalLauncherVersion;
  remote_map_key = kRemoteLauncherVersion;
  map_path = L".\\launcher_version_map.txt";
  tmp_map_path = L".\\tmp_launcher_version_map.txt";
  data.resources_zip_state = 0;
  VersionMap& map = data.version_maps[local_map_key];
  std::string error;
  if (!LoadVersionMap(map_path, map, error)) {
    // A failed load may have left some entries behind; they would mix with the hashed ones.
    map.clear();
    scan_root = ".";
    // MapName normalizes scan_root in the same way, so this prefix is cut off again and the map
    // key is "resources.zip" rather than a path.
    std::string folder = NormalizeDirPathA(scan_root, true);
    for (const char* name : {"resources.zip", "SourceHanSansCNRegular.ttf",
                             "SourceHanSansCNBold.ttf", "LomaN.ttf", "LomaB.ttf"}) {
      hash_queue.push_back(folder + name);
    }
    std::vector<std::string> cef_files;
    ListFilesRecursive(folder + "cef", cef_files, {});
    hash_queue.insert(hash_queue.end(), cef_files.begin(), cef_files.end());
    // Fixed while the queue is still full, because it is the divisor of the progress share.
    scan_total = static_cast<int>(hash_queue.size());
  }
  // The executable is hashed even when the map file loaded, and its entry replaces the recorded
  // one. If it cannot be opened, the recorded entry, if there is one, remains.
  FILE* stream = nullptr;
  if (fopen_s(&stream, ".\\launcher.exe", "rb") != 0 || !stream)
    return;
  VersionFileEntry entry;
  if (Md5OfStream(stream, entry.md5, entry.size))
    map["launcher.exe"] = entry;
}

void PrepareState::ScanGameFiles() {
  LauncherData& data = LauncherData::GetInstance();
  std::wstring game_folder = NormalizeDirPathW(data.GetGamePath(), true);
  // Copies a file to its on-disk name when the source opens and the target does not, so a target
  // that can be read is left as it is. This precedes the listing below, which then finds the
  // copies too.
  for (const auto& [name, on_disk] : data.GetFileNameAliases()) {
    std::wstring source = game_folder + tbase::UTF8ToUTF16(name);
    std::wstring target = game_folder + on_disk;
    if (FileOpensForReading(source) && !FileOpensForReading(target))
      CopyFileW(source.c_str(), target.c_str(), FALSE);
  }
  local_map_key = kLocalGameVersion;
  remote_map_key = kRemoteGameVersion;
  map_path = game_folder + L"version_map.txt";
  tmp_map_path = game_folder + L"tmp_version_map.txt";
  VersionMap& map = data.ResetVersionMap(local_map_key);
  std::string text, error;
  // Either failure, an unreadable file or a text that does not parse, leads to the same rebuild:
  // drop partial entries and queue the game folder's files for hashing.
  if (!ReadWholeFileW(map_path, text) || !ParseVersionMap(text, map, error)) {
    map.clear();
    scan_root = tbase::UTF16ToUTF8(data.GetGamePath());
    std::vector<std::string> files;
    ListFilesRecursive(scan_root, files, {"save", "update", "exception", "cef_temp"});
    hash_queue.assign(files.begin(), files.end());
    scan_total = static_cast<int>(hash_queue.size());
  }
  // Keeps an earlier answer from letting Tick skip RequestRemoteState; OnGameGateAnswer sets it
  // again when the gate delivers a usable map.
  remote_map_ready = false;
}

void PrepareState::Tick() {
  // Blocks until the queue is empty, so an answer that is already waiting is acted on after the
  // last file.
  HashQueuedFiles();
  if (result == 0)
    return;
  LauncherData& data = LauncherData::GetInstance();
  if (result > 0) {
    // A gate answer that carried the remote version map saves the separate request for it.
    if (remote_map_ready)
      data.ChangeState(new CheckVersionState(mode));
    else
      data.ChangeState(new RequestRemoteState(mode));
    return;
  }
  // Game mode reports the failure with its code and text; launcher mode carries on to
  // EnterGameState without showing one.
  if (mode == kUpdateModeGame)
    data.ChangeState(new ExceptionState(error_code, error_text, error_detail, true));
  else
    data.ChangeState(new EnterGameState());
}

void PrepareState::HashQueuedFiles() {
  LauncherData& data = LauncherData::GetInstance();
  VersionMap& map = data.version_maps[local_map_key];
  while (!hash_queue.empty()) {
    std::string path = hash_queue.front();
    // Removed before it is opened, so a file that cannot be read is passed over and gets no map
    // entry instead of being tried again.
    hash_queue.pop_front();
    FILE* stream = nullptr;
    if (fopen_s(&stream, path.c_str(), "rb") != 0 || !stream)
      continue;
    VersionFileEntry entry;
    if (!Md5OfStream(stream, entry.md5, entry.size))
      continue;
    map[MapName(path, scan_root)] = entry;
    float remaining = static_cast<float>(hash_queue.size());
    // With 4 files queued and 1 left, the share is 1 - 1/4 = 0.75 and 67 is posted (67.5 cut off).
    // Hashing ends at 90, leaving room for the 95 that RequestRemoteState posts. The divisor is at
    // least 1, because the scans set it from the size of the filled queue.
    float share = 1.0f - remaining / static_cast<float>(scan_total);
    data.PostToMainWindow(kMsgCheckProgress, 0, static_cast<LPARAM>(share * 90.0f));
  }
}

void PrepareState::Leave(State*) {
  hash_queue.clear();
  scan_total = 0;
}

void PrepareState::OnRequestDone(int code,
                                 const std::string& url,
                                 const char* data,
                                 int length,
                                 const std::string& message) {
  if (mode == kUpdateModeGame)
    OnGameGateAnswer(code, url, data, length, message);
  else
    OnLauncherGateAnswer(code, url, data, length, message);
}

void PrepareState::OnLauncherGateAnswer(int code,
                                        const std::string&,
                                        const char* data,
                                        int length,
                                        const std::string&) {
  // Set first so that each early return below counts as a failure; only the last line turns it
  // into success.
  result = -1;
  if (code < 0 || !data)
    return;
  Json::Value root, others;
  std::string errors, others_text;
  if (!ParseJson(std::string(data, length), root, errors) || !HasMember(root, "Others"))
    return;
  // "Others" holds a JSON document inside a string, hence the second parse.
  if (!JsonScalarText(root["Others"], others_text) || !ParseJson(others_text, others, errors))
    return;
  if (!others.isObject())
    return;
  LauncherData& launcher = LauncherData::GetInstance();
  if (others.isMember("PatchOption") && others["PatchOption"].isInt())
    launcher.patch_option = others["PatchOption"].asInt();
  // Looking up a missing name gives null, which is not a bool, so an absent or mistyped option
  // leaves the launcher's value unchanged.
  if (others["UseWebExtraParam"].isBool())
    launcher.use_web_extra_param = others["UseWebExtraParam"].asBool();
  if (others["DeleteLogTXT"].isBool())
    launcher.delete_log_txt = others["DeleteLogTXT"].asBool();
  if (others["PreDlcCheck"].isBool())
    launcher.predlc_check = others["PreDlcCheck"].asBool();
  if (others.isMember("TransToGame"))
    WriteJsonFile(NormalizeDirPathA(GetSaveDirA(), true) + "TransToGame", others["TransToGame"]);
  // The options above and TransToGame are already applied by now, so they take effect even when
  // the answer is then rejected for lacking servers.
  if (!others.isMember("DlcAddr"))
    return;
  std::vector<std::string> servers;
  std::string force_text;
  if (!ReadServerList(others["DlcAddr"], servers))
    return;
  // Both texts are checked before the servers or the force flag change. A missing
  // ForceUpdateLauncher reads as empty text and passes.
  if (!JsonScalarText(others["ForceUpdateLauncher"], force_text))
    return;
  launcher.force_update_launcher = false;
  SetContentServers(servers);
  if (others["ActivityAddr"].isString()) {
    // The main window reads it on the UI thread.
    std::lock_guard<std::recursive_mutex> guard(launcher.lock);
    launcher.activity_addr = others["ActivityAddr"].asString();
  }
  // What counts is that there is text, not what it says: "0" and "false" force the update as well.
  if (!force_text.empty())
    launcher.force_update_launcher = true;
  result = 1;
}

void PrepareState::OnGameGateAnswer(int code,
                                    const std::string& url,
                                    const char* data,
                                    int length,
                                    const std::string& message) {
  result = -1;
  if (code < 0 || !data) {
    // An answer without data may carry a non-negative code; it becomes -1 so that the reported
    // code is still negative.
    Fail(code < 0 ? code : -1, "Request Failed:" + message, url);
    return;
  }
  std::string body(data, length);
  Json::Value root;
  std::string errors;
  if (!ParseJson(body, root, errors)) {
    FailWithBody("Parse Failed:" + errors, body);
    return;
  }
  std::vector<std::string> servers;
  // Here the servers stand at the top level of the answer, not inside "Others" as in launcher
  // mode.
  if (!HasMember(root, "DlcAddr") || !ReadServerList(root["DlcAddr"], servers)) {
    FailWithBody("Invalid DlcAddr", body);
    return;
  }
  SetContentServers(servers);
  std::string map_text;
  // The map in "CDN" is optional. If it is absent, does not parse or has an unusable version, the
  // answer still succeeds and RequestRemoteState fetches the map instead.
  if (root.isMember("CDN") && JsonScalarText(root["CDN"], map_text)) {
    VersionMap remote;
    std::string error;
    if (ParseVersionMap(map_text, remote, error) && HasUsableVersion(remote)) {
      LauncherData::GetInstance().version_maps[remote_map_key].swap(remote);
      // The same temporary file that RequestRemoteState writes when it fetches the map itself.
      WriteWholeFileW(tmp_map_path, map_text);
      remote_map_ready = true;
    }
  }
  result = 1;
}

void PrepareState::FailWithBody(const std::string& text, const std::string& body) {
  // Fail comes first because the size test reads error_detail. A long body is then saved to disk
  // and the detail replaced by a note naming the file.
  Fail(error_code, text, body);
  if (error_detail.size() <= kLongDetailBytes)
    return;
  if (!IsFolderW(GetExceptionDirW()))
    CreateFolderChainW(GetExceptionDirW());
  WriteWholeFileW(NormalizeDirPathW(GetExceptionDirW(), true) + L"response.txt", body);
  error_detail = "The information has been saved to file:exception/response.txt";
}
