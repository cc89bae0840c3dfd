/*
 * Serves files from a root directory and a few built-in JSON and text answers over HTTP or HTTPS,
 * with faults that can be injected per path or for all requests. Each request is recorded, given
 * its fault, answered in full, narrowed by status fault and range, and then streamed in pieces,
 * where cuts, stalls, speed limits and altered bytes take effect. The library's worker threads and
 * the controlling thread share the settings, the request list and the stop and stall state under
 * mutex_. One condition variable, wake_, serves stalled bodies, throttled bodies and callers
 * waiting for stalls.
 */
#include "tools/content_server/content_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include <httplib.h>

#include "tools/content_server/byte_range.h"

namespace {

// A connection occupies a worker for as long as its body is stalled or throttled, so there must be
// plenty left for other requests.
constexpr size_t kWorkerThreads = 64;
constexpr size_t kPieceSize = 64 * 1024;
constexpr char kJsonType[] = "application/json";

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::string DecodeQueryPart(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
      continue;
    }
    // "%41" becomes "A". An escape that is cut short or has a wrong digit is kept as it stands,
    // percent sign included.
    if (c == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Splits before decoding, so an escaped "&" or "=" stays part of its value. "a=1&&b" gives a with
// "1" and b with an empty value, and only the first "=" of a pair separates.
std::vector<std::pair<std::string, std::string>> SplitQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> params;
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos)
      end = query.size();
    std::string pair = query.substr(start, end - start);
    if (!pair.empty()) {
      size_t equals = pair.find('=');
      if (equals == std::string::npos)
        params.emplace_back(DecodeQueryPart(pair), "");
      else
        params.emplace_back(DecodeQueryPart(pair.substr(0, equals)),
                            DecodeQueryPart(pair.substr(equals + 1)));
    }
    start = end + 1;
  }
  return params;
}

// A served path stays inside the root: no empty, "." or ".." segment, no backslash or control
// character.
bool IsSafeContentPath(const std::string& path) {
  if (path.size() < 2 || path[0] != '/')
    return false;
  size_t start = 1;
  // The bound includes path.size() so that a trailing slash yields one more, empty segment and the
  // path is refused: "/a/" fails while "/a" passes.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..")
      return false;
    for (char c : segment) {
      // Without the cast, bytes of UTF-8 names could be negative and pass for control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f)
        return false;
    }
    start = end + 1;
  }
  return true;
}

// Copies everything, so the record outlives the request. The query is kept both raw and split into
// decoded parameters.
RecordedRequest RecordOf(const httplib::Request& request) {
  RecordedRequest record;
  record.method = request.method;
  record.path = request.path;
  record.target = request.target;
  size_t question = request.target.find('?');
  if (question != std::string::npos)
    record.query = request.target.substr(question + 1);
  record.params = SplitQuery(record.query);
  for (const auto& [name, value] : request.headers)
    record.headers.emplace_back(name, value);
  record.body = request.body;
  return record;
}

}  // namespace

// What one request is answered with, before faults and ranges.
struct ContentServer::Answer {
  int status = 200;
  std::string content_type = "application/octet-stream";
  std::string bytes;  // the body, unless a file is served
  int fd = -1;        // a file served from the root; owned
  int64_t size = 0;   // of bytes or of the file
  bool ranges = false;
  int64_t offset = 0;  // first byte sent
  int64_t length = 0;  // bytes sent

  Answer() = default;
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  // The members have their defaults first, so the swap in the assignment leaves the source with -1
  // and the descriptor is closed only once.
  Answer(Answer&& other) noexcept { *this = std::move(other); }
  Answer& operator=(Answer&& other) noexcept {
    status = other.status;
    content_type = std::move(other.content_type);
    bytes = std::move(other.bytes);
    // A descriptor already held here goes to the source, whose destructor closes it.
    std::swap(fd, other.fd);
    size = other.size;
    ranges = other.ranges;
    offset = other.offset;
    length = other.length;
    return *this;
  }
  ~Answer() {
    if (fd >= 0)
      close(fd);
  }

  // Replaces whatever was prepared, closing an opened file and ruling out ranges. The offset and
  // length are left for ApplyFaultAndRange to set.
  void SetText(int new_status, std::string text, const char* type) {
    status = new_status;
    bytes = std::move(text);
    content_type = type;
    size = static_cast<int64_t>(bytes.size());
    if (fd >= 0)
      close(fd);
    fd = -1;
    ranges = false;
  }
};

// The state of one body while the library pulls it piece by piece.
struct ContentServer::BodyStream {
  ServerFault fault;
  std::string bytes;
  int fd = -1;
  // Where the sent part begins in the whole body. The library counts from 0 within that part, so
  // the two are added when reading.
  int64_t offset = 0;
  // Set at the first stall so that a released body doesn't stop again.
  bool stalled = false;
  std::chrono::steady_clock::time_point start;
  std::string buffer;

