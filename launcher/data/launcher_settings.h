#pragma once

// The player's settings (EnvConfig.json) and the download record (Log.json).

#include <atomic>
#include <cstdint>
#include <string>

struct LauncherSettings {
  int32_t languageType = 0;  // index into kLanguageCodes
  std::wstring gamePath;
  bool closeToHide = false;
  bool autoUpdate = true;
  bool downloadLimit = false;
  int32_t downloadSpeed = 4096;  // in units of kSpeedLimitUnit
  bool predlcLimit = false;
  int32_t predlcSpeed = 4096;
  bool automaticStart = false;
  std::string language = "en";  // the code at languageType; not stored
};

struct DownloadRecord {
  // Cleared by the worker when it starts the game, saved from either thread.
  std::atomic<bool> firstInstall{true};
  // Written by the worker's download statistics while it runs, saved from either thread.
  std::atomic<uint64_t> downloadSize{0};
  std::atomic<uint64_t> downloadSpeed{0};
  std::atomic<uint64_t> downloadTime{0};
  std::string downloadVersion;
};
