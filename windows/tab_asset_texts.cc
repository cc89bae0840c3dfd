/*
 * Bounds the engine's figures before formatting them, with the limits kept in small functions that
 * the formatting and the pages share.
 */
#include "windows/tab_asset_texts.h"

#include <cmath>
#include <cwchar>

#include "base/string_printf.h"
#include "ui/core/language_table.h"
#include "windows/setup_path_form.h"

namespace launcher_windows {

namespace {

// A terabyte a second: more than any line carries, and exact in a double.
constexpr double kMaxShownSpeed = 1099511627776.0;
// A hundred days: an estimate beyond it says nothing.
constexpr int32_t kMaxShownSeconds = 100 * 24 * 3600;

}  // namespace

std::wstring DurationText(int32_t seconds) {
  // 3725 gives 01:02:05, and 360000 gives 100:00:00, since two digits are only the minimum width.
  int hours = seconds / 3600;
  int minutes = seconds % 3600 / 60;
  return tbase::StringPrintf(L"%02d:%02d:%02d", hours, minutes, seconds % 60);
}

std::wstring DownloadValueText(int64_t total, int64_t downloaded, bool percent_first) {
  if (total <= 0)
    return std::wstring();
  if (downloaded < 0)
    downloaded = 0;
  if (downloaded > total)
    downloaded = total;
  // One gigabyte of four gives a ratio of 0.25 and the text "25.00% ( 1.00G/ 4.00G)", or "%25.00 (
  // 1.00G/ 4.00G)" with the sign first.
  float ratio = static_cast<float>(downloaded) / static_cast<float>(total);
  double percent = ClampedPercent(static_cast<double>(ratio * 100.0f));
  std::wstring done = ByteSizeText(static_cast<uint64_t>(downloaded));
  std::wstring whole = ByteSizeText(static_cast<uint64_t>(total));
  const wchar_t* format = percent_first ? L"%%%5.2f (%ls/%ls)" : L"%5.2f%% (%ls/%ls)";
  return tbase::StringPrintf(format, percent, done.c_str(), whole.c_str());
}

uint64_t ShownSpeedBytes(double bytes_per_second) {
  // Written as a negated comparison so that NaN, which fails every ordered comparison, gives 0
  // too.
  if (!(bytes_per_second > 0.0))
    return 0;
  // The cap also keeps the cast below within the range of uint64_t.
  if (bytes_per_second > kMaxShownSpeed)
    return static_cast<uint64_t>(kMaxShownSpeed);
  return static_cast<uint64_t>(bytes_per_second);
}

bool RemainingTimeShown(double bytes_per_second, int32_t seconds) {
  // A speed of 0.5 is cut to 0 bytes and therefore shows no time.
  return ShownSpeedBytes(bytes_per_second) > 0 && seconds >= 0 && seconds <= kMaxShownSeconds;
}

double ClampedPercent(double percent) {
  if (!(percent > 0.0))
    return 0.0;
  return percent > 100.0 ? 100.0 : percent;
}

std::wstring LanguageTextWith(const wchar_t* id, const std::wstring& value) {
  std::wstring text = ui::LanguageTable::GetInstance().GetString(id);
  // Only the first match is replaced, as plain text, so a percent sign in the value, such as
  // DownloadValueText puts there, is not read as a format. A text with neither placeholder is
  // returned unchanged, without the value.
  for (const wchar_t* placeholder : {L"%ls", L"%s"}) {
    size_t at = text.find(placeholder);
    if (at != std::wstring::npos)
      return text.replace(at, std::wcslen(placeholder), value);
  }
  return text;
}

}  // namespace launcher_windows
