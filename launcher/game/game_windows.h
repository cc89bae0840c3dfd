#pragma once

// The game's windows: found by their "_ZOR_GAME_" property (or, failing that, by the class
// "UnityWndClass") and announced by the game's hello.

#include <string>

#include "platform/win32/window_api.h"

class LauncherData;

inline constexpr wchar_t kGameWindowProperty[] = L"_ZOR_GAME_";
inline constexpr wchar_t kGameWindowClass[] = L"UnityWndClass";

// True when folder (empty: the game folder) holds a readable "TARN.exe".
bool GameExeExists(LauncherData& data, const std::wstring& folder);
// Rebuilds the list from the top-level windows; takes the lock (re-entrant).
void FindGameWindows(LauncherData& data);
// UI thread: the first listed game window that still exists comes to the front.
bool BringGameWindowToFront(LauncherData& data);
// UI thread, for the game's hello (lParam): drops closed windows, then lists the window once. A
// hello naming one of the launcher's own windows is ignored.
void AddAnnouncedGameWindow(LauncherData& data, HWND window);
