/*
 * Plays the engine's end of a DevTools pipe: a reader thread takes NUL-ended JSON requests from
 * one socket pair, and answers and events leave on a second one. ReadLoop records each parsed
 * request, wakes the waiters and then lets Answer reply, while the test thread may wait, reply or
 * send events at the same time. lock_ guards the recorded requests and the scripted answers, and
 * write_lock_ keeps outgoing messages whole. A result or a hold has to be set before the launcher
 * sends the request it is meant for.
 */
#include "tests/platform/cef/fake_devtools_peer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "platform/cef/devtools_json.h"
#include "platform/cef/nul_splitter.h"

namespace {

constexpr std::chrono::seconds kPatience(20);

}  // namespace

FakeDevToolsPeer::FakeDevToolsPeer() {
  int commands[2];
  int answers[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0 ||
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, answers) != 0)
    throw std::runtime_error("socketpair");
  launcher_writes_ = commands[0];
  peer_reads_ = commands[1];
  peer_writes_ = answers[0];
  launcher_reads_ = answers[1];
  // Started last, because ReadLoop uses peer_reads_ at once. In the constructor body lock_ and the
  // other members declared after reader_ exist already.
  reader_ = std::thread([this] { ReadLoop(); });
}

FakeDevToolsPeer::~FakeDevToolsPeer() {
  ::shutdown(peer_reads_, SHUT_RDWR);
  // The shutdown before this ends a blocked read, so the join can finish. The descriptors are
  // closed after it, when the thread no longer uses them.
  reader_.join();
  ::close(peer_reads_);
  ::close(peer_writes_);
}

void FakeDevToolsPeer::SetResult(const std::string& method, const Json::Value& result) {
  std::lock_guard<std::mutex> guard(lock_);
  results_[method] = result;
}

// A held request is still recorded and found by WaitFor, but gets no answer until the test calls
// Reply or ReplyError with its id. A held Target.createTarget attaches no page either.
void FakeDevToolsPeer::Hold(const std::string& method) {
  std::lock_guard<std::mutex> guard(lock_);
  held_.insert(method);
}

void FakeDevToolsPeer::Write(const Json::Value& message) {
  // The ending NUL is built by length, since appending the literal "\0" would add nothing.
  SendRaw(cef_engine::WriteDevToolsJson(message) + std::string(1, '\0'));
}

void FakeDevToolsPeer::SendRaw(const std::string& bytes) {
  // The reader thread and the test both send, and a message may need several sends, so the lock
  // spans the whole loop.
  std::lock_guard<std::mutex> guard(write_lock_);
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed other end into an error return instead of a SIGPIPE that would
    // kill the test process.
    ssize_t written = ::send(peer_writes_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (written <= 0)
      return;
    done += static_cast<size_t>(written);
  }
}

// Requests are still read and recorded afterwards, as they use the other socket pair. The
// descriptor stays open until the destructor, so a late answer just fails to send.
void FakeDevToolsPeer::Disconnect() {
  ::shutdown(peer_writes_, SHUT_RDWR);
}

void FakeDevToolsPeer::Reply(int id, const Json::Value& result) {
  Json::Value message(Json::objectValue);
  message["id"] = id;
  message["result"] = result;
  Write(message);
}

void FakeDevToolsPeer::ReplyError(int id, const std::string& text) {
  Json::Value message(Json::objectValue);
  message["id"] = id;
  message["error"]["code"] = -32000;
  message["error"]["message"] = text;
  Write(message);
}

void FakeDevToolsPeer::SendEvent(const std::string& method,
                                 const Json::Value& params,
                                 const std::string& session_id) {
  Json::Value message(Json::objectValue);
  message["method"] = method;
  message["params"] = params;
  // Events of the browser itself carry no sessionId member at all, rather than an empty one.
  if (!session_id.empty())
    message["sessionId"] = session_id;
  Write(message);
}

void FakeDevToolsPeer::AttachForeignPage(const std::string& target_id,
                                         const std::string& session_id,
                                         const std::string& opener_id) {
  Json::Value params(Json::objectValue);
  params["sessionId"] = session_id;
  params["waitingForDebugger"] = true;
  params["targetInfo"]["targetId"] = target_id;
  params["targetInfo"]["type"] = "page";
  params["targetInfo"]["url"] = "";
  if (!opener_id.empty())
    params["targetInfo"]["openerId"] = opener_id;
  SendEvent("Target.attachedToTarget", params);
}

