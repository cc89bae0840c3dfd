#pragma once

// Builds a content root from game folders, one per version, and optionally the launcher's
// folder: at its top the newest game version's map "version_map.txt" and files, the launcher's
// "launcher_version_map.txt" and files, and for each pair of consecutive game versions OLD and
// NEW, when a patch tool is given, "patchs/OLD/patch_list.txt" with a patch of every file that
// changed. Patches carry ".patch" when "TARN.exe" is among them and ".qfdiff" otherwise, which
// is what a launcher's probe of "TARN.exe.patch" concludes.

#include <string>
#include <vector>

struct GameVersionFolder {
  std::string version;  // three numbers joined by "_"
  std::string folder;
};

struct PublishOptions {
  std::string output;                    // created; must be missing or empty
  std::vector<GameVersionFolder> games;  // any order: ranked by version
  std::string launcher_version;          // both set: the launcher is published too
  std::string launcher_folder;
  std::string patch_tool;  // empty: no patches
};

// False with the reason on bad input or a failed step; nothing is reported as published then.
bool Publish(const PublishOptions& options, std::string& error);

// Exactly three numbers of digits joined by "_", each fitting 32 bits.
bool IsGameVersionText(const std::string& version);
