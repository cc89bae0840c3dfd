/*
 * Joins a box's texts and its answer into one UTF-8 line for TraceLine, which drops it when the
 * trace is off; the line is built either way.
 */
#include "windows/message_boxes_trace.h"

#include <string>

#include "base/code_page_conversion.h"
#include "windows/main_form_trace.h"

namespace launcher_windows {

namespace {

std::string BoxText(const std::wstring& id, const std::wstring& text) {
  return tbase::UTF16ToUTF8(id.empty() ? text : id);
}

}  // namespace

void TraceMessageBox(const MsgBoxDetailRequest& request, int answer) {
  TraceLine("msgbox " + BoxText(request.title_id, request.title_text) + " | " +
            BoxText(request.content_id, request.content_text) + " | " +
            BoxText(request.detail_id, request.detail_text) + " -> " + std::to_string(answer));
}

void TraceOptionsBox(const OptionsBoxRequest& request, int choice) {
  // An options request is traced by its content id alone, without a plain-text fallback.
  TraceLine("options " + tbase::UTF16ToUTF8(request.content_id) + " -> " + std::to_string(choice));
}

}  // namespace launcher_windows
