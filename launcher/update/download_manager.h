#pragma once

// The process-wide transfer engine: chunked resumable file downloads on one libcurl multi handle,
// short synchronous requests, queued analytics posts, the speed limit and the statistics.
// Lives on the worker thread (kThreadMisc). The UI thread only reads `paused` and clears
// `running` at shutdown.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "launcher/update/download_digest.h"
#include "launcher/update/download_task.h"
#include "launcher/update/resume_info.h"
#include "launcher/update/written_prefix.h"
#include "platform/win32/windows_types.h"

typedef void CURLM;
struct CURLMsg;

inline constexpr int kRetriesPerMirror = 3;
inline constexpr int kMaxActiveTasks = 5;
inline constexpr int64_t kChunkSize = 33554432;
inline constexpr int64_t kSpeedLimitUnit = 204;
// Answers held in memory larger than this fail.
inline constexpr size_t kMaxMemoryAnswer = 16 * 1024 * 1024;

// path when base is empty, base + path when base ends with "/", else base + "/" + path.
std::string JoinUrl(const std::string& base, const std::string& path);

class DownloadManager {
 public:
  static DownloadManager& GetInstance();

  DownloadManager();
  ~DownloadManager();
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  void Init();
  // The worker's clean-up: nothing runs or is sent afterwards; unfinished files keep their
  // resume files.
  void Stop();

  void SetCdnList(const std::vector<std::string>& list);
  std::string GetCallbackUrl() const { return callback_url; }
  void FillHandlePool();
  void Trace(const std::string& line);

  // Chunked file downloads.
  void DownloadFile(std::string url_path,
                    std::string local_path,
                    std::string md5,
                    int64_t size,
                    FileDoneCallback done_callback,
                    SpeedCallback speed_callback,
                    int user,
                    int retry,
                    int mirror);
  void Tick();
  // Whether Tick has transfers to pump or start.
  bool HasTransferWork() const;

  // Synchronous requests, blocking the worker for their duration. Each reports a failure one way
  // only, as said below; a caller reports it on nothing else. Once the manager stops, a request in
  // flight is aborted and nothing is reported.

  // False, without a call of the callback, when there is no server to ask: the caller reports
  // that itself. True otherwise, and the callback tells every other outcome.
  bool ProbeFile(const std::string& path,
                 const std::string& body,
                 ProbeDoneCallback callback,
                 int user);
  // Every outcome reaches the callback, the lack of a server too (code -1). The value returned
  // (false without a server) is no second report: callers do not act on it.
  bool DownloadMemory(const std::string& path,
                      const std::string& body,
                      MemoryDoneCallback callback,
                      int user);
  // Every outcome reaches the callback; always true.
  bool DownloadMemoryFromUrl(const std::string& url,
                             const std::string& body,
                             MemoryDoneCallback callback,
                             int user);
  // Reports nothing: a body that fails to send is lost.
  void SendJson(const std::string& body, const std::string& url);
  void PostJson(const std::string& body, const std::string& url, bool immediate);
  void SendQueuedPost();
  bool HasQueuedPost() const;

  // Speed limit, pause and statistics.
  void ApplySpeedLimit(int mode);
  // The pause half of the pause toggle: paused set and every active transfer paused.
  void PauseActiveTransfers();
  void Continue();
  void CancelAll(int mode);
  void ResetStats();
  void AddSpeedSample(double bytes_per_second);
  void TrackDownloadStep(const std::string& step);
  void TrackDownloadResult(const std::string& action_id,
                           const std::string& event_name,
                           bool only_with_speed);
  // downloaded_bytes changed: kept at 0 or above and reported by the progress rule.
  void ChangeDownloadedBytes(int64_t delta);

  // The receive limit of a mode in bytes per second, 0 for none.
  int64_t ReceiveLimit(int mode) const;

  // Where messages to the main window go; empty: LauncherData::PostToMainWindow. Tests watch it.
  std::function<void(UINT, WPARAM, LPARAM)> post_to_main_window;
  // A transfer below one byte a second for this long has stalled.
  long stall_seconds = 60;

  struct MultiDeleter {
    void operator()(CURLM* multi) const;
  };
  struct PendingRequest {
    CURL* easy = nullptr;
  };

