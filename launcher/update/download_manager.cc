/*
 * Brings the download manager up and down and gives its libcurl handles their settings. Init, on
 * the kThreadMisc thread, prepares servers, multi handle, certificates and a pool of easy handles,
 * in an order where later steps use earlier ones. From then on libcurl calls plain functions that
 * lead back to the one instance, with the task as their argument. Stop cancels first, then frees
 * the easy handles and closes the multi handle last; Init can build a new one afterwards.
 */
#include "launcher/update/download_manager.h"

#include <cstdlib>

#include <curl/curl.h>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/update/server_url.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

// libcurl's global state exists before anything can use the manager and goes after it.
struct CurlGlobal {
  CurlGlobal() {
    curl_global_init(CURL_GLOBAL_ALL);
    // The manager is a local static built on first use, after this handler is registered. Exit
    // runs the two in reverse order, so the destructor frees its handles before libcurl shuts
    // down.
    std::atexit([] { curl_global_cleanup(); });
  }
};
const CurlGlobal curl_global;

constexpr char kDefaultCallbackUrl[] = "https://attribution.kestrelmoor.net/v1/adjust";
constexpr char kDefaultTrackUrl[] =
    "https://analytics.kestrelmoor.net/track/json_track?token=5f3a9c1e7b2d4086a1c3e5f7";
// The primary server twice: with three attempts per mirror it is tried six times first.
const char* const kDefaultDirectoryServers[] = {
    "https://gate.kestrelmoor.net/",
    "https://gate.kestrelmoor.net/",
    "https://gate-backup.kestrelmoor.net/",
};

size_t WriteTaskData(char* buffer, size_t size, size_t count, void* task);
int TaskProgress(void* task, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

}  // namespace

// The C entry points libcurl calls, with access to the manager's internals.
struct DownloadCallbacks {
  // The pointer is the one StartTask set as CURLOPT_WRITEDATA, hence the cast; it is null while a
  // reused handle is being unpaused.
  static size_t Data(char* buffer, size_t size, size_t count, void* task) {
    return DownloadManager::GetInstance().OnTaskData(buffer, size, count,
                                                     static_cast<DownloadTask*>(task));
  }
  static int Progress(void* task) {
    return DownloadManager::GetInstance().OnTaskProgress(static_cast<DownloadTask*>(task));
  }
};

namespace {

size_t WriteTaskData(char* buffer, size_t size, size_t count, void* task) {
  return DownloadCallbacks::Data(buffer, size, count, task);
}

int TaskProgress(void* task, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return DownloadCallbacks::Progress(task);
}

}  // namespace

// Adds a slash only when base does not end with one: "b" and "b/" with path "a" both give "b/a".
std::string JoinUrl(const std::string& base, const std::string& path) {
  if (base.empty())
    return path;
  if (base.back() == '/')
    return base + path;
  return base + "/" + path;
}

void DownloadManager::MultiDeleter::operator()(CURLM* multi) const {
  curl_multi_cleanup(multi);
}

DownloadManager& DownloadManager::GetInstance() {
  static DownloadManager instance;
  return instance;
}

DownloadManager::DownloadManager() = default;

// Process exit: only what is still held is freed; nothing is reported or recorded.
DownloadManager::~DownloadManager() {
  // Callbacks that libcurl makes while the handles close find running false and take no data.
  running = false;
  for (auto* list : {&active_tasks, &waiting_tasks}) {
    for (auto& task : *list) {
      if (task->file)
        CloseHandle(task->file);
      if (task->easy) {
        curl_multi_remove_handle(multi_handle.get(), task->easy);
        curl_easy_cleanup(task->easy);
      }
    }
    list->clear();
  }
  for (auto& request : pending_requests)
    curl_easy_cleanup(request->easy);
  pending_requests.clear();
  for (CURL* easy : handle_pool)
    curl_easy_cleanup(easy);
  handle_pool.clear();
}

