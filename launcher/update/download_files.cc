// The chunked, resumable file downloads of the download manager.

#include <curl/curl.h>

#include <cstdlib>

#include "base/string_printf.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_md5.h"
#include "launcher/files/file_util.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/reduced_tick.h"
#include "launcher/update/server_url.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

// A fresh download must not keep the tail of an older, longer file.
void TruncateLocalFile(const std::string& path) {
  if (!PathFileExistsA(path.c_str()))
    return;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE)
    CloseHandle(file);
}

// The first byte of a 206 answer's "Content-Range: bytes first-last/size"; -1 when unknown.
int64_t ContentRangeStart(CURL* easy) {
  curl_header* header = nullptr;
  if (curl_easy_header(easy, "Content-Range", 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
      !header || !header->value)
    return -1;
  const char* text = header->value;
  if (!curl_strnequal(text, "bytes ", 6))
    return -1;
  char* end = nullptr;
  long long first = std::strtoll(text + 6, &end, 10);
  if (end == text + 6 || *end != '-' || first < 0)
    return -1;
  return first;
}

}  // namespace

// Turns one file into tasks and leaves the transfers to Tick. A usable resume record is tried
// before the md5 of the file on disk, and a fresh start in chunks comes last. A missing server
// list, an empty file and a complete file report through done_callback before this returns, so a
// caller must have its counters ready.
void DownloadManager::DownloadFile(std::string url_path,
                                   std::string local_path,
                                   std::string md5,
                                   int64_t size,
                                   FileDoneCallback done_callback,
                                   SpeedCallback speed_callback,
                                   int user,
                                   int retry,
                                   int mirror) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  if (current_servers.empty()) {
    if (done_callback)
      done_callback(user, -1, url_path, "DownloadFile URL is empty");
    return;
  }
  if (size <= 0) {
    if (!PathFileExistsA(local_path.c_str())) {
      CreateFolderOfA(local_path);
      HANDLE file = CreateFileA(local_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    }
    if (done_callback)
      done_callback(user, 0, url_path, "");
    return;
  }
  // A new request for the same path replaces the old bookkeeping; leftover ranges would keep
  // RemovePendingChunk from reaching 0.
  file_chunks.erase(local_path);
  DropFileDigest(local_path);
  if (md5.empty()) {
    TruncateLocalFile(local_path);
    QueueTask(NewTask(0, url_path, local_path, md5, 0, size - 1, size, done_callback,
                      speed_callback, user, retry, mirror));
    return;
  }
  std::vector<ChunkRange> ranges;
  if (LoadResumeInfo(local_path, md5, size, ranges)) {
    int64_t pending = 0;
    std::vector<DownloadTask*> tasks;
    for (const ChunkRange& range : ranges) {
      // Ranges have inclusive ends, hence the + 1. For a file of 1000 bytes with 200-499 and
      // 700-999 open, pending is 300 + 300 = 600, and the other 400 bytes count as downloaded at
      // once.
      pending += range.end - range.begin + 1;
      tasks.push_back(NewTask(range.index, url_path, local_path, md5, range.begin, range.end, size,
                              done_callback, speed_callback, user, retry, mirror));
      QueueTask(tasks.back());
    }
    BeginFileDigest(local_path, size, tasks);
    ChangeDownloadedBytes(pending < size ? size - pending : 0);
    LauncherData::GetInstance().download_record.downloadSize = downloaded_bytes;
    return;
  }
  std::string digest;
  int64_t on_disk = 0;
  if (FileMd5Equals(local_path, md5, digest, on_disk)) {
    ChangeDownloadedBytes(on_disk);
    LauncherData::GetInstance().download_record.downloadSize = downloaded_bytes;
    if (done_callback)
      done_callback(user, 0, url_path, "");
    return;
  }
  TruncateLocalFile(local_path);
  // Full chunks come first, and what is left forms one more task with the next index. Two and a
  // half chunks give tasks 0, 1 and a half-length 2; exactly two give 0 and 1; one chunk or less
  // gives a single task 0. As size is above 0 here, there is at least one task.
  int chunks = static_cast<int>(size / kChunkSize);
  if (size <= kChunkSize)
    chunks = 0;
  std::vector<DownloadTask*> tasks;
  for (int i = 0; i < chunks; ++i) {
    tasks.push_back(NewTask(i, url_path, local_path, md5, i * kChunkSize,
                            i * kChunkSize + kChunkSize - 1, size, done_callback, speed_callback,
                            user, retry, mirror));
  }
  if (chunks * kChunkSize < size) {
    tasks.push_back(NewTask(chunks, url_path, local_path, md5, chunks * kChunkSize, size - 1, size,
                            done_callback, speed_callback, user, retry, mirror));
  }
  for (DownloadTask* task : tasks)
    QueueTask(task);
  BeginFileDigest(local_path, size, tasks);
  // The first record lists all chunks as open, so a download cut off early can be resumed. It
  // needs QueueTask to have filled file_chunks for this path.
  SaveResumeInfo(local_path, md5, *file_chunks[local_path]);
}

