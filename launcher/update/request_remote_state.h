#pragma once

// Fetches the remote version map of the mode from the content servers and keeps it in memory
// and in a temporary file. Lives on the worker thread.

#include <string>

#include "launcher/update/state.h"

class RequestRemoteState : public State {
 public:
  explicit RequestRemoteState(int mode);

  int GetId() const override { return kStateRequestRemote; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State*) override {}
  void OnRequestDone(int code,
                     const std::string& url,
                     const char* data,
                     int length,
                     const std::string& message) override;

  std::string remote_map_key;
  std::wstring tmp_map_path;

 private:
  void ReadRemoteVersion();
};