void FakeDevToolsPeer::AttachDevToolsPage(const std::string& target_id,
                                          const std::string& session_id) {
  Json::Value params(Json::objectValue);
  params["sessionId"] = session_id;
  params["waitingForDebugger"] = true;
  params["targetInfo"]["targetId"] = target_id;
  params["targetInfo"]["type"] = "other";
  params["targetInfo"]["url"] = "devtools://devtools/bundled/devtools_app.html";
  SendEvent("Target.attachedToTarget", params);
}

void FakeDevToolsPeer::Answer(const PeerRequest& request) {
  Json::Value result(Json::objectValue);
  {
    // Held just for the lookup and released before anything is sent, so a blocked send does not
    // stop Requests or WaitFor.
    std::lock_guard<std::mutex> guard(lock_);
    if (held_.count(request.method))
      return;
    auto found = results_.find(request.method);
    if (found != results_.end())
      result = found->second;
  }
  if (request.method == "Target.createTarget") {
    int n;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Pages and developer tools share this counter: a page created first is T1 and S1, and tools
      // opened next are T2 and S2.
      n = ++pages_;
    }
    AttachForeignPage(TargetOf(n), SessionOf(n), "");
    result["targetId"] = TargetOf(n);
  }
  if (request.method == "Target.openDevTools") {
    int n;
    {
      std::lock_guard<std::mutex> guard(lock_);
      n = ++pages_;
    }
    AttachDevToolsPage(TargetOf(n), SessionOf(n));
    result["targetId"] = TargetOf(n);
  }
  Reply(request.id, result);
}

void FakeDevToolsPeer::ReadLoop() {
  cef_engine::NulSplitter splitter(
      cef_engine::kMaxMessageBytes,
      [this](std::string_view text) {
        Json::Value message;
        if (!cef_engine::ParseDevToolsJson(text, message))
          return;
        // A missing member reads as null, which becomes 0 or an empty string, so a request without
        // a session has an empty session_id.
        PeerRequest request{message["id"].asInt(), message["method"].asString(), message["params"],
                            message["sessionId"].asString()};
        {
          // Recorded before it is answered, so a launcher that has its answer can rely on the
          // request being in Requests().
          std::lock_guard<std::mutex> guard(lock_);
          requests_.push_back(request);
        }
        arrived_.notify_all();
        Answer(request);
      },
      [] {});
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(peer_reads_, buffer, sizeof buffer);
    if (count <= 0)
      return;
    splitter.Feed(buffer, static_cast<size_t>(count));
  }
}

// The search starts at the oldest request, so one that came before the call is found at once.
// Repeated calls for a method return its first request, then its second. An empty session_id
// matches any session.
PeerRequest FakeDevToolsPeer::WaitFor(const std::string& method, const std::string& session_id) {
  std::unique_lock<std::mutex> guard(lock_);
  PeerRequest found;
  bool seen = arrived_.wait_for(guard, kPatience, [&] {
    for (size_t i = 0; i < requests_.size(); ++i) {
      const PeerRequest& request = requests_[i];
      if (taken_.count(i) || request.method != method)
        continue;
      if (!session_id.empty() && request.session_id != session_id)
        continue;
      // Indexes stay valid as marks because requests_ only grows.
      taken_.insert(i);
      found = request;
      return true;
    }
    return false;
  });
  if (!seen)
    throw std::runtime_error("the launcher never sent " + method);
  return found;
}

std::vector<PeerRequest> FakeDevToolsPeer::Requests() {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

// This takes the request it waits for, so a later WaitFor for the same method needs another one.
std::vector<PeerRequest> FakeDevToolsPeer::RequestsUntil(const std::string& method) {
  WaitFor(method);
  return Requests();
}

// The session must match exactly: an empty one selects the requests sent without a session, unlike
// in WaitFor.
std::vector<std::string> FakeDevToolsPeer::MethodsOf(const std::string& session_id) {
  std::vector<std::string> methods;
  for (const PeerRequest& request : Requests()) {
    if (request.session_id == session_id)
      methods.push_back(request.method);
  }
  return methods;
}
