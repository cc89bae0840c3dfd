#pragma once

// The rules of the settings window's speed-limit edits: what the text becomes while the player
// types, and the value a finished edit stores. Only the leading digits of a text count, so that
// pasted signs, spaces or letters never become a number. Any thread.

#include <string>

namespace SettingComponents {

inline constexpr int kMinSpeedLimit = 100;
inline constexpr int kMaxSpeedLimit = 10240;

// Empty stays empty; otherwise the number in decimal, capped at the maximum (no lower bound, so
// that the player can type the digits of any value). A text without a leading digit reads 0.
std::string TypedSpeedText(const std::string& text);

// The value a commit stores: the minimum for an empty text, else the number clamped to the range.
int CommittedSpeed(const std::string& text);

}  // namespace SettingComponents
