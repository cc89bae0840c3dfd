#pragma once

// Opens every check: makes the local version map of the mode describe what is on disk, stops a
// running pre-download and asks the directory service for the content servers. Lives on the
// worker thread.

#include <list>
#include <string>

#include "launcher/update/state.h"

class PrepareState : public State {
 public:
  explicit PrepareState(int mode);

  int GetId() const override { return kStatePrepare; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State* next) override;
  void OnRequestDone(int code,
                     const std::string& url,
                     const char* data,
                     int length,
                     const std::string& message) override;

  void ScanLauncherFiles();
  void ScanGameFiles();
  void OnLauncherGateAnswer(int code,
                            const std::string& url,
                            const char* data,
                            int length,
                            const std::string& message);
  void OnGameGateAnswer(int code,
                        const std::string& url,
                        const char* data,
                        int length,
                        const std::string& message);

  std::string local_map_key;
  std::string remote_map_key;
  std::wstring map_path;
  std::wstring tmp_map_path;
  std::string scan_root;
  bool remote_map_ready = false;
  int scan_total = 0;
  std::list<std::string> hash_queue;

 private:
  void StopPreDownload();
  void RequestPublicAddress();
  void HashQueuedFiles();
  // Game mode: the failure's body goes to the error box, or to a file when it is long.
  void FailWithBody(const std::string& text, const std::string& body);
};
