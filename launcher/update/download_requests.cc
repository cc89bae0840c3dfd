// The download manager's synchronous requests (probe, fetch into memory) and analytics posts.
// Each runs on an easy handle of its own and blocks the worker thread until it ends.

#include <curl/curl.h>

#include <stdexcept>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/files/json_util.h"
#include "launcher/update/download_manager.h"

namespace {

constexpr char kUserAgent[] = "libcurl-agent/1.0";

// Target of OnMemoryData. too_large tells the requester that the size cap ended the transfer,
// since libcurl itself reports only a general write error for that.
struct MemoryAnswer {
  std::string data;
  bool too_large = false;
};

std::string TooLargeText() {
  return "answer larger than " + std::to_string(kMaxMemoryAnswer) + " bytes";
}

// Write callback for answers kept in memory. Returning fewer bytes than were handed over makes
// libcurl end the transfer with CURLE_WRITE_ERROR, so the zero returns below are aborts.
size_t OnMemoryData(char* buffer, size_t size, size_t count, void* user) {
  auto* answer = static_cast<MemoryAnswer*>(user);
  size_t n = size * count;
  if (!DownloadManager::GetInstance().running)
    return 0;
  // Tested before the append, so data never grows past the cap of 16777216 bytes: with 16777000
  // held, a piece of 216 still fits and one of 217 ends the transfer.
  if (answer->data.size() + n > kMaxMemoryAnswer) {
    answer->too_large = true;
    return 0;
  }
  answer->data.append(buffer, n);
  return n;
}

// Has the same cap as OnMemoryData but leaves no flag, because SendJson does not look at the
// outcome. What arrived before an abort stays in the string.
size_t AppendToString(char* buffer, size_t size, size_t count, void* user) {
  auto* text = static_cast<std::string*>(user);
  size_t n = size * count;
  if (text->size() + n > kMaxMemoryAnswer)
    return 0;
  text->append(buffer, n);
  return n;
}

// The status line is all a probe needs; its body is never read.
size_t EndProbeBody(char*, size_t, size_t, void* user) {
  *static_cast<bool*>(user) = true;
  // Refusing the bytes ends the transfer at the first piece of body, so a server that ignores the
  // range and sends the whole file costs little. ProbeFile uses the flag to tell this from a real
  // write error.
  return 0;
}

// A request in flight ends as soon as the manager stops, so that shutdown never waits for a
// server that stalls.
int AbortWhenStopped(void* manager, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<DownloadManager*>(manager)->running ? 0 : 1;
}

void AbortOnStop(CURL* easy, DownloadManager* manager) {
  // libcurl calls the progress function only while NOPROGRESS is 0; without this line
  // AbortWhenStopped would never run.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, AbortWhenStopped);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, manager);
}

void SetKeepAlive(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPIDLE, 120L);
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPINTVL, 20L);
}

// The parsed value is dropped: callers get only the verdict and the text left in errors.
bool IsValidJson(const std::string& text, std::string& errors) {
  Json::Value value;
  return ParseJson(text, value, errors);
}

}  // namespace

// The easy handle of one synchronous request, listed in pending_requests while it lives so that
// Stop frees it, and released when the request's scope ends, however it ends.
class DownloadManager::ScopedRequest {
 public:
  // If NewRequestHandle throws, the object was never built and its destructor does not run, so
  // there is no handle to give back. The requests construct it inside their try blocks for this
  // reason.
  explicit ScopedRequest(DownloadManager& manager)
      : manager_(manager), easy_(manager.NewRequestHandle()) {}
  ~ScopedRequest() { manager_.ReleaseRequestHandle(easy_); }
  ScopedRequest(const ScopedRequest&) = delete;
  ScopedRequest& operator=(const ScopedRequest&) = delete;

  CURL* get() const { return easy_; }

 private:
  DownloadManager& manager_;
  CURL* easy_;
};

// Returns a handle already listed in pending_requests and throws instead of returning null, so
// callers need no check of their own. Pair it with ReleaseRequestHandle, as ScopedRequest does.
CURL* DownloadManager::NewRequestHandle() {
  CURL* easy = curl_easy_init();
  if (!easy)
    throw std::runtime_error("curl_easy_init failed");
  auto request = std::make_unique<PendingRequest>();
  request->easy = easy;
  pending_requests.push_back(std::move(request));
  return easy;
}

