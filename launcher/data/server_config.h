#pragma once

// The local server configuration read once from save\setting.json; never written back.

#include <string>
#include <vector>

struct ServerConfig {
  std::string gate_key;
  std::vector<std::string> gate_urls;
  bool qa_gate = false;
  bool disable_auto_enter_game = false;
  std::vector<std::string> dlc_urls;
  std::string activity_url;
  int refresh_interval = 0;  // minutes
  int update_interval = 0;   // minutes
  std::string track_url;
  // Endpoints and trust that deployments and tests may override; empty means the built-in one.
  std::string callback_url;
  std::string public_ip_url;
  std::string ca_file;  // PEM authorities trusted besides the system's
};
