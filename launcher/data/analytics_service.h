#pragma once

// The analytics posters the launcher core and the update engine call. The analytics library
// provides them and start-up installs it; without one (unit tests, tools) events are dropped.
// Every call copies its arguments and returns at once; nothing is reported back.

#include <string>

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void TrackLauncherEvent(const std::string& print_text,
                                  const std::string& speed_text,
                                  const std::string& size_text,
                                  const std::string& action_type,
                                  const std::string& step,
                                  bool immediate) = 0;
  virtual void TrackLauncherDetail(const std::string& action_id,
                                   const std::string& speed_text,
                                   const std::string& size_text,
                                   const std::string& download_time_text) = 0;
  virtual void TrackAttribution(const std::string& event_name,
                                const std::string& value1,
                                const std::string& value2,
                                const std::string& value3) = 0;
  virtual void TrackSettings(const std::string& autostart_text,
                             const std::string& close_setting_text,
                             int game_download_limit,
                             int predownload_limit) = 0;
  // A click in the launcher's windows.
  virtual void TrackUiClick(const std::string& uitype, const std::string& action) = 0;
  // The completion of the public-address request of the launcher check.
  virtual void OnPublicIpResponse(int code, const std::string& body) = 0;
};

// Installed once at start-up, before the worker starts; lives until the process ends.
void SetAnalyticsService(AnalyticsService* service);
AnalyticsService* GetAnalyticsService();
