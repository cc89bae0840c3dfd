/*
 * Turns calls from any thread into reports sent by the worker. Each Track method of the class
 * fills a record and posts a lambda holding a copy of it; the worker later runs the record's Send,
 * which builds the text and passes it to the download manager. The posting function is given at
 * construction, with kThreadMisc as the default. InstallAnalytics must run before the free
 * TrackUiClick has any effect.
 */
#include "analytics/launcher_analytics.h"

#include "analytics/attribution_event.h"
#include "analytics/launcher_detail_event.h"
#include "analytics/launcher_event.h"
#include "analytics/public_ip_report.h"
#include "analytics/settings_event.h"
#include "analytics/ui_click_event.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"

namespace {

bool PostToMiscThread(std::function<void()> task) {
  return ThreadRegistry::PostTask(kThreadMisc, std::move(task));
}

}  // namespace

LauncherAnalytics::LauncherAnalytics() : LauncherAnalytics(PostToMiscThread) {}

LauncherAnalytics::LauncherAnalytics(PostToWorker post_to_worker)
    : post_to_worker_(std::move(post_to_worker)) {}

void LauncherAnalytics::TrackUiClick(const std::string& uitype, const std::string& action) {
  // The record takes action first, the reverse of the parameters. Both are strings, so a swap
  // would still compile.
  UiClickEvent event{action, uitype};
  // Captured by value because the local record is gone by the time the worker runs the task. The
  // result of the post is ignored, so a dropped report goes unnoticed.
  post_to_worker_([event] { event.Send(); });
}

void LauncherAnalytics::TrackLauncherEvent(const std::string& print_text,
                                           const std::string& speed_text,
                                           const std::string& size_text,
                                           const std::string& action_type,
                                           const std::string& step,
                                           bool immediate) {
  // The order follows LauncherEvent's fields, not the parameters. LauncherData is held by
  // reference, so its values are those at build time, while the texts are fixed here.
  LauncherEvent event{
      print_text, action_type, speed_text, size_text, step, LauncherData::GetInstance(), immediate};
  post_to_worker_([event] { event.Send(); });
}

void LauncherAnalytics::TrackLauncherDetail(const std::string& action_id,
                                            const std::string& speed_text,
                                            const std::string& size_text,
                                            const std::string& download_time_text) {
  // The record keeps only a reference to LauncherData, which must therefore outlive the posted
  // task.
  LauncherDetailEvent event{LauncherData::GetInstance(), action_id, speed_text, size_text,
                            download_time_text};
  post_to_worker_([event] { event.Send(); });
}

void LauncherAnalytics::TrackAttribution(const std::string& event_name,
                                         const std::string& value1,
                                         const std::string& value2,
                                         const std::string& value3) {
  AttributionEvent event{LauncherData::GetInstance(), event_name, value1, value2, value3};
  post_to_worker_([event] { event.Send(); });
}

void LauncherAnalytics::TrackSettings(const std::string& autostart_text,
                                      const std::string& close_setting_text,
                                      int game_download_limit,
                                      int predownload_limit) {
  SettingsEvent event{LauncherData::GetInstance(), autostart_text, close_setting_text,
                      game_download_limit, predownload_limit};
  post_to_worker_([event] { event.Send(); });
}

void LauncherAnalytics::OnPublicIpResponse(int code, const std::string& body) {
  LauncherData& data = LauncherData::GetInstance();
  // Must come before the two reports: their builders read local_ip through the snapshot and would
  // otherwise carry the old address.
  StorePublicIpAnswer(data, code, body);
  // "13" is not an id that carries the speed block, so these zeros are not sent. The same holds
  // for the values of the attribution event below.
  data.TrackLauncherDetail("13", "0", "0", "0");
  data.TrackAttribution("click_launch_start_open", "0", "0", "0");
}

void InstallAnalytics() {
  // Static, so that the raw pointer given to the service registry stays valid after this function
  // returns.
  static LauncherAnalytics analytics;
  SetAnalyticsService(&analytics);
}

void TrackUiClick(const std::string& uitype, const std::string& action) {
  // The cast gives null both when no service is installed and when it is of another class; the
  // click is dropped in either case.
  if (auto* analytics = dynamic_cast<LauncherAnalytics*>(GetAnalyticsService()))
    analytics->TrackUiClick(uitype, action);
}

std::string CommunityClickAction(const std::string& link_key) {
  static const std::string kForumPrefix = "Forum_";
  // A key shorter than the prefix simply compares unequal. "Forum_News" gives "News", "Forum_"
  // gives an empty action, and "forum_News" stays as it is because case counts.
  if (link_key.compare(0, kForumPrefix.size(), kForumPrefix) == 0)
    return link_key.substr(kForumPrefix.size());
  return link_key;
}
