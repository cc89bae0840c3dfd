/*
 * Builds the document for a click in the launcher's windows and queues it for the tracking URL.
 */
#include "analytics/ui_click_event.h"

#include "analytics/analytics_facts.h"
#include "analytics/analytics_text.h"
#include "analytics/launcher_snapshot.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"

std::string UiClickEvent::Build() const {
  AnalyticsFacts& facts = GetAnalyticsFacts();
  // The record holds no LauncherData reference, so the shared instance is fetched here, on the
  // worker.
  LauncherSnapshot launcher = TakeLauncherSnapshot(LauncherData::GetInstance());
  std::string date;
  std::string time;
  facts.UtcDateTime(date, time);
  Json::Value document(Json::objectValue);
  document["log_type"] = "qfrolepcstarteruiclick";
  document["game_id"] = kAnalyticsGameId;
  document["install_package_type"] = launcher.install_package_type;
  document["pc_id"] = facts.DeviceId();
  document["uitype"] = uitype;
  // Only the action is lower-cased, so "News" is sent as "news"; uitype goes out as the caller
  // wrote it.
  document["action"] = AsciiLower(action);
  document["event_date"] = date;
  document["event_time"] = date + " " + time;
  return SerializeAnalyticsBody(document);
}

void UiClickEvent::Send() const {
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.PostJson(Build(), manager.track_url, false);
}
