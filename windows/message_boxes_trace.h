#pragma once

// The lines printed, when LAUNCHER_TRACE_MESSAGES is 1, for every box answered (from the script
// or by the player), one line each on standard output, flushed at once (see main_form_trace.h):
//   msgbox <title> | <content> | <detail> -> <answer>
//   options <content> -> <choice>
// Each text is its language id, or its plain text when it has no id. Any thread.

#include "launcher/data/message_box_request.h"

namespace launcher_windows {

void TraceMessageBox(const MsgBoxDetailRequest& request, int answer);
void TraceOptionsBox(const OptionsBoxRequest& request, int choice);

}  // namespace launcher_windows
