/*
 * Builds the document for a launcher step from the record, one launcher snapshot, the machine
 * facts and the download manager's speed figures. The "pre_install" step gets an extra play flag
 * and special handling of print_info. Send then passes the text to the download manager with the
 * poster's choice of sending at once or queueing.
 */
#include "analytics/launcher_event.h"

#include "analytics/analytics_facts.h"
#include "analytics/analytics_text.h"
#include "analytics/launcher_snapshot.h"
#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/versions/version_map.h"

namespace {

// Compared with the step after lower-casing, so this text must itself stay in lower case.
constexpr char kPreInstallStep[] = "pre_install";
// Compared with print_info exactly as the poster gave it, so case matters here.
constexpr char kRunGamePrint[] = "rungame";

// "1" when a newer pre-download is offered and the game is (being) started, "0" when it is
// offered but the game is not running, "-1" when none is offered.
std::string InstallPlayFlag(const LauncherSnapshot& launcher, bool starting_game) {
  if (launcher.predownload_version.empty())
    return "-1";
  // Any result other than 1 counts as no offer, so the flag is "-1" whether or not the game runs.
  if (CompareVersions(launcher.predownload_version, launcher.game_version,
                      launcher.remote_game_version) != 1)
    return "-1";
  // A game being started counts as running, and the running check is then skipped.
  if (starting_game || GetAnalyticsFacts().IsGameRunning())
    return "1";
  return "0";
}

std::string FreeGibibytesText(const std::wstring& path) {
  uint64_t free = 0;
  // A failed query gives an empty text, which keeps it apart from a full disk, reported as
  // "0.000".
  if (!GetAnalyticsFacts().FreeBytes(path, free))
    return "";
  return GibibytesText(free);
}

}  // namespace

std::string LauncherEvent::Build() const {
  AnalyticsFacts& facts = GetAnalyticsFacts();
  LauncherSnapshot launcher = TakeLauncherSnapshot(launcher_data);
  const DownloadManager& manager = DownloadManager::GetInstance();
  // Kept in a variable because it is both sent and compared below: "Pre_Install" also selects the
  // pre-install handling.
  std::string lower_step = AsciiLower(step);
  std::string date;
  std::string time;
  facts.UtcDateTime(date, time);
  Json::Value document(Json::objectValue);
  document["log_type"] = "qfrolepclauncher";
  document["game_id"] = kAnalyticsGameId;
  document["machine_guid"] = facts.MachineGuid();
  document["pc_id"] = facts.DeviceId();
  document["install_package_type"] = launcher.install_package_type;
  document["action_type"] = AsciiLower(action_type);
  document["step"] = lower_step;
  document["event_date"] = date;
  document["event_time"] = date + " " + time;
  document["language"] = launcher.language;
  document["install_game_path"] = tbase::UTF16ToUTF8(launcher.game_path);
  document["install_launcher_path"] = tbase::UTF16ToUTF8(facts.LauncherFolder());
  document["speed"] = speed;
  document["limit_speed"] = std::to_string(launcher.download_speed);
  document["size"] = size;
  document["ip"] = launcher.local_ip;
  document["system_language"] = tbase::UTF16ToUTF8(facts.UiLanguage());
  document["system"] = facts.ProductName();
  document["lowest_speed"] = MebibytesPerSecondText(static_cast<uint64_t>(manager.min_speed));
  document["highest_speed"] = MebibytesPerSecondText(static_cast<uint64_t>(manager.max_speed));
  document["lowest_speed_location"] = manager.min_speed_location;
  document["game_version"] = launcher.game_version;
  // Taken from remote_version, whereas the detail report fills the same key from
  // remote_game_version.
  document["download_game_version"] = launcher.remote_version;
  document["left_capacity"] = FreeGibibytesText(launcher.game_path);
  // A copy, because Build is const and the text may have to be cleared for this report.
  std::string sent_print_info = print_info;
  if (lower_step == kPreInstallStep) {
    // At this step "rungame" is a marker, not a message: it makes a newer pre-download report "1"
    // and print_info goes out empty. At any other step the text "rungame" is sent unchanged.
    bool starting_game = print_info == kRunGamePrint;
    if (starting_game)
      sent_print_info.clear();
    document["if_install_play"] = InstallPlayFlag(launcher, starting_game);
  }
  document["print_info"] = sent_print_info;
  return SerializeAnalyticsBody(document);
}

void LauncherEvent::Send() const {
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.PostJson(Build(), manager.track_url, immediate);
}
