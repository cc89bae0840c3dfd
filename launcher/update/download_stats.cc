// The download manager's control of the running transfers as a whole (speed limit, pause,
// continue, cancel) and the statistics it reports to the main window and to analytics.

#include <curl/curl.h>

#include "base/string_printf.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/reduced_tick.h"
#include "platform/win32/clock.h"

// Mode 1 reads the predlc settings, any other mode the download ones. A speed setting of 1000
// gives 1000 * 204 = 204000 bytes per second. A limit that is off or not positive gives 0, which
// libcurl takes as unlimited.
int64_t DownloadManager::ReceiveLimit(int mode) const {
  LauncherSettings settings = LauncherData::GetInstance().GetSettings();
  bool on = mode == 1 ? settings.predlcLimit : settings.downloadLimit;
  int64_t speed = mode == 1 ? settings.predlcSpeed : settings.downloadSpeed;
  int64_t limit = speed * kSpeedLimitUnit;
  return on && limit > 0 ? limit : 0;
}

// Changes the transfers already running, and only when mode is the one in force; for another mode
// the call does nothing.
void DownloadManager::ApplySpeedLimit(int mode) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  if (mode != speed_limit_mode)
    return;
  curl_off_t limit = ReceiveLimit(mode);
  std::lock_guard<std::recursive_mutex> guard(task_lock);
  for (auto& task : active_tasks) {
    if (task->easy)
      curl_easy_setopt(task->easy, CURLOPT_MAX_RECV_SPEED_LARGE, limit);
  }
  // Samples taken under the former limit would distort the average until 60 newer ones had pushed
  // them out.
  speed_samples.clear();
}

void DownloadManager::PauseActiveTransfers() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  paused = true;
  std::lock_guard<std::recursive_mutex> guard(task_lock);
  for (auto& task : active_tasks) {
    if (task->easy)
      curl_easy_pause(task->easy, CURLPAUSE_ALL);
  }
}

void DownloadManager::Continue() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  // Cleared before the transfers resume, because curl_easy_pause may deliver held data from within
  // the call, and ChangeDownloadedBytes posts nothing while paused is set.
  paused = false;
  {
    std::lock_guard<std::recursive_mutex> guard(task_lock);
    for (auto& task : active_tasks) {
      if (task->easy)
        curl_easy_pause(task->easy, CURLPAUSE_CONT);
    }
  }
  // Restarts the clock behind the average speed, so the time spent paused does not count.
  ResetStats();
  LauncherData& data = LauncherData::GetInstance();
  data.TrackLauncherDetail("16", "", "", "");
  data.TrackAttribution("click_launch_continue_download_game", "", "", "");
  PostToMainWindow(kMsgDownloadPaused, 0, 0);
}

// Drops every task without telling its owner, and ReleaseTask leaves the resume records in place.
// The mode given becomes the one ApplySpeedLimit accepts from then on.
void DownloadManager::CancelAll(int mode) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  {
    std::lock_guard<std::recursive_mutex> guard(task_lock);
    while (!active_tasks.empty()) {
      // Ownership moves to this local first, so the task outlives its removal from the list and is
      // freed at the end of the pass, after ReleaseTask is done with it.
      std::unique_ptr<DownloadTask> task = std::move(active_tasks.front());
      active_tasks.pop_front();
      RemovePendingChunk(task.get());
      ReleaseTask(task.get());
    }
    while (!waiting_tasks.empty()) {
      std::unique_ptr<DownloadTask> task = std::move(waiting_tasks.front());
      waiting_tasks.pop_front();
      RemovePendingChunk(task.get());
      ReleaseTask(task.get());
    }
  }
  file_chunks.clear();
  DropFileDigests();
  paused = false;
  total_bytes = 0;
  downloaded_bytes = 0;
  speed_samples.clear();
  last_progress_tick = 0;
  last_sample_tick = 0;
  ResetStats();
  speed_limit_mode = mode;
}

void DownloadManager::ResetStats() {
  current_speed = 0;
  // Starts far above real speeds, so that the first average accepted by AddSpeedSample replaces
  // it.
  min_speed = 100000000000;
  max_speed = 0;
  min_speed_location.clear();
  sampled_bytes = 0;
  start_tick = GetTickCount();
  lowest_slow_speed = 0;
  last_fast_tick = ReducedTickCount();
}

// delta may be negative, when bytes counted earlier have to be fetched again.
void DownloadManager::ChangeDownloadedBytes(int64_t delta) {
  downloaded_bytes += delta;
  if (downloaded_bytes < 0)
    downloaded_bytes = 0;
  if (paused)
    return;
  // At most one message a second, except that reaching total_bytes is posted at once so the window
  // sees the end. The unsigned difference stays right when the tick count wraps.
  if (now_tick - last_progress_tick < 1000 && downloaded_bytes < total_bytes)
    return;
  last_progress_tick = now_tick;
  PostToMainWindow(kMsgDownloadProgress, static_cast<WPARAM>(total_bytes),
                   static_cast<LPARAM>(downloaded_bytes));
}

