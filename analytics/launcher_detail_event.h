#pragma once

// A launcher detail report (start-up, clicks, download results), built on the worker
// (kThreadMisc) as a "qfrolepclauncherdetail" document and sent at once.

#include <string>

class LauncherData;

struct LauncherDetailEvent {
  LauncherData& launcher_data;
  std::string action_id;
  std::string speed;
  std::string size;
  std::string download_time;

  std::string Build() const;
  // Worker only: holds the worker for the request's time-outs.
  void Send() const;
};

// The ids whose reports carry the download figures: pause, first download and update finished.
bool CarriesSpeedBlock(const std::string& action_id);