// Frees the handle only if it is still listed. One that has already been taken off the list is
// left alone, which keeps it from being cleaned up twice.
void DownloadManager::ReleaseRequestHandle(CURL* easy) {
  for (auto it = pending_requests.begin(); it != pending_requests.end(); ++it) {
    if ((*it)->easy != easy)
      continue;
    curl_easy_cleanup(easy);
    pending_requests.erase(it);
    return;
  }
}

// Options shared by the probe and the memory fetches; both timeouts are in seconds, and timeout
// covers the whole transfer, connecting included. An empty body leaves the request a GET, any
// other makes it a POST.
void DownloadManager::SetRequestOptions(CURL* easy,
                                        const std::string& url,
                                        const std::string& body,
                                        long connect_timeout,
                                        long timeout) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  ApplyTransferSafety(easy, url);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connect_timeout);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeout);
  SetKeepAlive(easy);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  AbortOnStop(easy, this);
  if (body.empty())
    return;
  // libcurl keeps this pointer without copying the bytes, so body must outlive curl_easy_perform.
  // The URL is different: libcurl copies it, which lets callers pass a temporary.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  // With the size given, libcurl does not look for a terminating zero, so a body that contains
  // zero bytes is sent whole.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
}

// Walks current_servers in order, with up to retries_per_mirror attempts each, until one gives a
// definite answer. The callback gets code 0 with exists set either way, or -2 with the last
// error's text when no server settled the question.
bool DownloadManager::ProbeFile(const std::string& path,
                                const std::string& body,
                                ProbeDoneCallback callback,
                                int user) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  if (current_servers.empty())
    return false;
  int code = -2;
  bool exists = false;
  std::string message;
  int retry = 0;
  size_t mirror = 0;
  while (mirror < current_servers.size() && running) {
    message.clear();
    try {
      // Lives for one attempt: a break, a retry or an exception releases the handle, so none is
      // left when the callback runs.
      ScopedRequest request(*this);
      CURL* easy = request.get();
      bool ended_by_us = false;
      SetRequestOptions(easy, JoinUrl(current_servers[mirror], path), body, 10, 60);
      // Asks for the first byte only. A server that honours the range answers 206, one that
      // ignores it 200, and both count as existing below.
      curl_easy_setopt(easy, CURLOPT_RANGE, "0-0");
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, EndProbeBody);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ended_by_us);
      CURLcode result = curl_easy_perform(easy);
      if (ended_by_us && result == CURLE_WRITE_ERROR)
        result = CURLE_OK;
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      // A missing file is an answer, not a failure: the walk ends here and the remaining mirrors
      // are not asked.
      if (result == CURLE_REMOTE_FILE_NOT_FOUND || (result == CURLE_OK && status == 404)) {
        code = 0;
        exists = false;
        break;
      }
      if (result == CURLE_OK && (status == 200 || status == 206)) {
        code = 0;
        exists = true;
        break;
      }
      message = result != CURLE_OK ? curl_easy_strerror(result) : std::to_string(status);
    } catch (const std::exception& exception) {
      message = exception.what();
      // An exception is not retried, on this mirror or the next; code stays -2 and the text goes
      // to the callback.
      break;
    }
    // With 3 retries and 2 mirrors, the third failure moves on to the second mirror with retry
    // back at 0, and the sixth ends the loop.
    if (++retry >= retries_per_mirror) {
      retry = 0;
      ++mirror;
    }
  }
  if (!running)
    return true;
  // The request is named to the callback by path and body, not by the mirror that answered.
  if (callback)
    callback(user, code, JoinUrl(path, body), exists, message);
  return true;
}

