/*
 * Turns raw figures into display texts and tells from the current state whether the main flow is
 * busy. The functions keep nothing between calls: they read the launcher's state or the language
 * table and otherwise depend on their arguments alone. Negative figures are caught before they
 * reach the shared formatting functions.
 */
#include "windows/tab_pre_dlc_rules.h"

#include "base/string_printf.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/state_id.h"
#include "ui/core/language_table.h"
#include "windows/setup_path_form.h"
#include "windows/tab_asset_texts.h"

namespace launcher_windows {

namespace {

constexpr wchar_t kNoTime[] = L"--:--:--";

}  // namespace

bool MainFlowBusy() {
  switch (LauncherData::GetInstance().current_state_id) {
    case kStatePrepare:
    case kStateRequestRemote:
    case kStateCheckVersion:
    case kStateDownloadFiles:
    case kStateApplyUpdate:
      return true;
    default:
      return false;
  }
}

void ShowPreDlcOccupiedBox() {
  LauncherData::GetInstance().ShowMsgBox(nullptr, L"STRING_ERROR_NOTICE",
                                         L"STRING_ERROR_DLC_OCCUPIED", L"", L"STRING_CONFIRM",
                                         nullptr, false);
}

std::wstring PreDlcPercentText(int64_t total, int64_t downloaded, bool percent_first) {
  if (total <= 0)
    return std::wstring();
  float ratio = static_cast<float>(downloaded) / static_cast<float>(total);
  // 50 of 200 gives 25, shown as "25%" or "%25"; 1 of 3 gives 33, since the cast drops the
  // fraction.
  int percent = static_cast<int>(ClampedPercent(static_cast<double>(ratio * 100.0f)));
  return tbase::StringPrintf(percent_first ? L"%%%d" : L"%d%%", percent);
}

std::wstring PreDlcSizeText(int64_t total, int64_t downloaded) {
  // Negative counts become 0 before the cast, which would otherwise turn them into huge unsigned
  // values.
  uint64_t done = downloaded > 0 ? static_cast<uint64_t>(downloaded) : 0;
  uint64_t whole = total > 0 ? static_cast<uint64_t>(total) : 0;
  return L"(" + ByteSizeText(done) + L"/" + ByteSizeText(whole) + L")";
}

std::wstring PreDlcSpeedText(int32_t bytes_per_second) {
  uint64_t speed = bytes_per_second > 0 ? static_cast<uint64_t>(bytes_per_second) : 0;
  return ByteSizeText(speed) + L"/S";
}

std::wstring PreDlcTimeText(int32_t seconds) {
  return seconds < 0 ? std::wstring(kNoTime) : DurationText(seconds);
}

std::wstring PreDlcAnimatedTitle(const wchar_t* id, int dots) {
  std::wstring text = ui::LanguageTable::GetInstance().GetString(id);
  // 3 dots append "...", while 4 wraps to none and a negative count also appends none.
  return text.append(static_cast<size_t>(dots < 0 ? 0 : dots % 4), L'.');
}

}  // namespace launcher_windows
