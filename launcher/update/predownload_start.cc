// Starting and stopping the pre-download: any thread asks, the worker owns the state.

#include <memory>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/predownload_state.h"

namespace {

void StopOnWorker() {
  LauncherData::GetInstance().RetirePreDownloadState();
}

}  // namespace

void LauncherData::StartPreDownload() {
  ThreadRegistry::PostTask(kThreadMisc, [] {
    LauncherData& data = LauncherData::GetInstance();
    // Checked inside the worker's task, where the slot is filled, so two starts posted together
    // create one state and the second is dropped.
    if (data.predownload_state)
      return;
    data.predownload_state = std::make_unique<PreDownloadState>();
    data.predownload_state->Enter(nullptr);
  });
}

void LauncherData::StopPreDownload(bool now) {
  // With now set the state is retired before the call returns, which only the worker may ask for.
  if (now) {
    DCHECK_CURRENTLY_ON(kThreadMisc);
    StopOnWorker();
    return;
  }
  ThreadRegistry::PostTask(kThreadMisc, StopOnWorker);
}
