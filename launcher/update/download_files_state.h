#pragma once

// Queues one download per file of the update list into .\update: the patch when the patch list
// has the file, else the whole file, taking what a pre-download already fetched. Hands over to
// the apply step once every download has reported. Lives on the worker thread.

#include <string>

#include "launcher/update/state.h"

class DownloadFilesState : public State {
 public:
  explicit DownloadFilesState(int mode);

  int GetId() const override { return kStateDownloadFiles; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State* next) override;
  void OnFileDone(int code, const std::string& url, const std::string& message) override;
  void OnProbeDone(int code,
                   const std::string& url,
                   bool exists,
                   const std::string& message) override;

  void StartDownloads();

  int queued_count = 0;
  int done_count = 0;
};

// Moves the pre-downloaded file named by md5 from the store folder into the update folder under
// name. True when it is there complete and need not be downloaded.
bool TakePreDownloadedFile(const std::string& store_folder,
                           const std::string& update_folder,
                           const std::string& name,
                           const std::string& md5);

// UI thread: the notice about an unfinished pre-download closed.
void OnPreDownloadDisabledBoxClosed(int answer);
