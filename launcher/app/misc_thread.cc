#include "launcher/app/misc_thread.h"

#include <functional>

#include "base/thread_registry.h"
#include "base/time_delta.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/prepare_state.h"
#include "launcher/update/state.h"

MiscThread::MiscThread() : tbase::FrameworkThread("MiscThread") {}

MiscThread::~MiscThread() = default;

void MiscThread::Init() {
  ThreadRegistry::RegisterThread(kThreadMisc);
  LauncherData& data = LauncherData::GetInstance();
  data.StartWorker();
  data.state_machine_started = false;
  ThreadRegistry::PostRepeatedTask(kThreadMisc, ToWeakCallback(std::function<void()>(&Tick)),
                                   tbase::TimeDelta::FromMicroseconds(kTickMicroseconds), -1);
}

void MiscThread::Tick() {
  LauncherData& data = LauncherData::GetInstance();
  if (!data.state_machine_started) {
    data.state_machine_started = true;
    data.ChangeState(new PrepareState(kUpdateModeLauncher));
  }
  if (data.current_state)
    data.current_state->Tick();
  if (data.predownload_state)
    data.predownload_state->Tick();
  DownloadManager::GetInstance().Tick();
  // States replaced during this round are deleted only now that none of them runs.
  data.DeleteRetiredStates();
}

void MiscThread::Cleanup() {
  LauncherData::GetInstance().StopWorker();
  ThreadRegistry::UnregisterThread();
}