void DownloadManager::Init() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  LauncherData& data = LauncherData::GetInstance();
  callback_url = data.callback_url.empty() ? kDefaultCallbackUrl : data.callback_url;
  std::vector<std::string> directory = data.gate_urls;
  if (directory.empty())
    directory.assign(std::begin(kDefaultDirectoryServers), std::end(kDefaultDirectoryServers));
  track_url = kDefaultTrackUrl;
  multi_handle.reset(curl_multi_init());
  curl_multi_setopt(multi_handle.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  total_bytes = 0;
  downloaded_bytes = 0;
  running = true;
  paused = false;
  retries_per_mirror = kRetriesPerMirror;
  speed_limit_mode = 0;
  now_tick = 0;
  last_json_response.clear();
  if (!data.track_url.empty())
    track_url = data.track_url;
  // Comes before FillHandlePool, which gives ca_bundle to each new handle.
  LoadCaBundle(data.ca_file);
  FillHandlePool();
  // Must be set before KeepAddresses, which traces refused servers. CREATE_ALWAYS then empties the
  // trace of the last run.
  trace_path = NormalizeDirPathA(GetSaveDirA(), true) + "dltrace.log";
  HANDLE trace = CreateFileA(trace_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (trace != INVALID_HANDLE_VALUE)
    CloseHandle(trace);
  directory_servers = KeepAddresses(directory);
}

void DownloadManager::Stop() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  running = false;
  paused = true;
  CancelAll(0);
  // Cancelling clears the pause; a stopped manager stays paused.
  paused = true;
  queued_posts.clear();
  for (auto& request : pending_requests)
    curl_easy_cleanup(request->easy);
  pending_requests.clear();
  for (CURL* easy : handle_pool)
    curl_easy_cleanup(easy);
  handle_pool.clear();
  // The multi handle holds the open connections; they close with it.
  multi_handle.reset();
}

void DownloadManager::SetCdnList(const std::vector<std::string>& list) {
  // Addresses in dlc_urls replace the given list as a whole. Tasks under way read current_servers,
  // so the new list counts once a batch copies it.
  const std::vector<std::string>& local = LauncherData::GetInstance().dlc_urls;
  cdn_servers = KeepAddresses(local.empty() ? list : local);
}

std::vector<std::string> DownloadManager::KeepAddresses(const std::vector<std::string>& list) {
  std::vector<std::string> refused;
  std::vector<std::string> kept = KeepServerAddresses(list, refused);
  for (const std::string& address : refused)
    Trace("refused server address:(" + address + ")\n");
  return kept;
}

// Adds five handles, or fewer when libcurl cannot make one. StartTask calls it again when the pool
// runs dry, and checks afterwards whether it is still empty.
void DownloadManager::FillHandlePool() {
  for (int i = 0; i < 5; ++i) {
    CURL* easy = curl_easy_init();
    if (!easy)
      return;
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2_0);
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteTaskData);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
    // A speed limit or a pause slows a healthy transfer down, so a stall is caught by its speed
    // and never by a total time.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // When a transfer stays under 1 byte a second for this long, libcurl ends it with an error and
    // OnTransferDone counts an attempt.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall_seconds);
    // Without this libcurl does not call the progress function.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, TaskProgress);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 500000L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    ApplyTransferSafety(easy, "https:");
    handle_pool.push_back(easy);
  }
}

// Opens and closes the file for each line, so earlier lines are there even if the process dies.
// When the file cannot be opened, the line is lost.
void DownloadManager::Trace(const std::string& line) {
  HANDLE file = CreateFileA(trace_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  LARGE_INTEGER zero{};
  DWORD written = 0;
  if (SetFilePointerEx(file, zero, nullptr, FILE_END))
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

void DownloadManager::LoadCaBundle(const std::string& ca_file) {
  ca_bundle.clear();
  if (ca_file.empty())
    return;
  std::string extra;
  if (!ReadWholeFileA(ca_file, extra))
    return;
  // CURLOPT_CAINFO_BLOB takes the place of libcurl's own certificate file, so that file is read
  // too and put in front of the extra one. With the extra alone, servers with ordinary public
  // certificates would no longer verify.
  std::string system;
  CURL* easy = curl_easy_init();
  char* system_path = nullptr;
  if (easy && curl_easy_getinfo(easy, CURLINFO_CAINFO, &system_path) == CURLE_OK && system_path)
    ReadWholeFileA(system_path, system);
  curl_easy_cleanup(easy);
  // The line breaks keep the last line of one file from running into the first line of the next.
  ca_bundle = system + "\n" + extra + "\n";
}

// Only http and https, never from https down to http, always verified.
void DownloadManager::ApplyTransferSafety(CURL* easy, const std::string& url) const {
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsUrl(url) ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (ca_bundle.empty())
    return;
  // CURL_BLOB_COPY makes libcurl keep its own copy, so the handle does not depend on ca_bundle
  // afterwards. The const_cast is there because curl_blob holds a non-const pointer.
  curl_blob blob{const_cast<char*>(ca_bundle.data()), ca_bundle.size(), CURL_BLOB_COPY};
  curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
}

// When post_to_main_window is set, it takes the message instead of the window.
void DownloadManager::PostToMainWindow(UINT message, WPARAM wparam, LPARAM lparam) {
  if (post_to_main_window) {
    post_to_main_window(message, wparam, lparam);
    return;
  }
  LauncherData::GetInstance().PostToMainWindow(message, wparam, lparam);
}
