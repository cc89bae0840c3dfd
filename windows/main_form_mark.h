#pragma once

// The property by which a second launcher finds the first one's main window: its value is the
// window's own handle. It bears the name the single-instance lock has.

inline constexpr wchar_t kMainWindowMark[] = L"_ZOR_LAUNCHER_";
