/*
 * Supplies what the update steps share: completion handlers that do nothing by default, failure
 * fields, patch paths and the error box. Fail only records an error; ShowErrorBox later formats
 * it, tracks it and raises update_blocked, which constructing the next State lowers again.
 */
#include "launcher/data/state_base.h"

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"

State::State(int mode) : mode(mode) {
  LauncherData::GetInstance().update_blocked = false;
}

State::State() : State(kUpdateModeGame) {}

State::~State() = default;

void State::OnFileDone(int, const std::string&, const std::string&) {}

void State::OnRequestDone(int, const std::string&, const char*, int, const std::string&) {}

void State::OnProbeDone(int, const std::string&, bool, const std::string&) {}

void State::OnProgress(double) {}

uint32_t State::IdleMilliseconds(uint32_t) const {
  return 0;
}

void State::Fail(int code, const std::string& text, const std::string& detail) {
  result = -1;
  error_code = code;
  error_text = text;
  error_detail = detail;
}

std::string State::BuildPatchUrl(const std::string& name) const {
  LauncherData& data = LauncherData::GetInstance();
  std::string version;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    version = mode == kUpdateModeGame ? data.game_version : data.launcher_version;
  }
  // For version 1.2.0 the game's path is "patchs/1.2.0/name", while the launcher's has its dots
  // replaced and becomes "patchs/1_2_0/name".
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
  // Code 5, text "timeout" and detail "host" become "5", a line break, then "timeout(host)"; a
  // zero code or an empty detail drops its part. The tracked event and the box carry the same
  // text.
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
