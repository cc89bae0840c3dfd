/*
 * Builds the settings document from the record, one launcher snapshot and the machine facts, and
 * queues it for the tracking URL.
 */
#include "analytics/settings_event.h"

#include "analytics/analytics_facts.h"
#include "analytics/analytics_text.h"
#include "analytics/launcher_snapshot.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"

std::string SettingsEvent::Build() const {
  AnalyticsFacts& facts = GetAnalyticsFacts();
  LauncherSnapshot launcher = TakeLauncherSnapshot(launcher_data);
  Json::Value document(Json::objectValue);
  document["log_type"] = "qfrolepcstartersetting";
  document["game_id"] = kAnalyticsGameId;
  document["pc_id"] = facts.DeviceId();
  document["language"] = launcher.language;
  document["machine_guid"] = facts.MachineGuid();
  document["install_package_type"] = launcher.install_package_type;
  // An unchanged setting leaves its key out, so a receiver can tell it from a setting changed to
  // some value. close_set follows the same rule.
  if (!if_autostart.empty())
    document["if_autostart"] = if_autostart;
  if (!close_set.empty())
    document["close_set"] = close_set;
  // Unlike the two settings above, both limits are sent every time, as decimal text rather than
  // JSON numbers.
  document["install_speed_limit"] = std::to_string(install_speed_limit);
  document["pre_install_speed_limit"] = std::to_string(pre_install_speed_limit);
  std::string date;
  std::string time;
  facts.UtcDateTime(date, time);
  document["event_date"] = date;
  document["event_time"] = date + " " + time;
  return SerializeAnalyticsBody(document);
}

void SettingsEvent::Send() const {
  DownloadManager& manager = DownloadManager::GetInstance();
  // The false asks for queueing instead of sending at once.
  manager.PostJson(Build(), manager.track_url, false);
}
