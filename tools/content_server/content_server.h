#pragma once

// A real HTTP or HTTPS server on loopback that stands in for the launcher's servers in tests and
// in the demo: it serves a content root (version maps, files, patch lists, patches; with Range
// and HEAD), the directory service "get/urls", the pre-download query "pre_download", the
// analytics endpoint "track/json_track", the attribution callback "v1/adjust" and a public-address
// service "public_ip". It records every request and injects faults on demand. Several instances
// over one root act as mirrors.
//
// Answers run on the server's own worker threads; every public method may be called from any
// thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/content_server/directory_answer.h"
#include "tools/content_server/recorded_request.h"
#include "tools/content_server/server_fault.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

struct ContentServerOptions {
  std::string root;  // folder served at "/"; empty serves no files
  std::string host = "127.0.0.1";
  int port = 0;  // 0: an ephemeral port
  // Both set: HTTPS with this PEM certificate (chain) and private key.
  std::string cert_file;
  std::string key_file;
};

class ContentServer {
 public:
  // The analytics token the track URL carries: 24 lowercase hexadecimal digits.
  static constexpr char kTrackToken[] = "0123456789abcdef01234567";

  explicit ContentServer(ContentServerOptions options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds and starts serving; false with a reason when the port or the certificate is unusable.
  bool Start(std::string& error);
  // Ends stalled and throttled answers, closes every connection and waits for the workers.
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT/" or "https://..."; directory and content base URLs end in "/".
  std::string BaseUrl() const;
  std::string TrackUrl() const;
  std::string CallbackUrl() const;
  std::string PublicIpUrl() const;

  // The content servers the gate answer names unless it names its own; an empty list means
  // this server alone.
  void SetMirrors(std::vector<std::string> base_urls);
  void SetDirectoryAnswer(DirectoryAnswer answer);
  void SetPreDownloadAnswer(PreDownloadAnswer answer);
  // The public-address answer; unset, the caller's own address.
  void SetPublicAddress(std::optional<std::string> text);

  // A path's own fault wins over the global one. Paths are decoded and begin with "/".
  void SetFault(const std::string& path, const ServerFault& fault);
  void SetGlobalFault(const ServerFault& fault);
  void ClearFaults();
  // Lets every stalled answer go on.
  void ReleaseStalls();
  // Waits, at most timeout_ms, until count answers have stalled since the start.
  bool WaitForStalls(int count, int timeout_ms);

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsFor(const std::string& path) const;
  void ClearRequests();

 private:
  struct Answer;
  struct BodyStream;

  void Handle(const httplib::Request& request, httplib::Response& response);
  Answer BuildAnswer(const RecordedRequest& record, const httplib::Request& request);
  Answer FileAnswer(const std::string& path) const;
  ServerFault TakeFault(const std::string& path);
  void ApplyFaultAndRange(const ServerFault& fault,
                          const httplib::Request& request,
                          Answer& answer,
                          httplib::Response& response) const;
  void SendBody(const ServerFault& fault, Answer& answer, httplib::Response& response);
  bool ProvidePiece(BodyStream& stream, size_t offset, size_t remaining, void* sink);
  // Waits until the deadline; false when the server stops first.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  bool WaitForRelease();

  const ContentServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> listening_done_{false};
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  uint64_t release_generation_ = 0;
  int stalls_ = 0;
  std::vector<std::string> mirrors_;
  DirectoryAnswer directory_answer_;
  PreDownloadAnswer predownload_answer_;
  std::optional<std::string> public_address_;
  std::map<std::string, ServerFault> path_faults_;
  std::optional<ServerFault> global_fault_;
  std::vector<RecordedRequest> requests_;
};
