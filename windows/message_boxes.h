#pragma once

// The launcher's message and options boxes as windows: registers, on the UI thread, the presenter
// that opens a MsgBox or an OptionsBox over its owner (the main window when the request names
// none) for every box the core asks for. When LAUNCHER_MSGBOX_SCRIPT is set, boxes are answered
// from that file instead and no window opens (message_boxes_script.h). With
// LAUNCHER_TRACE_MESSAGES=1 every answer is printed (message_boxes_trace.h).

namespace launcher_windows {

// UI thread; once at start-up, after the framework's start-up.
void StartMessageBoxes();
// UI thread; before the framework's shutdown. Message boxes still open are destroyed and answer
// 0; options boxes still open are destroyed without an answer, as when dismissed.
void StopMessageBoxes();

}  // namespace launcher_windows
