#pragma once

// Window class names by which the launcher finds its own windows again.

namespace launcher_windows {

inline constexpr wchar_t kMainWindowClass[] = L"Launcher";
inline constexpr wchar_t kSettingWindowClass[] = L"SettingForm";

}  // namespace launcher_windows
