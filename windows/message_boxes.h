#pragma once

// The launcher's message and options boxes as windows: registers, on the UI thread, the presenter
// that shows every box the core asks for (or answers it from LAUNCHER_MSGBOX_SCRIPT when that is
// set, printing the "msgbox" trace line when LAUNCHER_TRACE_MESSAGES is 1).

namespace launcher_windows {

// UI thread; once at start-up, after the framework's start-up.
void StartMessageBoxes();
// UI thread; before the framework's shutdown. Boxes still open are closed, answering 0.
void StopMessageBoxes();

}  // namespace launcher_windows