// waiting_tasks owns the task; the raw pointer stays good while the task changes lists, as only
// its unique_ptr moves. retry and mirror come from the caller, so a download restarted after a
// wrong md5 goes on counting where it stood.
DownloadTask* DownloadManager::NewTask(int index,
                                       const std::string& url_path,
                                       const std::string& local_path,
                                       const std::string& md5,
                                       int64_t begin,
                                       int64_t end,
                                       int64_t size,
                                       FileDoneCallback done_callback,
                                       SpeedCallback speed_callback,
                                       int user,
                                       int retry,
                                       int mirror) {
  auto task = std::make_unique<DownloadTask>();
  task->index = index;
  task->url_path = url_path;
  task->local_path = local_path;
  task->md5 = md5;
  task->pos = begin;
  task->end = end;
  task->size = size;
  task->done_callback = done_callback;
  task->speed_callback = speed_callback;
  task->user = user;
  task->retry = retry;
  task->mirror = mirror;
  task->last_flush_tick = ReducedTickCount();
  DownloadTask* raw = task.get();
  waiting_tasks.push_back(std::move(task));
  return raw;
}

// Adds the chunk to the file's list of open ranges, from which the resume record is written;
// NewTask has already put the task itself in line.
void DownloadManager::QueueTask(DownloadTask* task) {
  auto& list = file_chunks[task->local_path];
  if (!list)
    list = std::make_unique<std::list<ChunkRange>>();
  list->push_back(ChunkRange{task->index, task->pos, task->end});
}

bool DownloadManager::HasTransferWork() const {
  return running && !(waiting_tasks.empty() && active_tasks.empty());
}

void DownloadManager::Tick() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  if ((waiting_tasks.empty() && active_tasks.empty()) || !running)
    return;
  // Set once per round: OnTaskData measures its flush interval with it. Waiting tasks are started
  // even when PumpTransfers returns false, but a finished task keeps its slot until
  // CollectFinished runs.
  now_tick = ReducedTickCount();
  if (PumpTransfers())
    CollectFinished();
  StartWaitingTasks();
}

// True when no transfer runs any more, so that the finished ones can be collected.
bool DownloadManager::PumpTransfers() {
  int still_running = 0;
  curl_multi_perform(multi_handle.get(), &still_running);
  // Each wait lasts at most 1 ms. Rounds without a ready socket add up without being reset, and
  // the sixth ends the call, so quiet connections soon give the thread back; while data keeps
  // coming the loop goes on.
  int idle_rounds = 0;
  while (still_running > 0) {
    int ready = 0;
    // curl_multi_wait has no descriptor-number limit, unlike select's sets.
    if (curl_multi_wait(multi_handle.get(), nullptr, 0, 1, &ready) != CURLM_OK)
      return false;
    if (ready > 0)
      curl_multi_perform(multi_handle.get(), &still_running);
    else
      ++idle_rounds;
    if (idle_rounds > 5)
      return false;
    if (!running)
      return false;
  }
  return true;
}

