#pragma once

// The directory service's answers: the gate answer of "get/urls" and the answer of
// "pre_download". Tests choose their content; the defaults name the serving mirrors, allow
// patches and offer no pre-download.

#include <optional>
#include <string>
#include <vector>

#include <json/json.h>

struct DirectoryAnswer {
  std::vector<std::string> dlc_addr;  // empty: the server's mirrors
  std::optional<std::string> cdn;     // the text of the game's version map, "CDN"
  int patch_option = 1;
  bool use_web_extra_param = false;
  bool delete_log_txt = false;
  bool predlc_check = false;
  Json::Value trans_to_game;             // null: left out
  std::string activity_addr;             // empty: left out
  std::string force_update_launcher;     // empty: left out
  std::vector<std::string> predlc_addr;  // empty: left out, so no pre-download is offered
  std::optional<std::string> raw_text;   // set: answered as it stands, a broken answer included

  // The answer's JSON text; mirrors stand in for an empty dlc_addr.
  std::string Build(const std::vector<std::string>& mirrors) const;
};

struct PreDownloadAnswer {
  std::vector<std::string> pc_addr;     // empty: an empty list, so the gate is asked instead
  std::optional<std::string> raw_text;  // set: answered as it stands

  std::string Build() const;
};
