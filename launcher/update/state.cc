/*
 * Connects the download manager's callbacks to the current update state and holds the helpers the
 * states share. A request carries the id of the state that made it, and its answer is delivered if
 * the current state has that id; otherwise it is dropped. The rest builds request paths, chooses
 * between a patch and a whole file, and leads into EnterGameState.
 */
#include "launcher/update/state.h"

#include <json/json.h>

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/system/device_id.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/enter_game_state.h"

bool PatchExtensionFlag = false;

namespace {

void RemoveWhiteSpace(std::string& text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
      kept.push_back(c);
  }
  text.swap(kept);
}

// The current state when it is the one that asked.
State* AskingState(int user) {
  State* state = LauncherData::GetInstance().current_state.get();
  // A state may have been replaced while its request was under way; a null result makes the
  // callbacks ignore the late answer.
  if (!state || state->GetId() != user)
    return nullptr;
  return state;
}

}  // namespace

void OnStateFileDone(int user, int code, const std::string& url, const std::string& message) {
  if (State* state = AskingState(user))
    state->OnFileDone(code, url, message);
}

void OnStateRequestDone(int user,
                        int code,
                        const std::string& url,
                        const char* data,
                        int length,
                        const std::string& message) {
  if (State* state = AskingState(user))
    state->OnRequestDone(code, url, data, length, message);
}

void OnStateProbeDone(int user,
                      int code,
                      const std::string& url,
                      bool exists,
                      const std::string& message) {
  if (State* state = AskingState(user))
    state->OnProbeDone(code, url, exists, message);
}

void OnStateSpeed(int user, double speed) {
  State* state = AskingState(user);
  // Speed samples count during the file download state; reports for other states are discarded.
  if (state && state->GetId() == kStateDownloadFiles)
    DownloadManager::GetInstance().AddSpeedSample(speed);
}

std::string BuildGateUrl() {
  LauncherData& data = LauncherData::GetInstance();
  ServerConfig config = data;
  std::string url;
  if (!config.gate_key.empty()) {
    url = "get/urls?key=" + config.gate_key;
  } else {
    // A configured gate key takes the place of the one built from the game version. That version
    // is shared data, so it is read under the lock.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    url = "get/urls?key=WIN10_" + data.game_version;
  }
  url += "&udid=" + GetDeviceId();
  if (config.qa_gate)
    url += "&is_qa=true";
  // Applied to the finished text, so white space inside the key, version or device id is removed
  // too.
  RemoveWhiteSpace(url);
  return url;
}

std::string BuildPreDownloadUrl() {
  std::string url = "pre_download?udid=" + GetDeviceId();
  RemoveWhiteSpace(url);
  return url;
}

std::string PatchExtension() {
  return PatchExtensionFlag ? ".qfdiff" : ".patch";
}

const VersionFileEntry* ChosenPatch(const VersionMap& patches, const std::string& name) {
  // A patch_option of 0 or less turns patches off even for files that have one.
  if (LauncherData::GetInstance().patch_option <= 0)
    return nullptr;
  auto found = patches.find(name);
  return found == patches.end() ? nullptr : &found->second;
}

DownloadSource ChooseDownloadSource(const State& state,
                                    const std::string& name,
                                    const VersionFileEntry& entry,
                                    const VersionMap& patches) {
  const VersionFileEntry* patch = ChosenPatch(patches, name);
  if (!patch)
    return DownloadSource{name, name, entry.md5, entry.size};
  std::string file_name = name + PatchExtension();
  // The digest and size are those of the patch, not of the file it produces. With the flag unset,
  // "a.pak" is fetched as "a.pak.patch".
  return DownloadSource{file_name, state.BuildPatchUrl(file_name), patch->md5, patch->size};
}

bool JsonScalarText(const Json::Value& value, std::string& text) {
  // Must precede asString, which throws for arrays and objects. Null counts as empty text, so a
  // missing member succeeds here.
  if (value.isArray() || value.isObject())
    return false;
  text = value.isNull() ? std::string() : value.asString();
  return true;
}

bool FileDownloadsRunning() {
  DownloadManager& manager = DownloadManager::GetInstance();
  // One lock spans both tests, so a task moving from waiting to active under it is not missed.
  std::lock_guard<std::recursive_mutex> guard(manager.task_lock);
  return !manager.active_tasks.empty() || !manager.waiting_tasks.empty();
}

void ReloadResourcesThenEnterGame() {
  // The state changes when the reload calls back, not when this function returns.
  LauncherData::GetInstance().ReloadResources(EnterGameAfterReload);
}

void EnterGameAfterReload() {
  LauncherData::GetInstance().ChangeState(new EnterGameState());
}