  ~BodyStream() {
    if (fd >= 0)
      close(fd);
  }
};

ContentServer::ContentServer(ContentServerOptions options) : options_(std::move(options)) {}

ContentServer::~ContentServer() {
  Stop();
}

bool ContentServer::Start(std::string& error) {
  if (server_) {
    error = "already started";
    return false;
  }
  bool https = !options_.cert_file.empty() && !options_.key_file.empty();
  if (https) {
    auto server =
        std::make_unique<httplib::SSLServer>(options_.cert_file.c_str(), options_.key_file.c_str());
    if (!server->is_valid()) {
      error = "the certificate or key cannot be used: " + options_.cert_file;
      // server_ is still empty here, so Start can be tried again.
      return false;
    }
    server_ = std::move(server);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server_->set_keep_alive_max_count(1000);
  // Without it the second request on a kept-alive connection waits for the delayed ACK.
  server_->set_tcp_nodelay(true);
  // Address reuse only: the library's default also shares the port, which would let a second
  // server on a busy port steal half of the first one's connections.
  server_->set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Handle(request, response);
  };
  server_->Get(R"(/.*)", handler);
  server_->Post(R"(/.*)", handler);

  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(options_.host);
  } else if (server_->bind_to_port(options_.host, options_.port)) {
    port_ = options_.port;
  } else {
    port_ = -1;
  }
  // Covers both ways of binding; the server is dropped so that a later Start isn't taken for a
  // second one.
  if (port_ <= 0) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    server_.reset();
    port_ = 0;
    return false;
  }
  {
    // A previous Stop leaves the flag set, and with it every stalled or throttled body would end
    // at once.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  // Must be cleared before the thread starts, or a value left from an earlier run would end the
  // wait below too early. The flag also ends that wait when listening fails straight away.
  listening_done_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listening_done_ = true;
  });
  // A stop before the accept loop runs would be lost, so wait for it.
  while (!server_->is_running() && !listening_done_)
    std::this_thread::yield();
  return true;
}

void ContentServer::Stop() {
  if (!server_)
    return;
  {
    // The flag is set and the waiters are woken before the server stops, because a worker held in
    // a stall would otherwise never finish. The thread is joined before server_ is reset, as it is
    // still using that object.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  server_->stop();
  if (thread_.joinable())
    thread_.join();
  server_.reset();
}

// Uses the port actually bound, which differs from the option when that is 0. The result ends in a
// slash, so paths are appended without one.
std::string ContentServer::BaseUrl() const {
  bool https = !options_.cert_file.empty() && !options_.key_file.empty();
  return std::string(https ? "https://" : "http://") + options_.host + ":" + std::to_string(port_) +
         "/";
}

std::string ContentServer::TrackUrl() const {
  return BaseUrl() + "track/json_track?token=" + kTrackToken;
}

std::string ContentServer::CallbackUrl() const {
  return BaseUrl() + "v1/adjust";
}

std::string ContentServer::PublicIpUrl() const {
  return BaseUrl() + "public_ip";
}

void ContentServer::SetMirrors(std::vector<std::string> base_urls) {
  std::lock_guard<std::mutex> lock(mutex_);
  mirrors_ = std::move(base_urls);
}

void ContentServer::SetDirectoryAnswer(DirectoryAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  directory_answer_ = std::move(answer);
}

void ContentServer::SetPreDownloadAnswer(PreDownloadAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  predownload_answer_ = std::move(answer);
}

// Without a value, the address query is answered with the caller's own remote address.
void ContentServer::SetPublicAddress(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(mutex_);
  public_address_ = std::move(text);
}

void ContentServer::SetFault(const std::string& path, const ServerFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  path_faults_[path] = fault;
}

void ContentServer::SetGlobalFault(const ServerFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  global_fault_ = fault;
}

void ContentServer::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  path_faults_.clear();
  global_fault_.reset();
}

void ContentServer::ReleaseStalls() {
  {
    // Raising the number frees the bodies stalled at this moment. A body that stalls later
    // remembers the new number and waits for the next release.
    std::lock_guard<std::mutex> lock(mutex_);
    ++release_generation_;
  }
  wake_.notify_all();
}

// Counts the stalls begun so far, released ones included, so the count to wait for is a running
// total. Returns false on timeout.
bool ContentServer::WaitForStalls(int count, int timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return wake_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                        [&] { return stalls_ >= count; });
}

std::vector<RecordedRequest> ContentServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Compares the path without its query, so requests that differ only in parameters all match.
std::vector<RecordedRequest> ContentServer::RequestsFor(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RecordedRequest> matching;
  for (const RecordedRequest& record : requests_) {
    if (record.path == path)
      matching.push_back(record);
  }
  return matching;
}

void ContentServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void ContentServer::Handle(const httplib::Request& request, httplib::Response& response) {
  // The server answers ranges itself (faults need the raw body), so the library must not
  // slice the answer a second time.
  const_cast<httplib::Request&>(request).ranges.clear();
  RecordedRequest record = RecordOf(request);
  // Taken once per request, so a limited fault is used up even if it has no effect on this answer.
  ServerFault fault = TakeFault(record.path);
  Answer answer = BuildAnswer(record, request);
  ApplyFaultAndRange(fault, request, answer, response);
  record.status = answer.status;
  {
    // Recorded with the final status but before the body is sent, so a stalled or cut download can
    // already be found in the list.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(record);
  }
  SendBody(fault, answer, response);
}

ContentServer::Answer ContentServer::BuildAnswer(const RecordedRequest& record,
                                                 const httplib::Request& request) {
  Answer answer;
  // Held until the answer is complete, including the opening of a file. The mutex isn't recursive,
  // so BaseUrl and FileAnswer must not lock it.
  std::lock_guard<std::mutex> lock(mutex_);
  if (record.path == "/get/urls") {
    std::vector<std::string> mirrors = mirrors_;
    // With no mirrors set, the directory names this server itself.
    if (mirrors.empty())
      mirrors.push_back(BaseUrl());
    answer.SetText(200, directory_answer_.Build(mirrors), kJsonType);
    return answer;
  }
  if (record.path == "/pre_download") {
    answer.SetText(200, predownload_answer_.Build(), kJsonType);
    return answer;
  }
  if (record.path == "/track/json_track" || record.path == "/v1/adjust") {
    answer.SetText(200, "{}", kJsonType);
    return answer;
  }
  if (record.path == "/public_ip") {
    answer.SetText(200, public_address_ ? *public_address_ : request.remote_addr, "text/plain");
    return answer;
  }
  return FileAnswer(record.path);
}

ContentServer::Answer ContentServer::FileAnswer(const std::string& path) const {
  Answer answer;
  if (options_.root.empty() || !IsSafeContentPath(path)) {
    answer.SetText(404, "not found", "text/plain");
    return answer;
  }
  int fd = open((options_.root + path).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status;
  // The check is made on the open descriptor, so it concerns the very file that will be sent. A
  // directory can be opened for reading too, hence the test for a regular file.
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (fd >= 0)
      close(fd);
    answer.SetText(404, "not found", "text/plain");
    return answer;
  }
  // From here the answer owns the descriptor.
  answer.fd = fd;
  answer.size = status.st_size;
  answer.ranges = true;
  // Pages (the announcement page) open in a web view; everything else is downloaded.
  if (path.ends_with(".html"))
    answer.content_type = "text/html; charset=utf-8";
  return answer;
}

// A fault for the path wins and leaves the global one untouched. A positive count falls with each
// use: 2 serves two requests and is then removed. A negative count never falls, so that fault
// lasts until it is replaced or cleared.
ServerFault ContentServer::TakeFault(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto take = [](ServerFault& fault) {
    ServerFault taken = fault;
    if (fault.times > 0)
      --fault.times;
    return taken;
  };
  auto found = path_faults_.find(path);
  if (found != path_faults_.end()) {
    ServerFault taken = take(found->second);
    if (found->second.times == 0)
      path_faults_.erase(found);
    return taken;
  }
  if (!global_fault_)
    return {};
  ServerFault taken = take(*global_fault_);
  if (global_fault_->times == 0)
    global_fault_.reset();
  return taken;
}

void ContentServer::ApplyFaultAndRange(const ServerFault& fault,
                                       const httplib::Request& request,
                                       Answer& answer,
                                       httplib::Response& response) const {
  // Comes before the range handling: the replaced text has ranges off, so an injected status is
  // never turned into a 206 or 416.
  if (fault.status != 0)
    answer.SetText(fault.status, "injected status " + std::to_string(fault.status), "text/plain");
  answer.offset = 0;
  answer.length = answer.size;
  if (!answer.ranges)
    return;
  response.set_header("Accept-Ranges", "bytes");
  if (fault.ignore_range || !request.has_header("Range"))
    return;
  ByteRange range = ResolveByteRange(request.get_header_value("Range"), answer.size);
  if (range.kind == ByteRange::Kind::kUnsatisfiable) {
    // Built before SetText, which overwrites the size that the header must report.
    response.set_header("Content-Range", "bytes */" + std::to_string(answer.size));
    answer.SetText(416, "", "text/plain");
    answer.length = 0;
    return;
  }
  if (range.kind != ByteRange::Kind::kPartial)
    return;
  answer.status = 206;
  answer.offset = range.first;
  // Both ends are inclusive, so 0 to 99 is 100 bytes.
  answer.length = range.last - range.first + 1;
  response.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                           std::to_string(range.last) + "/" +
                                           std::to_string(answer.size));
}

