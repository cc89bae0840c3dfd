#pragma once

// The texts of the asset pages: sizes, durations and the download figures, each kept sound
// whatever the engine reports (no negative, NaN or absurd value reaches the player). Any thread.

#include <cstdint>
#include <string>

namespace launcher_windows {

// Language index whose percentages put the sign first ("tr").
inline constexpr int kPercentFirstLanguage = 10;

// "%02d:%02d:%02d" of hours (not capped at 99), minutes and seconds.
std::wstring DurationText(int32_t seconds);
// "P% (D/T)", or "%P (D/T)" when percent_first; the downloaded count is held to 0..total, so
// the percentage stays in 0..100. Empty when total is not positive.
std::wstring DownloadValueText(int64_t total, int64_t downloaded, bool percent_first);
// The byte count a speed shows: 0 for a negative, NaN or infinite speed, capped far above any
// real line.
uint64_t ShownSpeedBytes(double bytes_per_second);
// Whether a remaining time is worth showing: none without a speed, for a negative count or for
// one beyond any real download.
bool RemainingTimeShown(double bytes_per_second, int32_t seconds);
// A percentage clamped to 0..100; NaN gives 0.
double ClampedPercent(double percent);
// The language text of id with its one "%ls" (or, without one, "%s") replaced by value; never
// used as a format.
std::wstring LanguageTextWith(const wchar_t* id, const std::wstring& value);

}  // namespace launcher_windows
