#pragma once

// Application messages to the main window, and the messages exchanged with the game. The ids are
// shared with the game's executable and keep their values.

#include "platform/win32/windows_types.h"

inline constexpr UINT kMsgTrayIcon = 2025;
inline constexpr UINT kMsgShowMainWindow = 2026;
inline constexpr UINT kMsgHideToTray = 2027;
inline constexpr UINT kMsgExitLauncher = 2028;
inline constexpr UINT kMsgRefreshUi = 2126;
inline constexpr UINT kMsgCheckProgress = 2127;
inline constexpr UINT kMsgDownloadSpeed = 2128;
inline constexpr UINT kMsgDownloadProgress = 2129;
inline constexpr UINT kMsgDownloadPaused = 2130;
inline constexpr UINT kMsgReloadContent = 2225;
inline constexpr UINT kMsgReloadPages = 2226;
inline constexpr UINT kMsgRefreshGameButton = 2325;
inline constexpr UINT kMsgPreDlcPage = 2326;
inline constexpr UINT kMsgPreDlcTimer = 2425;
inline constexpr UINT kMsgTopWindow = 3025;

// With the game.
inline constexpr UINT kMsgGameWindowHello = 2525;
inline constexpr UINT kMsgGameQueryPreDlcState = 2526;
inline constexpr UINT kMsgPreDlcState = 2527;
inline constexpr UINT kMsgGameQueryPreDlcSize = 2528;
inline constexpr UINT kMsgPreDlcSize = 2529;
inline constexpr UINT kMsgGameQueryPreDlcSpeed = 2530;
inline constexpr UINT kMsgPreDlcSpeed = 2531;
inline constexpr UINT kMsgGamePing = 2532;
