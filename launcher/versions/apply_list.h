#pragma once

// The record of a game update's files already put in place, and the directory service's address
// answers.

#include <string>
#include <vector>

struct ApplyList {
  std::string version;                // the remote game version the update installs
  std::vector<std::string> fileList;  // names already applied, in order
};

bool ReadApplyList(const std::string& path, ApplyList& out);
// Writes only a list with a version and at least one name; otherwise the file keeps its content.
// False when a write was due and failed.
bool WriteApplyList(const std::string& path, const ApplyList& list);

// "DlcAddr" of a content-server answer and, with with_pre_dlc, the "PreDlcAddr" inside its
// "Others" text.
bool ParseDlcAddresses(const std::string& answer,
                       std::vector<std::string>& dlc,
                       std::vector<std::string>& pre_dlc,
                       std::string& error,
                       bool with_pre_dlc);
// "pc_addr" inside the first text of a pre-download answer's "info".
bool ParsePreDownloadAddresses(const std::string& answer,
                               std::vector<std::string>& addresses,
                               std::string& error);
