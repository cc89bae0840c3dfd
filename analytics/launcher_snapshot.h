#pragma once

// The launcher facts a report carries, copied under LauncherData's lock in one go, so that a
// builder on the worker never reads a text while the UI thread rewrites it.

#include <cstdint>
#include <string>

class LauncherData;

struct LauncherSnapshot {
  std::string install_package_type;
  std::string gid;
  std::string language;
  std::string local_ip;
  std::string game_version;
  std::string remote_game_version;
  std::string remote_version;
  std::string predownload_version;
  std::wstring game_path;
  int32_t download_speed = 0;  // the setting's value, whether its limit is on or not
};

LauncherSnapshot TakeLauncherSnapshot(LauncherData& data);
