/*
 * Copies the launcher fields that reports use under a single lock, so the values belong to one
 * moment. Builders then work on their own copy and do not hold the lock while they gather slower
 * machine facts.
 */
#include "analytics/launcher_snapshot.h"

#include <mutex>

#include "launcher/data/launcher_data.h"

LauncherSnapshot TakeLauncherSnapshot(LauncherData& data) {
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  LauncherSnapshot snapshot;
  snapshot.install_package_type = data.install_package_type;
  snapshot.gid = data.gid;
  snapshot.language = data.settings.language;
  snapshot.local_ip = data.local_ip;
  snapshot.game_version = data.game_version;
  snapshot.remote_game_version = data.remote_game_version;
  snapshot.remote_version = data.remote_version;
  snapshot.predownload_version = data.predownload_version;
  snapshot.game_path = data.settings.gamePath;
  snapshot.download_speed = data.settings.downloadSpeed;
  return snapshot;
}