void DownloadManager::CollectFinished() {
  int queued = 0;
  while (running) {
    CURLMsg* message = curl_multi_info_read(multi_handle.get(), &queued);
    if (!message)
      return;
    if (message->msg == CURLMSG_DONE)
      OnTransferDone(message);
  }
}

void DownloadManager::StartWaitingTasks() {
  while (running && !paused && !waiting_tasks.empty() && active_tasks.size() < kMaxActiveTasks) {
    // The task is on neither list while it starts. It must be in active_tasks before the next
    // curl_multi_perform, because OnTaskData refuses data for a task that is not there.
    std::unique_ptr<DownloadTask> task = std::move(waiting_tasks.front());
    waiting_tasks.pop_front();
    std::string error;
    if (StartTask(task.get(), error)) {
      active_tasks.push_back(std::move(task));
      continue;
    }
    if (!CountAttempt(task.get())) {
      FinishTask(task.get(), -2, error, running, ResumeRecord::kKeep);
      continue;
    }
    waiting_tasks.push_back(std::move(task));
  }
}

// Counts a failure and moves to the next server when this one has used up its attempts. With
// retries_per_mirror 3 and two servers, the third failure of a new task sets mirror to 1 and retry
// to 0; the sixth sets mirror to 2, which is past the list, and the result is false.
bool DownloadManager::CountAttempt(DownloadTask* task) {
  ++task->retry;
  if (task->retry >= retries_per_mirror) {
    task->retry = 0;
    ++task->mirror;
  }
  return task->mirror >= 0 && static_cast<size_t>(task->mirror) < current_servers.size();
}

bool DownloadManager::StartTask(DownloadTask* task, std::string& error) {
  error.clear();
  try {
    int64_t limit = ReceiveLimit(speed_limit_mode);
    CreateFolderOfA(task->local_path);
    ReleaseTask(task);
    // OPEN_ALWAYS keeps what is already there, and shared write access lets the other chunks of
    // the file hold it open at the same time.
    task->file = CreateFileA(task->local_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (task->file == INVALID_HANDLE_VALUE) {
      // ReleaseTask takes a non-null file as open, so the Win32 failure value must not stay in the
      // task.
      task->file = nullptr;
      error = "open:(" + task->local_path + ") failed,errno:" + std::to_string(GetLastError());
      return false;
    }
    if (task->mirror < 0 || static_cast<size_t>(task->mirror) >= current_servers.size()) {
      error = "no mirror for " + task->url_path;
      return false;
    }
    if (handle_pool.empty())
      FillHandlePool();
    if (handle_pool.empty()) {
      error = "no transfer handle";
      return false;
    }
    task->easy = handle_pool.front();
    handle_pool.pop_front();
    std::string url = JoinUrl(current_servers[task->mirror], EncodeUrlPath(task->url_path));
    if (LauncherData::GetInstance().use_web_extra_param)
      url += "?t=" + std::to_string(now_tick);
    CURL* easy = task->easy;
    // A handle last used by a paused transfer must not stay paused, nor deliver old data.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl_easy_pause(easy, CURLPAUSE_CONT);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    ApplyTransferSafety(easy, url);
    // Only TLS can offer multiplexing up front; waiting for a plain connection to multiplex
    // would queue every chunk behind the first.
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, IsHttpsUrl(url) ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, task);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, task);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // The range starts at pos, not at the chunk's first byte: a chunk 1000-1999 that got as far as
    // 1500 asks for "1500-1999". libcurl copies this string, but it keeps bare pointers to the
    // task and its error_buffer.
    std::string range = tbase::StringPrintf("%lld-%lld", static_cast<long long>(task->pos),
                                            static_cast<long long>(task->end));
    curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(easy, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(limit));
    task->error_buffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, task->error_buffer);
    // -1 sends the first data of this attempt through LearnBodyPosition; a value from the last
    // attempt would misplace the bytes.
    task->body_pos = -1;
    task->discard_body = false;
    curl_multi_add_handle(multi_handle.get(), easy);
    return true;
  } catch (const std::exception& exception) {
    ReleaseTask(task);
    error = exception.what();
    Trace("start task failed:" + task->url_path + ":" + error + "\n");
    return false;
  }
}

