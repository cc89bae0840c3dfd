#pragma once

// What the main window reads of the update flow (the atomic words the worker publishes) and the
// texts it composes from the flow's progress messages. Any thread.

#include <string>

#include "platform/win32/window_api.h"

namespace launcher_windows {

// A state of the launcher's own check or update is current.
bool LauncherFlowCurrent();
// A game-mode state that verifies, downloads or patches (ids 1..6) is current.
bool GameFlowCurrent();
bool PreDownloadRuns();
bool PreDownloadDownloads();
// No message box is open, no failed flow blocks updates and the game is not running.
bool AutomaticUpdateAllowed();

// "(done/total)" of the low (unsigned) and high (signed) 16 bits; empty for 0.
std::wstring CheckCountText(WPARAM counts);
// 100 x downloaded / total in single precision, 100 when total < 1; false when downloaded
// exceeds total, which changes nothing.
bool DownloadPercent(WPARAM total, LPARAM downloaded, float& percent);

}  // namespace launcher_windows
