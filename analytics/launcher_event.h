#pragma once

// A launcher step (install, play, pause, done, errors), built on the worker (kThreadMisc) as a
// "qfrolepclauncher" document; sent at once or queued, as the poster asked.

#include <string>

class LauncherData;

struct LauncherEvent {
  std::string print_info;
  std::string action_type;
  std::string speed;
  std::string size;
  std::string step;
  LauncherData& launcher_data;
  bool immediate = false;

  std::string Build() const;
  // Worker only.
  void Send() const;
};