// May be called more than once, since both pointers are cleared. The easy handle leaves the multi
// handle before it goes back to the pool, where another task can pick it up.
void DownloadManager::ReleaseTask(DownloadTask* task) {
  if (task->file) {
    CloseHandle(task->file);
    task->file = nullptr;
  }
  if (task->easy) {
    curl_multi_remove_handle(multi_handle.get(), task->easy);
    handle_pool.push_back(task->easy);
    task->easy = nullptr;
  }
}

void DownloadManager::FinishTask(DownloadTask* task,
                                 int code,
                                 const std::string& message,
                                 bool call_back,
                                 ResumeRecord record) {
  ReleaseTask(task);
  if (call_back && task->done_callback)
    task->done_callback(task->user, code, task->url_path, message);
  if (record == ResumeRecord::kDelete)
    DeleteIfPresentA(ResumeInfoPath(task->local_path));
}

std::unique_ptr<DownloadTask> DownloadManager::TakeTask(
    std::list<std::unique_ptr<DownloadTask>>& list,
    DownloadTask* task) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() != task)
      continue;
    std::unique_ptr<DownloadTask> owned = std::move(*it);
    list.erase(it);
    return owned;
  }
  return nullptr;
}

void DownloadManager::OnTransferDone(CURLMsg* message) {
  DownloadTask* found = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(task_lock);
    for (auto& task : active_tasks) {
      if (task->easy == message->easy_handle)
        found = task.get();
    }
  }
  if (!found) {
    Trace("handle task but not found:" +
          std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message->easy_handle))) +
          "\n");
    return;
  }
  // Copied out now, because libcurl's message is no longer good once ReleaseTask has removed the
  // handle.
  CURLcode result = message->data.result;
  std::unique_ptr<DownloadTask> task;
  {
    std::lock_guard<std::recursive_mutex> guard(task_lock);
    task = TakeTask(active_tasks, found);
  }
  long status = 0;
  curl_easy_getinfo(task->easy, CURLINFO_RESPONSE_CODE, &status);
  ReleaseTask(task.get());
  bool failed = result != CURLE_OK || (status != 200 && status != 206);
  // A chunk with all its bytes counts as done even when libcurl reports an error. That happens
  // when a 200 brings the whole file: for chunk 1000-1999 OnTaskData takes nothing after byte
  // 1999, and libcurl ends the transfer with CURLE_WRITE_ERROR.
  if (failed && !task->IsComplete()) {
    if (CountAttempt(task.get())) {
      waiting_tasks.push_back(std::move(task));
      return;
    }
    std::string text = std::to_string(result) + "," + std::to_string(status);
    if (task->error_buffer[0])
      text += std::string(",") + task->error_buffer;
    Trace(task->url_path + ":" + text + "\n");
    FinishTask(task.get(), -3, text, running, ResumeRecord::kKeep);
    return;
  }
  if (task->md5.empty()) {
    FinishTask(task.get(), 0, "", running, ResumeRecord::kDelete);
    return;
  }
  switch (CheckChunk(task.get())) {
    case ChunkCheck::kFileComplete:
      FinishTask(task.get(), 0, "", running, ResumeRecord::kDelete);
      return;
    // The chunk that empties the file's list is the one to report success; those before it end
    // here without a callback.
    case ChunkCheck::kOthersPending:
      ReleaseTask(task.get());
      return;
    case ChunkCheck::kMd5Mismatch:
      RetryAfterMd5Mismatch(task.get());
      return;
    case ChunkCheck::kIncomplete:
      break;
  }
  if (CountAttempt(task.get())) {
    waiting_tasks.push_back(std::move(task));
    return;
  }
  FinishTask(task.get(), -1,
             "incomplete:" + std::to_string(task->pos) + "-" + std::to_string(task->end), running,
             ResumeRecord::kKeep);
}

