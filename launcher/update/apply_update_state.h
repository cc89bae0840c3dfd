#pragma once

// Turns the downloaded files and patches of the update folder into the installed files and then
// promotes the new version map. The launcher's files are applied at once on entry; the game's
// over as many ticks as needed, about one second each, with the names applied so far recorded in
// the apply list so that an interrupted update resumes. Lives on the worker thread.

#include <deque>
#include <string>
#include <vector>

#include "launcher/update/state.h"
#include "launcher/versions/apply_list.h"

class ApplyUpdateState : public State {
 public:
  explicit ApplyUpdateState(int mode);
  ~ApplyUpdateState() override;

  int GetId() const override { return kStateApplyUpdate; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State* next) override;

  int total_count = 0;
  std::deque<std::string> pending_names;
  std::vector<std::string> failed_entries;  // a name, or a name followed by "(code)"
  ApplyList apply_list;
};

// The whole launcher-mode application; sets the state's result.
void ApplyLauncherUpdate(ApplyUpdateState& state);
// One time-boxed step of the game-mode application.
void ApplyGameUpdateStep(ApplyUpdateState& state);