// Uses the same walk over mirrors as ProbeFile, but only status 200 succeeds; a 404 counts as a
// failed attempt and is retried.
bool DownloadManager::DownloadMemory(const std::string& path,
                                     const std::string& body,
                                     MemoryDoneCallback callback,
                                     int user) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  if (current_servers.empty()) {
    if (callback)
      callback(user, -1, JoinUrl(path, body), nullptr, 0, "DownloadMemory URL is empty");
    return false;
  }
  int code = -2;
  std::string message;
  MemoryAnswer answer;
  int retry = 0;
  size_t mirror = 0;
  while (mirror < current_servers.size() && running) {
    message.clear();
    // Without a fresh answer, the bytes of a failed attempt would precede those of the next, and a
    // set too_large would fail it as well.
    answer = MemoryAnswer();
    try {
      ScopedRequest request(*this);
      CURL* easy = request.get();
      SetRequestOptions(easy, JoinUrl(current_servers[mirror], path), body, 10, 60);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnMemoryData);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
      CURLcode result = curl_easy_perform(easy);
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      // Tested first because hitting the cap also makes result a write error, whose text would
      // hide the real cause.
      if (answer.too_large) {
        message = TooLargeText();
      } else if (result != CURLE_OK) {
        message = curl_easy_strerror(result);
      } else if (status != 200) {
        message = std::to_string(status);
      } else {
        code = 0;
        // The verdict is not used: an answer that is not JSON still counts as a success with code
        // 0, and message carries what the parser said.
        IsValidJson(answer.data, message);
        break;
      }
    } catch (const std::exception& exception) {
      message = exception.what();
      break;
    }
    if (++retry >= retries_per_mirror) {
      retry = 0;
      ++mirror;
    }
  }
  if (!running)
    return true;
  if (callback) {
    // The data belongs to the local answer, so the pointer is good only during the call. After a
    // failure it may hold an error page or part of an answer, so code must be checked first. The
    // cap keeps the size within an int.
    callback(user, code, JoinUrl(path, body), answer.data.c_str(),
             static_cast<int>(answer.data.size()), message);
  }
  return true;
}

// A single attempt at a full address, without mirrors, retries or a JSON check. It blocks the
// worker for at most about 8 seconds.
bool DownloadManager::DownloadMemoryFromUrl(const std::string& url,
                                            const std::string& body,
                                            MemoryDoneCallback callback,
                                            int user) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  int code = -2;
  std::string message;
  MemoryAnswer answer;
  try {
    ScopedRequest request(*this);
    CURL* easy = request.get();
    SetRequestOptions(easy, url, body, 5, 8);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnMemoryData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (answer.too_large)
      message = TooLargeText();
    else if (result != CURLE_OK)
      message = curl_easy_strerror(result);
    else if (status != 200)
      message = std::to_string(status);
    else
      code = 0;
  } catch (const std::exception& exception) {
    message = exception.what();
  }
  if (running && callback) {
    callback(user, code, JoinUrl(url, body), answer.data.c_str(),
             static_cast<int>(answer.data.size()), message);
  }
  return true;
}

void DownloadManager::SendJson(const std::string& body, const std::string& url) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type:application/json; charset=UTF-8");
  try {
    ScopedRequest request(*this);
    CURL* easy = request.get();
    bool as_query = url == callback_url;
    // For callback_url the body travels as the query of a GET, exactly as given: body "a=1" makes
    // the target url + "?a=1". Other addresses get it as a POST.
    std::string target = as_query ? url + "?" + body : url;
    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    ApplyTransferSafety(easy, target);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_HEADER, 0L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 6L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 6L);
    AbortOnStop(easy, this);
    if (!as_query) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    // Cleared before each send, so an earlier reply is never taken for this one.
    last_json_response.clear();
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &last_json_response);
    curl_easy_perform(easy);
  } catch (const std::exception&) {
    // The body is lost; the handle went with the request.
  }
  // libcurl does not copy the header list, so it is freed only here, after the request's handle is
  // gone, whether or not something was thrown.
  curl_slist_free_all(headers);
}

// An immediate post blocks until it ends and overtakes bodies already queued for the same address.
void DownloadManager::PostJson(const std::string& body, const std::string& url, bool immediate) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  if (immediate) {
    SendJson(body, url);
    return;
  }
  queued_posts[url].push_back(body);
}

// Drained lists stay in the map, so a map with entries does not mean that something is waiting.
bool DownloadManager::HasQueuedPost() const {
  for (const auto& [url, bodies] : queued_posts) {
    if (!bodies.empty())
      return true;
  }
  return false;
}

// Sends one body per call, which bounds the time the worker is blocked. Bodies of one address go
// in the order queued; addresses go in map order, so a later one waits until those before it are
// drained.
void DownloadManager::SendQueuedPost() {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  for (auto& [url, bodies] : queued_posts) {
    if (bodies.empty())
      continue;
    std::string body = std::move(bodies.front());
    // Removed before the send, so a body that fails is not tried again.
    bodies.pop_front();
    SendJson(body, url);
    return;
  }
}
