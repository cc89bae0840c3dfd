#pragma once

// Window class names by which the launcher finds its own windows again, and the program's icon
// resource, which the main window and its tray icon show.

namespace launcher_windows {

inline constexpr wchar_t kMainWindowClass[] = L"Launcher";
inline constexpr wchar_t kSettingWindowClass[] = L"SettingForm";
inline constexpr unsigned kProgramIconId = 107;

}  // namespace launcher_windows
