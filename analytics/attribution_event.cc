/*
 * Builds the attribution query from one launcher snapshot, the machine facts and the event's own
 * values, then hands it to the download manager. Pairs are appended in a fixed order, each closed
 * by "&" except the last.
 */
#include "analytics/attribution_event.h"

#include "analytics/analytics_facts.h"
#include "analytics/analytics_text.h"
#include "analytics/launcher_snapshot.h"
#include "launcher/update/download_manager.h"

namespace {

// Only download results carry their figures.
bool CarriesEventValues(const std::string& event_name) {
  return event_name == "click_launch_pause_game" || event_name == "download_game_finish" ||
         event_name == "update_game_finish";
}

// Only the value is encoded, so key must already be plain query text. The value "a b" under the
// key "k" is appended as "k=a%20b&".
void AppendPart(std::string& query, const char* key, const std::string& value) {
  query += key;
  query += '=';
  query += PercentEncode(value);
  query += '&';
}

}  // namespace

std::string AttributionEvent::BuildQuery() const {
  AnalyticsFacts& facts = GetAnalyticsFacts();
  LauncherSnapshot launcher = TakeLauncherSnapshot(launcher_data);
  std::string query = "activity_kind=pc_starter&";
  AppendPart(query, "install_package_type", launcher.install_package_type);
  AppendPart(query, "uuid", facts.MachineGuid());
  AppendPart(query, "gid", launcher.gid);
  AppendPart(query, "app_version", launcher.game_version);
  AppendPart(query, "app_id", kAnalyticsPackageId);
  AppendPart(query, "app_name", kAnalyticsPackageId);
  AppendPart(query, "package_name", kAnalyticsPackageId);
  AppendPart(query, "created_at", std::to_string(facts.SecondsSinceEpoch()));
  query += "store=pc&";
  AppendPart(query, "game_id", "_ZOR_GAME_");
  AppendPart(query, "ip_address", launcher.local_ip);
  AppendPart(query, "language", launcher.language);
  AppendPart(query, "os_version", facts.OsVersion());
  AppendPart(query, "event_name", event_name);
  // For other events the three values are dropped, whatever the poster passed in them.
  if (CarriesEventValues(event_name)) {
    AppendPart(query, "event_value1", value1);
    AppendPart(query, "event_value2", value2);
    AppendPart(query, "event_value3", value3);
  }
  // Written out by hand because AppendPart would leave a "&" at the end of the query.
  query += "cpu_type=";
  query += PercentEncode(facts.CpuName());
  return query;
}

void AttributionEvent::Send() const {
  DownloadManager& manager = DownloadManager::GetInstance();
  // The query travels in the argument that holds the JSON body for other reports, and goes to the
  // callback URL instead of track_url.
  manager.PostJson(BuildQuery(), manager.GetCallbackUrl(), true);
}
