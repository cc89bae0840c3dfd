#pragma once

// The analytics posters. Any thread calls them; each copies its arguments into a capture record
// and posts the record's builder to the worker (kThreadMisc), which builds and hands the report
// to the download manager. Nothing waits and nothing is reported back.

#include <functional>
#include <string>

#include "launcher/data/analytics_service.h"

class LauncherAnalytics : public AnalyticsService {
 public:
  // Hands a builder to the worker; false when it was dropped.
  using PostToWorker = std::function<bool(std::function<void()>)>;

  // Builders go to kThreadMisc through the thread registry.
  LauncherAnalytics();
  explicit LauncherAnalytics(PostToWorker post_to_worker);

  void TrackUiClick(const std::string& uitype, const std::string& action) override;
  void TrackLauncherEvent(const std::string& print_text,
                          const std::string& speed_text,
                          const std::string& size_text,
                          const std::string& action_type,
                          const std::string& step,
                          bool immediate) override;
  void TrackLauncherDetail(const std::string& action_id,
                           const std::string& speed_text,
                           const std::string& size_text,
                           const std::string& download_time_text) override;
  void TrackAttribution(const std::string& event_name,
                        const std::string& value1,
                        const std::string& value2,
                        const std::string& value3) override;
  void TrackSettings(const std::string& autostart_text,
                     const std::string& close_setting_text,
                     int game_download_limit,
                     int predownload_limit) override;
  // Worker only: stores the address, then sends the start-open reports.
  void OnPublicIpResponse(int code, const std::string& body) override;

 private:
  PostToWorker post_to_worker_;
};

// Start-up: makes the process-wide posters the installed analytics service.
void InstallAnalytics();

// A click the windows report; dropped while no analytics service is installed.
void TrackUiClick(const std::string& uitype, const std::string& action);
// The action of a community link's click: its key without a leading "Forum_".
std::string CommunityClickAction(const std::string& link_key);
