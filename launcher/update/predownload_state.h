#pragma once

// Downloads the next game version's changed files (or their patches) into a store folder of that
// version before it is released, so that the later update takes them from disk. It lives in its
// own slot beside the main machine's state and ends itself. Lives on the worker thread.

#include <string>

#include "launcher/data/predownload_phase.h"
#include "launcher/update/state.h"

class PreDownloadState : public State {
 public:
  PreDownloadState();
  ~PreDownloadState() override;

  int GetId() const override { return kStatePreDownload; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State* next) override;
  void OnFileDone(int code, const std::string& url, const std::string& message) override;
  void OnRequestDone(int code,
                     const std::string& url,
                     const char* data,
                     int length,
                     const std::string& message) override;
  void OnProbeDone(int code,
                   const std::string& url,
                   bool exists,
                   const std::string& message) override;
  void OnProgress(double bytes_per_second) override;
  // Also moves to the failed phase, which the next tick ends.
  void Fail(int code, const std::string& text, const std::string& detail) override;

  PreDownloadPhase phase = PreDownloadPhase::kIdle;
  int remaining_files = 0;
  bool has_files = false;

 private:
  void SetPhase(PreDownloadPhase value);
  void GoTo(PreDownloadPhase value);  // phase and result
  void Request(const std::string& path, bool directory);
  void OnGateAnswer(const std::string& text);
  void OnRemoteMap(const std::string& text);
  void StartDownloads();
  void Finish();
  void CompleteStore();
  void Conclude();
  void EndFailed();
};

// The download manager's callbacks of the pre-download: delivered to the state in its slot, and
// dropped when the slot is empty.
void OnPreDownloadFileDone(int user, int code, const std::string& url, const std::string& message);
void OnPreDownloadRequestDone(int user,
                              int code,
                              const std::string& url,
                              const char* data,
                              int length,
                              const std::string& message);
void OnPreDownloadProbeDone(int user,
                            int code,
                            const std::string& url,
                            bool exists,
                            const std::string& message);
void OnPreDownloadSpeed(int user, double speed);

// UI thread, from the error box: the stop is posted to the worker.
void OnPreDownloadErrorBoxClosed(int answer);

// .\update\predownload\<version>\ ; empty for a version that must not become a path.
std::string PreDownloadStoreFolder(const std::string& version);
