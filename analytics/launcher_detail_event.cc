/*
 * Builds the launcher detail document from one launcher snapshot, the machine facts and the
 * record's texts, and sends it to the tracking URL. For a few action ids it adds download figures,
 * partly from the record and partly from the download manager.
 */
#include "analytics/launcher_detail_event.h"

#include "analytics/analytics_facts.h"
#include "analytics/analytics_text.h"
#include "analytics/launcher_snapshot.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"

// The ids are compared as exact text. Build leaves all six figures out for any other id, even if
// the poster supplied some.
bool CarriesSpeedBlock(const std::string& action_id) {
  return action_id == "15" || action_id == "17" || action_id == "22";
}

std::string LauncherDetailEvent::Build() const {
  AnalyticsFacts& facts = GetAnalyticsFacts();
  LauncherSnapshot launcher = TakeLauncherSnapshot(launcher_data);
  Json::Value document(Json::objectValue);
  document["log_type"] = "qfrolepclauncherdetail";
  document["game_id"] = kAnalyticsGameId;
  // The same GUID goes out under two keys.
  document["idfa"] = facts.MachineGuid();
  document["machine_guid"] = facts.MachineGuid();
  document["install_package_type"] = launcher.install_package_type;
  document["channel"] = launcher.gid;
  document["game_version"] = launcher.game_version;
  document["download_game_version"] = launcher.remote_game_version;
  document["language"] = launcher.language;
  document["cpu"] = facts.CpuName();
  document["system_type"] = "win";
  document["system_ver"] = facts.OsVersion();
  document["action_id"] = action_id;
  document["pkg"] = kAnalyticsPackageId;
  document["ip"] = launcher.local_ip;
  std::string country;
  // On failure the key is absent rather than present with an empty value.
  if (facts.CountryCode(country))
    document["country"] = country;
  if (CarriesSpeedBlock(action_id)) {
    // The lowest and highest speeds are read when the report is built, whereas speed, size and
    // download_time were fixed when it was posted.
    const DownloadManager& manager = DownloadManager::GetInstance();
    document["speed"] = speed;
    document["size"] = size;
    document["download_time"] = download_time;
    document["lowest_speed"] = MebibytesPerSecondText(static_cast<uint64_t>(manager.min_speed));
    document["highest_speed"] = MebibytesPerSecondText(static_cast<uint64_t>(manager.max_speed));
    document["lowest_speed_location"] = manager.min_speed_location;
  }
  std::string date;
  std::string time;
  // One call fills both parts, so event_date always equals the date inside event_time.
  facts.UtcDateTime(date, time);
  document["event_date"] = date;
  document["event_time"] = date + " " + time;
  return SerializeAnalyticsBody(document);
}

void LauncherDetailEvent::Send() const {
  DownloadManager& manager = DownloadManager::GetInstance();
  // SendJson takes no immediate flag, unlike the PostJson call used by the reports that can be
  // queued.
  manager.SendJson(Build(), manager.track_url);
}
