#pragma once

// Applies the downloaded files and patches of a mode and promotes the new version map. Lives on
// the worker thread.

#include "launcher/update/state.h"

class ApplyUpdateState : public State {
 public:
  explicit ApplyUpdateState(int mode);
  ~ApplyUpdateState() override;

  int GetId() const override { return kStateApplyUpdate; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State* next) override;
};