void ContentServer::SendBody(const ServerFault& fault,
                             Answer& answer,
                             httplib::Response& response) {
  response.status = answer.status;
  // Shared because the library keeps the callbacks after this method returns. The file is closed
  // when the last of them is destroyed.
  auto stream = std::make_shared<BodyStream>();
  stream->fault = fault;
  stream->offset = answer.offset;
  stream->fd = answer.fd;
  // The stream owns the descriptor now; without this the answer's destructor would close it before
  // the body is read.
  answer.fd = -1;
  if (stream->fd < 0)
    stream->bytes = answer.bytes;
  // An empty body needs no provider, so cuts, stalls and speed limits don't apply to it.
  if (answer.length == 0) {
    response.set_content("", answer.content_type);
    return;
  }
  response.set_content_provider(
      static_cast<size_t>(answer.length), answer.content_type,
      [this, stream](size_t offset, size_t remaining, httplib::DataSink& sink) {
        return ProvidePiece(*stream, offset, remaining, &sink);
      },
      [stream](bool) {});
}

// Sends one piece and is called again with a higher offset until the length is reached. Returning
// false makes the library abandon the response, which is how a cut, a stop or a failed read ends
// the body early.
bool ContentServer::ProvidePiece(BodyStream& stream,
                                 size_t offset,
                                 size_t remaining,
                                 void* sink_pointer) {
  auto& sink = *static_cast<httplib::DataSink*>(sink_pointer);
  const ServerFault& fault = stream.fault;
  int64_t sent = static_cast<int64_t>(offset);
  if (offset == 0)
    stream.start = std::chrono::steady_clock::now();
  if (fault.cut_after >= 0 && sent >= fault.cut_after)
    return false;
  if (fault.stall_after >= 0 && sent >= fault.stall_after && !stream.stalled) {
    stream.stalled = true;
    if (!WaitForRelease())
      return false;
  }
  // Pieces are shortened to end exactly at the cut or stall point. With cut_after at 100000 the
  // pieces are 65536 and 34464 bytes, and the next call returns false.
  int64_t piece = std::min<int64_t>(static_cast<int64_t>(remaining), kPieceSize);
  if (fault.cut_after >= 0)
    piece = std::min(piece, fault.cut_after - sent);
  if (fault.stall_after >= 0 && !stream.stalled)
    piece = std::min(piece, fault.stall_after - sent);
  if (fault.bytes_per_second > 0) {
    // A piece is about a twentieth of a second's worth, 50000 bytes at 1000000 per second, and at
    // least 1 so that very low rates still advance.
    piece = std::min(piece, std::max<int64_t>(1, fault.bytes_per_second / 20));
    // The due time is reckoned from the start of the body, so small delays don't add up: at
    // 1000000 per second, byte 50000 is due after 50 ms. Time spent in a stall counts as well, so
    // the body catches up afterwards.
    auto due = stream.start + std::chrono::microseconds(sent * 1000000 / fault.bytes_per_second);
    if (!WaitUntil(due))
      return false;
  }
  stream.buffer.resize(static_cast<size_t>(piece));
  if (stream.fd >= 0) {
    // Reads at an explicit position, so no file position has to be kept. A short read, as when the
    // file has shrunk, ends the body.
    ssize_t got = pread(stream.fd, stream.buffer.data(), stream.buffer.size(),
                        static_cast<off_t>(stream.offset + sent));
    if (got != static_cast<ssize_t>(piece))
      return false;
  } else {
    stream.buffer.assign(stream.bytes, static_cast<size_t>(stream.offset + sent),
                         static_cast<size_t>(piece));
  }
  // Inverting every bit keeps the length and headers right while each byte is wrong.
  if (fault.wrong_body) {
    for (char& c : stream.buffer)
      c = static_cast<char>(~c);
  }
  return sink.write(stream.buffer.data(), stream.buffer.size());
}

// Returns true once the deadline has passed, at once if it already has, and false when the server
// is stopping. Other uses of wake_ don't end the wait.
bool ContentServer::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_until(lock, deadline, [&] { return stopping_; });
  return !stopping_;
}

bool ContentServer::WaitForRelease() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Read under the same lock that the wait gives up, so a release can't slip in between unnoticed.
  uint64_t generation = release_generation_;
  ++stalls_;
  // Tells WaitForStalls about the new stall. All waiters are woken because different conditions
  // share wake_, and a single wake could reach the wrong one.
  wake_.notify_all();
  wake_.wait(lock, [&] { return stopping_ || release_generation_ != generation; });
  return !stopping_;
}
