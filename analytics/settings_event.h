#pragma once

// A settings change the player applied, built on the worker (kThreadMisc) as a
// "qfrolepcstartersetting" document and queued.

#include <cstdint>
#include <string>

class LauncherData;

struct SettingsEvent {
  LauncherData& launcher_data;
  std::string if_autostart;  // "1", "0", or empty when unchanged
  std::string close_set;     // "1" hide, "2" exit, or empty when unchanged
  int32_t install_speed_limit = 0;
  int32_t pre_install_speed_limit = 0;

  std::string Build() const;
  // Worker only.
  void Send() const;
};