// pos is the next byte to write, so a chunk is open while pos <= end. The last chunk to finish
// brings on the md5 check of the whole file.
DownloadManager::ChunkCheck DownloadManager::CheckChunk(DownloadTask* task) {
  if (!task->IsComplete()) {
    Trace(task->url_path + ":" + std::to_string(task->pos) + "<=" + std::to_string(task->end) +
          "\n");
    return ChunkCheck::kIncomplete;
  }
  if (RemovePendingChunk(task) > 0)
    return ChunkCheck::kOthersPending;
  std::string digest = FinishFileDigest(task->local_path);
  if (digest == task->md5)
    return ChunkCheck::kFileComplete;
  Trace(task->url_path + ":" + task->md5 + "!=" + digest + "\n");
  return ChunkCheck::kMd5Mismatch;
}

// A wrong md5 does not tell which chunk is bad, so the whole file starts over. Data and resume
// record are deleted first, or DownloadFile could pick them up again.
void DownloadManager::RetryAfterMd5Mismatch(DownloadTask* task) {
  if (!CountAttempt(task)) {
    FinishTask(task, -4, "check md5 error", running, ResumeRecord::kKeep);
    return;
  }
  DeleteIfPresentA(task->local_path);
  DeleteIfPresentA(ResumeInfoPath(task->local_path));
  DownloadFile(task->url_path, task->local_path, task->md5, task->size, task->done_callback,
               task->speed_callback, task->user, task->retry, task->mirror);
  // Takes back the bytes counted for the attempt thrown away: 1000 counted for a 1000-byte file
  // are subtracted, and the new tasks count them afresh.
  ChangeDownloadedBytes(-task->size);
  ReleaseTask(task);
}

int DownloadManager::RemovePendingChunk(DownloadTask* task) {
  auto found = file_chunks.find(task->local_path);
  if (found == file_chunks.end() || !found->second)
    return 0;
  std::list<ChunkRange>& list = *found->second;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->index == task->index) {
      list.erase(it);
      break;
    }
  }
  int remaining = static_cast<int>(list.size());
  if (remaining == 0)
    file_chunks.erase(found);
  return remaining;
}

bool DownloadManager::IsActiveTask(DownloadTask* task) {
  std::lock_guard<std::recursive_mutex> guard(task_lock);
  for (auto& active : active_tasks) {
    if (active.get() == task)
      return true;
  }
  return false;
}

// The file offset of the answer's first byte: a 206 must start where the range asked, a 200
// carries the whole file from its start. Any other status brings no file data.
bool DownloadManager::LearnBodyPosition(DownloadTask* task) {
  long status = 0;
  curl_easy_getinfo(task->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status == 200) {
    task->body_pos = 0;
    return true;
  }
  if (status != 206) {
    task->body_pos = 0;
    // The text of an error page is swallowed, so that the transfer can end normally and
    // OnTransferDone reports its status.
    task->discard_body = true;
    return true;
  }
  int64_t start = ContentRangeStart(task->easy);
  // A start that cannot be read is -1 and passes: the answer is then taken to begin at pos. A
  // different start refuses the data, which ends the transfer and costs an attempt.
  if (start >= 0 && start != task->pos)
    return false;
  task->body_pos = task->pos;
  return true;
}

