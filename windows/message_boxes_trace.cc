#include "windows/message_boxes_trace.h"

#include <cstdio>
#include <string>

#include "base/code_page_conversion.h"
#include "platform/win32/environment_api.h"

namespace launcher_windows {

namespace {

void PrintLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string BoxText(const std::wstring& id, const std::wstring& text) {
  return tbase::UTF16ToUTF8(id.empty() ? text : id);
}

}  // namespace

bool MessageTraceEnabled() {
  std::wstring value;
  return GetEnvironmentText(L"LAUNCHER_TRACE_MESSAGES", value) && value == L"1";
}

void TraceMessageBox(const MsgBoxDetailRequest& request, int answer) {
  PrintLine("msgbox " + BoxText(request.title_id, request.title_text) + " | " +
            BoxText(request.content_id, request.content_text) + " | " +
            BoxText(request.detail_id, request.detail_text) + " -> " + std::to_string(answer));
}

void TraceOptionsBox(const OptionsBoxRequest& request, int choice) {
  PrintLine("options " + tbase::UTF16ToUTF8(request.content_id) + " -> " + std::to_string(choice));
}

}  // namespace launcher_windows
