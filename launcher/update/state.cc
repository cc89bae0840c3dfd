#include "launcher/update/state.h"

#include <json/json.h>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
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
  if (!state || state->GetId() != user)
    return nullptr;
  return state;
}

}  // namespace

State::State(int mode) : mode(mode) {
  LauncherData::GetInstance().update_blocked = false;
}

State::State() : State(kUpdateModeGame) {}

State::~State() = default;

void State::OnFileDone(int, const std::string&, const std::string&) {}

void State::OnRequestDone(int, const std::string&, const char*, int, const std::string&) {}

void State::OnProbeDone(int, const std::string&, bool, const std::string&) {}

void State::OnProgress(double) {}

std::string State::BuildPatchUrl(const std::string& name) const {
  LauncherData& data = LauncherData::GetInstance();
  std::string version;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    version = mode == kUpdateModeGame ? data.game_version : data.launcher_version;
  }
  if (mode != kUpdateModeGame) {
    for (char& c : version) {
      if (c == '.')
        c = '_';
    }
  }
  return "patchs/" + version + "/" + name;
}

void State::ShowErrorBox(const std::wstring& btn_no,
                         const std::wstring& btn_yes,
                         std::function<void(int)> callback) {
  std::wstring detail = tbase::UTF8ToUTF16(error_text);
  if (error_code != 0)
    detail = std::to_wstring(error_code) + L"\n" + detail;
  if (!error_detail.empty())
    detail += L"(" + tbase::UTF8ToUTF16(error_detail) + L")";
  LauncherData& data = LauncherData::GetInstance();
  data.TrackLauncherEvent(tbase::UTF16ToUTF8(detail), "", "", "exception", "", true);
  data.update_blocked = true;
  MsgBoxDetailRequest request;
  request.title_id = L"STRING_ERROR_NOTICE";
  request.content_id = L"STRING_ERROR_UPDATE";
  request.detail_text = detail;
  request.no_id = btn_no;
  request.yes_id = btn_yes;
  request.callback = std::move(callback);
  PostMessageBoxRequest(std::move(request));
}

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
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    url = "get/urls?key=WIN10_" + data.game_version;
  }
  url += "&udid=" + GetDeviceId();
  if (config.qa_gate)
    url += "&is_qa=true";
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

bool JsonScalarText(const Json::Value& value, std::string& text) {
  if (value.isArray() || value.isObject())
    return false;
  text = value.isNull() ? std::string() : value.asString();
  return true;
}

bool FileDownloadsRunning() {
  DownloadManager& manager = DownloadManager::GetInstance();
  std::lock_guard<std::recursive_mutex> guard(manager.task_lock);
  return !manager.active_tasks.empty() || !manager.waiting_tasks.empty();
}

void ReloadResourcesThenEnterGame() {
  LauncherData::GetInstance().ReloadResources(EnterGameAfterReload);
}

void EnterGameAfterReload() {
  LauncherData::GetInstance().ChangeState(new EnterGameState());
}