// libcurl ends a transfer when this returns anything but the number of bytes offered, so returning
// 0 for a block of data is a stop.
size_t DownloadManager::OnTaskData(const char* buffer,
                                   size_t size,
                                   size_t count,
                                   DownloadTask* task) {
  if (!running || !task)
    return 0;
  if (!IsActiveTask(task)) {
    Trace("non work task:" + std::to_string(reinterpret_cast<uintptr_t>(task->file)) +
          ":begin:" + std::to_string(task->pos) + ":end:" + std::to_string(task->end) + "\n");
    return 0;
  }
  size_t total = size * count;
  if (task->body_pos < 0 && !LearnBodyPosition(task))
    return 0;
  if (task->discard_body)
    return total;
  // Bytes of a whole-file answer before the chunk's offset are not this chunk's.
  size_t skip = 0;
  // With pos 1000 and a 200 answer in blocks of 600, the first block is skipped whole and body_pos
  // becomes 600. In the second, before is 400, so 400 bytes are skipped and 200 are written at
  // 1000.
  if (task->body_pos < task->pos) {
    int64_t before = task->pos - task->body_pos;
    skip = before < static_cast<int64_t>(total) ? static_cast<size_t>(before) : total;
    task->body_pos += static_cast<int64_t>(skip);
    if (skip == total)
      return total;
  }
  int64_t n = static_cast<int64_t>(total - skip);
  // Data past end is not this chunk's: with pos 1900, end 1999 and 300 bytes left, n becomes 100.
  if (task->pos + n > task->end + 1)
    n = task->end - task->pos + 1;
  if (n <= 0)
    return 0;
  LARGE_INTEGER offset{};
  offset.QuadPart = task->pos;
  if (!SetFilePointerEx(task->file, offset, nullptr, FILE_BEGIN)) {
    Trace("recv seek failed:" + task->url_path + ":" + std::to_string(n) +
          ":begin:" + std::to_string(task->pos) + ":end:" + std::to_string(task->end) +
          ":errno:" + std::to_string(GetLastError()) + "\n");
    return 0;
  }
  DWORD written = 0;
  if (!WriteFile(task->file, buffer + skip, static_cast<DWORD>(n), &written, nullptr)) {
    Trace("recv write failed:" + task->url_path + ":" + std::to_string(n) +
          ":begin:" + std::to_string(task->pos) + ":end:" + std::to_string(task->end) +
          ":errno:" + std::to_string(GetLastError()) + "\n");
    return 0;
  }
  task->pos += n;
  task->body_pos += n;
  AdvanceFileDigest(task);
  bool rewrite = false;
  // The flush comes before SaveTaskProgress, so that the resume record does not run ahead of the
  // data on disk. The last bytes of a chunk are flushed and recorded whatever the interval.
  if (now_tick - task->last_flush_tick >= 1000 || task->IsComplete()) {
    task->last_flush_tick = now_tick;
    FlushFileBuffers(task->file);
    rewrite = true;
  }
  ChangeDownloadedBytes(n);
  if (rewrite)
    SaveTaskProgress(task);
  return skip + static_cast<size_t>(n);
}

void DownloadManager::SaveTaskProgress(DownloadTask* task) {
  // Without an MD5 nothing is resumed, so nothing is recorded.
  if (task->md5.empty())
    return;
  std::lock_guard<std::recursive_mutex> guard(task->lock);
  auto found = file_chunks.find(task->local_path);
  if (found == file_chunks.end() || !found->second)
    return;
  // This task's range alone moves; the others stand as of their own last save. After a crash, a
  // chunk written up to 1500 but saved at 1400 fetches those 100 bytes again.
  for (ChunkRange& range : *found->second) {
    if (range.index == task->index) {
      range.begin = task->pos;
      range.end = task->end;
    }
  }
  SaveResumeInfo(task->local_path, task->md5, *found->second);
}

// libcurl goes on when this returns 0, so reporting the speed does not stop a transfer. The speed
// is the average of this one transfer, not a sum over the chunks.
int DownloadManager::OnTaskProgress(DownloadTask* task) {
  if (!task || !IsActiveTask(task) || !task->speed_callback)
    return 0;
  curl_off_t speed = 0;
  if (curl_easy_getinfo(task->easy, CURLINFO_SPEED_DOWNLOAD_T, &speed) != CURLE_OK)
    return 0;
  sample_location = task->local_path;
  task->speed_callback(task->user, static_cast<double>(speed));
  return 0;
}
