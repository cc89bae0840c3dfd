#pragma once

// The game's process: whether it runs (its instance lock, which the launcher never holds) and
// starting it with its words in the game folder.

#include <string>
#include <vector>

class LauncherData;

// Local game versions from this first number on get the platform and slot words.
inline constexpr int kRunGameExtraArgsMinVersion = 10077;

bool IsGameRunning();
// Appends slot 0 to free_slots when it is free; returns the number of running instances (0 or 1).
int CountRunningGameInstances(std::vector<int>& free_slots);

// The words the game is started with, its own path first: the md5 (or "empty"), then for recent
// versions the platform word and "<slot>|1".
std::vector<std::wstring> GameCommandWords(const std::wstring& exe,
                                           const std::string& md5,
                                           const std::string& game_version,
                                           int slot);

// Starts "TARN.exe" of the game folder for slot 0 and reports it; any other slot does nothing.
void RunGame(LauncherData& data, const std::string& md5, int slot);
