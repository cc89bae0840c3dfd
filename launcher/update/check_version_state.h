#pragma once

// Compares the local version map of the mode with the remote one, works out the update list and
// chooses the next step: nothing to do, patches or whole files. A game update first checks the
// free disk space. Lives on the worker thread.

#include <string>
#include <vector>

#include "launcher/update/state.h"

class CheckVersionState : public State {
 public:
  explicit CheckVersionState(int mode);

  int GetId() const override { return kStateCheckVersion; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State* next) override;

  std::string local_map_key;
  std::string remote_map_key;
  std::string update_map_key;
  std::wstring tmp_map_path;
  std::wstring map_path;
  std::vector<std::string> removed_names;

 private:
  void SkipAppliedFiles();
  void DropWithdrawnResourceZip();
  void StartDownloadStep();
  void PromoteRemoteMap();
};

// The step after a check that found files to update: patches when they may be used and the
// installed version is known, else whole files.
State* NewDownloadStepState(int mode, const std::string& installed_version);

// UI thread: the disk-space box closed; 1 continues the game update on the worker.
void OnDiskSpaceBoxAnswer(const std::string& installed_version, int answer);
// Worker thread. Captures values only: the check state is gone by now.
void ContinueUpdateAfterDiskSpace(const std::string& installed_version);
