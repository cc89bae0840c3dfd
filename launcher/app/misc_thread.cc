#include "launcher/app/misc_thread.h"

#include <algorithm>

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/prepare_state.h"
#include "launcher/update/reduced_tick.h"
#include "launcher/update/state.h"

MiscThread::MiscThread()
    : tbase::FrameworkThread("MiscThread"), schedule_(&Tick, &NextTickDelay, kTickMicroseconds) {}

// Stopped here, not only by the base, so that the schedule outlives the worker's last task.
MiscThread::~MiscThread() {
  Stop();
}

void MiscThread::Init() {
  ThreadRegistry::RegisterThread(kThreadMisc);
  LauncherData& data = LauncherData::GetInstance();
  data.StartWorker();
  data.state_machine_started = false;
  schedule_.Start();
}

namespace {

// Worker thread: when the last tick began, which the sleep after it is reckoned from.
uint32_t LastTickStart = 0;

}  // namespace

void MiscThread::Tick() {
  LastTickStart = ReducedTickCount();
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

int64_t MiscThread::NextTickDelay() {
  LauncherData& data = LauncherData::GetInstance();
  if (!data.state_machine_started || DownloadManager::GetInstance().HasTransferWork())
    return kTickMicroseconds;
  uint32_t now = LastTickStart;
  uint32_t idle = State::kNoTickDue;
  if (data.current_state)
    idle = std::min(idle, data.current_state->IdleMilliseconds(now));
  if (data.predownload_state)
    idle = std::min(idle, data.predownload_state->IdleMilliseconds(now));
  if (idle == State::kNoTickDue)
    return WorkerTickSchedule::kNoTickDue;
  return int64_t{idle} * 1000;
}

void MiscThread::Cleanup() {
  schedule_.Stop();
  LauncherData::GetInstance().StopWorker();
  ThreadRegistry::UnregisterThread();
}
