// The LauncherData operations that drive the download manager on the worker: its set-up and
// tear-down, and the download pause that any thread asks for.

#include <mutex>
#include <string>
#include <vector>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/state_base.h"
#include "launcher/files/file_util.h"
#include "launcher/update/download_manager.h"

void LauncherData::StartWorker() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  DownloadManager::GetInstance().Init();
  launcher_replace_pending = false;
  deferred_files_pending = false;
  fonts_reinstall_pending = false;
  prompt_launcher_restart = true;
  resources_zip_state = 0;
  language_changed = false;
  enter_game_after_update = false;
  // StopWorker erases the maps under these same keys, so a new start does not build on entries of
  // an earlier run.
  for (const char* key : kVersionKeys)
    ResetVersionMap(key);
  std::vector<std::string> folders;
  ListSubfolders(GetPreDownloadDirA(), folders);
  {
    // The folder listing is finished before the lock is taken, so other threads wait just for the
    // copy of the list.
    std::lock_guard<std::recursive_mutex> guard(lock);
    predownload_versions = folders;
  }
  LoadLauncherVersion();
  LoadGameVersion();
}

// The manager is stopped before the states that asked it for downloads are dropped. The current
// state gets its Leave call while it is still installed, and PublishState runs after the reset,
// when there is no current state any more.
void LauncherData::StopWorker() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  DownloadManager::GetInstance().Stop();
  if (current_state) {
    current_state->Leave(nullptr);
    current_state.reset();
    PublishState();
  }
  if (predownload_state) {
    predownload_state.reset();
    predownload_phase = PreDownloadPhase::kIdle;
  }
  DeleteRetiredStates();
  for (const char* key : kVersionKeys)
    version_maps.erase(key);
}

void LauncherData::ToggleDownloadPause() {
  // The paused flag is read when the task runs on the worker, not when the caller asks, so a
  // request acts on the state that holds at that moment.
  ThreadRegistry::PostTask(kThreadMisc, [this] {
    DownloadManager& manager = DownloadManager::GetInstance();
    if (manager.paused) {
      manager.Continue();
      return;
    }
    manager.PauseActiveTransfers();
    PostToMainWindow(kMsgDownloadPaused, 0, 1);
    manager.TrackDownloadStep("pause");
    manager.TrackDownloadResult("15", "click_launch_pause_game", true);
  });
}