// Estimates the total speed as the average of the last 60 samples times the number of active
// tasks. Samples of 100000 and 300000 with 3 tasks give 200000 * 3 = 600000 bytes per second, and
// 60000000 bytes left then take 100 seconds.
void DownloadManager::AddSpeedSample(double bytes_per_second) {
  speed_samples.push_back(bytes_per_second);
  while (speed_samples.size() > 60)
    speed_samples.pop_front();
  if (paused || now_tick - last_sample_tick < 1000)
    return;
  last_sample_tick = now_tick;
  int64_t sum = 0;
  for (double sample : speed_samples)
    sum += static_cast<int32_t>(sample);
  // The list holds at least the sample just added, so the division is never by zero.
  int64_t speed = sum / static_cast<int64_t>(speed_samples.size());
  speed *= active_tasks.empty() ? 1 : static_cast<int64_t>(active_tasks.size());
  int64_t remaining = 0;
  if (total_bytes >= downloaded_bytes && speed > 0)
    remaining = (total_bytes - downloaded_bytes) / speed;
  current_speed = speed;
  // The minimum waits for more than 30 samples, so a slow start is not recorded as the lowest
  // speed.
  if (speed < min_speed && speed_samples.size() > 30) {
    min_speed = speed;
    min_speed_location = sample_location;
  }
  if (speed > max_speed)
    max_speed = speed;
  // Above 20480 bytes per second the slow period starts over. Only after 10 seconds without such a
  // speed is the lowest one kept, with 0 meaning none so far; a speed of 0 is not recorded.
  if (speed > 20480) {
    last_fast_tick = now_tick;
  } else if (now_tick - last_fast_tick >= 10000 && speed > 0) {
    if (lowest_slow_speed <= 0 || lowest_slow_speed > speed)
      lowest_slow_speed = speed;
  }
  sampled_bytes = downloaded_bytes;
  PostToMainWindow(kMsgDownloadSpeed, static_cast<WPARAM>(remaining), static_cast<LPARAM>(speed));
}

namespace {

// Rounds down to whole seconds, so 1999 ms gives 1 and anything under a second 0; callers must not
// divide by it unchecked.
int ElapsedSeconds(uint32_t start_tick) {
  uint32_t elapsed = GetTickCount() - start_tick;
  return static_cast<int>(static_cast<float>(elapsed) * 0.001f);
}

}  // namespace

// Reports the bytes sampled beyond those in download_record, in GiB, and their average speed in
// MiB per second, leaving the record as it is. 2147483648 such bytes in 100 seconds give "2.000"
// and "20.480".
void DownloadManager::TrackDownloadStep(const std::string& step) {
  if (current_speed <= 0)
    return;
  int64_t recorded = static_cast<int64_t>(LauncherData::GetInstance().download_record.downloadSize);
  int elapsed = ElapsedSeconds(start_tick);
  int64_t average = elapsed != 0 ? (sampled_bytes - recorded) / elapsed : current_speed;
  std::string speed_text = tbase::StringPrintf("%.3f", static_cast<float>(average) / 1048576.0f);
  std::string size_text =
      tbase::StringPrintf("%.3f", static_cast<float>(sampled_bytes - recorded) / 1073741824.0f);
  LauncherData::GetInstance().TrackLauncherEvent("", speed_text, size_text, step, "", true);
}

void DownloadManager::TrackDownloadResult(const std::string& action_id,
                                          const std::string& event_name,
                                          bool only_with_speed) {
  if (current_speed <= 0 && only_with_speed)
    return;
  LauncherData& data = LauncherData::GetInstance();
  int64_t recorded = static_cast<int64_t>(data.download_record.downloadSize);
  int elapsed = ElapsedSeconds(start_tick);
  int64_t average = elapsed > 0 ? (sampled_bytes - recorded) / elapsed : current_speed;
  std::string speed_text = tbase::StringPrintf("%.3f", static_cast<float>(average) / 1048576.0f);
  std::string size_text =
      tbase::StringPrintf("%.3f", static_cast<float>(sampled_bytes - recorded) / 1073741824.0f);
  std::string time_text = tbase::StringPrintf("%d", elapsed);
  // A period that sampled less than the record already held has no meaningful speed.
  data.download_record.downloadSpeed = static_cast<uint64_t>(average > 0 ? average : 0);
  // Updated only after the texts above were made from the old value; the next report then counts
  // just the bytes sampled since this one.
  data.download_record.downloadSize = static_cast<uint64_t>(sampled_bytes);
  data.download_record.downloadTime += static_cast<uint64_t>(elapsed > 0 ? elapsed : 0);
  data.TrackLauncherDetail(action_id, speed_text, size_text, time_text);
  data.TrackAttribution(event_name, speed_text, size_text, time_text);
}