  std::unique_ptr<CURLM, MultiDeleter> multi_handle;
  std::atomic<bool> running{false};
  std::atomic<bool> paused{false};
  int retries_per_mirror = kRetriesPerMirror;
  int speed_limit_mode = 0;
  std::vector<std::string> directory_servers;
  std::vector<std::string> cdn_servers;
  std::vector<std::string> current_servers;
  std::list<std::unique_ptr<DownloadTask>> waiting_tasks;
  std::list<std::unique_ptr<DownloadTask>> active_tasks;
  std::list<std::unique_ptr<PendingRequest>> pending_requests;
  std::list<CURL*> handle_pool;
  std::recursive_mutex task_lock;
  std::map<std::string, std::unique_ptr<std::list<ChunkRange>>> file_chunks;
  int64_t total_bytes = 0;
  int64_t downloaded_bytes = 0;
  int64_t current_speed = 0;
  int64_t min_speed = 100000000000;
  int64_t max_speed = 0;
  int64_t sampled_bytes = 0;
  std::string min_speed_location;
  std::string sample_location;
  uint32_t last_progress_tick = 0;
  std::list<double> speed_samples;
  uint32_t last_sample_tick = 0;
  int64_t lowest_slow_speed = 0;
  uint32_t last_fast_tick = 0;
  uint32_t now_tick = 0;
  uint32_t start_tick = 0;
  std::string trace_path;
  std::string track_url;
  std::string callback_url;
  std::string last_json_response;
  std::map<std::string, std::list<std::string>> queued_posts;
  // The authorities every transfer trusts when the "CaFile" setting names extra ones: the
  // system's bundle followed by that file. Empty: libcurl's defaults.
  std::string ca_bundle;

 private:
  // The digest of a file with an MD5 follows its written prefix while its chunks arrive.
  struct FileDigest {
    uint64_t generation = 0;
    WrittenPrefix written;
    std::shared_ptr<DownloadDigest::Job> job;
  };

  DownloadDigest digest_;
  std::map<std::string, FileDigest> file_digests_;
  uint64_t digest_generation_ = 0;

  friend struct DownloadCallbacks;

  void PostToMainWindow(UINT message, WPARAM wparam, LPARAM lparam);
  void LoadCaBundle(const std::string& ca_file);
  void ApplyTransferSafety(CURL* easy, const std::string& url) const;
  // The list without what is not an http or https address; the refused ones are traced.
  std::vector<std::string> KeepAddresses(const std::vector<std::string>& list);

  DownloadTask* NewTask(int index,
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
                        int mirror);
  void QueueTask(DownloadTask* task);
  bool StartTask(DownloadTask* task, std::string& error);
  // Whether a task that ends takes its file's resume record with it: only a whole file does.
  enum class ResumeRecord { kKeep, kDelete };

  // Gives the task's file and transfer handle back; its resume record stays. Freeing is the
  // caller's, for this and FinishTask: it drops the task it took out of its list.
  void ReleaseTask(DownloadTask* task);
  // Releases the task, tells its owner the outcome when call_back, then deletes the record or not.
  void FinishTask(DownloadTask* task,
                  int code,
                  const std::string& message,
                  bool call_back,
                  ResumeRecord record);
  // What a finished transfer left of its file.
  enum class ChunkCheck {
    kFileComplete,   // the last chunk: the whole file has its MD5
    kOthersPending,  // this chunk is in; others of the file are not yet
    kIncomplete,     // the chunk stopped short of its end
    kMd5Mismatch,    // the whole file is there but its MD5 differs
  };

  void OnTransferDone(CURLMsg* message);
  ChunkCheck CheckChunk(DownloadTask* task);
  void RetryAfterMd5Mismatch(DownloadTask* task);
  // Counts a failed attempt; false when no mirror is left.
  bool CountAttempt(DownloadTask* task);
  int RemovePendingChunk(DownloadTask* task);
  bool IsActiveTask(DownloadTask* task);
  void StartWaitingTasks();
  bool PumpTransfers();
  void CollectFinished();
  size_t OnTaskData(const char* buffer, size_t size, size_t count, DownloadTask* task);
  bool LearnBodyPosition(DownloadTask* task);
  void SaveTaskProgress(DownloadTask* task);
  int OnTaskProgress(DownloadTask* task);
  // An owned task's pointer taken out of a list; null when absent.
  std::unique_ptr<DownloadTask> TakeTask(std::list<std::unique_ptr<DownloadTask>>& list,
                                         DownloadTask* task);

  // Starts following the writes of the file's tasks; the caller has dropped any older digest.
  void BeginFileDigest(const std::string& local_path,
                       int64_t size,
                       const std::vector<DownloadTask*>& tasks);
  void DropFileDigest(const std::string& local_path);
  void DropFileDigests();
  void AdvanceFileDigest(DownloadTask* task);
  // The digest of the whole file as it is on disk.
  std::string FinishFileDigest(const std::string& local_path);

  class ScopedRequest;
  CURL* NewRequestHandle();
  void ReleaseRequestHandle(CURL* easy);
  void SetRequestOptions(CURL* easy,
                         const std::string& url,
                         const std::string& body,
                         long connect_timeout,
                         long timeout);
};
