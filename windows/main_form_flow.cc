/*
 * Answers what is running from the state words in LauncherData, without changing them, and turns
 * packed progress numbers into text or a percentage. The launcher test accepts any state id but
 * -1, while the game test needs an id in the working range. Pre-download has a phase of its own,
 * so it can run whatever those two say.
 */
#include "windows/main_form_flow.h"

#include <cstdint>

#include "base/string_printf.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/state_id.h"
#include "launcher/game/game_process.h"

namespace launcher_windows {

namespace {

// The inclusive range relies on the numeric order of the state ids: a working state added outside
// it would not count.
bool IsWorkingStateId(int id) {
  return id >= kStatePrepare && id <= kStateApplyUpdate;
}

}  // namespace

bool LauncherFlowCurrent() {
  LauncherData& data = LauncherData::GetInstance();
  return data.current_state_id != -1 && data.current_state_mode == kUpdateModeLauncher;
}

bool GameFlowCurrent() {
  LauncherData& data = LauncherData::GetInstance();
  return data.current_state_mode == kUpdateModeGame && IsWorkingStateId(data.current_state_id);
}

bool PreDownloadRuns() {
  return LauncherData::GetInstance().predownload_phase != PreDownloadPhase::kIdle;
}

bool PreDownloadDownloads() {
  return LauncherData::GetInstance().predownload_phase == PreDownloadPhase::kDownloading;
}

bool AutomaticUpdateAllowed() {
  LauncherData& data = LauncherData::GetInstance();
  return data.GetSettings().autoUpdate && !data.update_blocked && !data.msgbox_open &&
         !IsGameRunning();
}

std::wstring CheckCountText(WPARAM counts) {
  if (counts == 0)
    return std::wstring();
  // For counts 0x000A0003 the low half gives 3 and the high half 10, so the text is "(3/10)". A
  // high half of 0xFFFF reads as -1.
  int done = static_cast<uint16_t>(counts & 0xFFFF);
  int total = static_cast<int16_t>((counts >> 16) & 0xFFFF);
  return tbase::StringPrintf(L"(%d/%d)", done, total);
}

bool DownloadPercent(WPARAM total, LPARAM downloaded, float& percent) {
  uint64_t whole = static_cast<uint64_t>(total);
  if (downloaded < 0 || static_cast<uint64_t>(downloaded) > whole)
    return false;
  // 50 of 200 gives 25; 0 of 0 gives 100 instead of dividing by zero.
  percent =
      whole < 1 ? 100.0f : 100.0f * static_cast<float>(downloaded) / static_cast<float>(whole);
  return true;
}

}  // namespace launcher_windows
