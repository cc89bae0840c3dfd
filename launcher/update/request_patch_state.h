#pragma once

// Fetches the patch list of the installed version: for each file that has one, a binary patch
// from the installed version to the new one. Lives on the worker thread.

#include <string>

#include "launcher/update/state.h"

class RequestPatchState : public State {
 public:
  explicit RequestPatchState(int mode);

  int GetId() const override { return kStateRequestPatch; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State*) override {}
  void OnRequestDone(int code,
                     const std::string& url,
                     const char* data,
                     int length,
                     const std::string& message) override;

  std::string patch_map_key;
};
