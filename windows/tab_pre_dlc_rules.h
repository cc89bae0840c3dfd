#pragma once

// What the pre-download pages decide from the main flow and the texts they compose from the
// flow's figures, each kept sound whatever the engine reports. UI thread.

#include <cstdint>
#include <string>

namespace launcher_windows {

// The main flow checks, downloads or applies (current state 1, 2, 3, 5 or 6): no pre-download
// may start. A patch-list request (4) is not busy, nor is no state at all.
bool MainFlowBusy();
// The box that refuses a pre-download while the main flow is busy.
void ShowPreDlcOccupiedBox();

// "P%" of downloaded / total, truncated, or "%P" with the sign first; held to 0..100. Empty
// when total is not positive.
std::wstring PreDlcPercentText(int64_t total, int64_t downloaded, bool percent_first);
// "(D/T)" of the byte-size texts.
std::wstring PreDlcSizeText(int64_t total, int64_t downloaded);
// "S/S" of the byte-size text of the speed; a negative speed reads as none.
std::wstring PreDlcSpeedText(int32_t bytes_per_second);
// The remaining time, or "--:--:--" for a negative count, which is no time.
std::wstring PreDlcTimeText(int32_t seconds);
// The language text of id followed by 0 to 3 dots.
std::wstring PreDlcAnimatedTitle(const wchar_t* id, int dots);

}  // namespace launcher_windows
