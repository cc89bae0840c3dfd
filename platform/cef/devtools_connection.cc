/*
 * Exchanges JSON messages, each ended by a NUL byte, with the engine over two sockets. Send gives
 * a call an id and stores its callback; the reader thread splits the incoming bytes, matches a
 * reply to its callback by id and treats a message without an integer id as an event. Callbacks
 * and sinks are not called directly but handed to the poster. lock_ guards closed_, the next id
 * and the pending callbacks, and closing fails whatever is still pending.
 */
#include "platform/cef/devtools_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/cef/devtools_json.h"
#include "platform/cef/nul_splitter.h"

namespace cef_engine {

DevToolsConnection::DevToolsConnection(int to_engine, int from_engine, Poster post)
    : to_engine_(to_engine), from_engine_(from_engine), post_(std::move(post)) {}

// The object owns both descriptors. They are closed after Close, so that a read in progress cannot
// land on a reused descriptor number.
DevToolsConnection::~DevToolsConnection() {
  Close();
  ::close(to_engine_);
  ::close(from_engine_);
}

void DevToolsConnection::Start(EventSink on_event, ClosedSink on_closed) {
  // The reader uses the sinks without a lock, so they are set before it starts.
  on_event_ = std::move(on_event);
  on_closed_ = std::move(on_closed);
  reader_ = std::thread([this] { ReadLoop(); });
}

void DevToolsConnection::Close() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
  }
  // Wakes the reader out of its read; both ends are sockets.
  ::shutdown(from_engine_, SHUT_RDWR);
  ::shutdown(to_engine_, SHUT_RDWR);
  // A thread cannot join itself, so a Close on the reader thread leaves the loop to end on its
  // own.
  if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id())
    reader_.join();
  FailPending("connection closed");
}

int DevToolsConnection::Send(const std::string& method,
                             const Json::Value& params,
                             const std::string& session_id,
                             ReplyCallback on_reply) {
  Json::Value message(Json::objectValue);
  int id;
  {
    // Testing closed_ and storing the callback under one lock means a callback is either refused
    // here or found later by FailPending.
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) {
      id = -1;
    } else {
      id = next_id_++;
      pending_[id] = std::move(on_reply);
    }
  }
  if (id < 0) {
    if (on_reply)
      post_([on_reply] { on_reply(DevToolsReply{false, Json::Value(), "connection closed"}); });
    return -1;
  }
  message["id"] = id;
  message["method"] = method;
  message["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
  if (!session_id.empty())
    message["sessionId"] = session_id;
  if (WriteAll(WriteDevToolsJson(message) + std::string(1, '\0')))
    return id;
  // The callback is already stored, so the caller gets -1 and the callback still receives an error
  // reply.
  Close();
  return -1;
}

bool DevToolsConnection::WriteAll(const std::string& bytes) {
  // Keeps two messages from mixing. It is separate from lock_, so a blocked send does not stop the
  // reader from handling replies.
  std::lock_guard<std::mutex> guard(write_lock_);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::send(to_engine_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    // send may take only part: if 60 of 100 bytes go out, the next round sends 40 from offset 60.
    done += static_cast<size_t>(written);
  }
  return true;
}

void DevToolsConnection::ReadLoop() {
  NulSplitter splitter(
      kMaxMessageBytes, [this](std::string_view text) { HandleMessage(text); },
      [this] { ++refused_messages_; });
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t count = ::read(from_engine_, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR)
      continue;
    // Zero is the end of the stream; it ends the loop just as an error does.
    if (count <= 0)
      break;
    splitter.Feed(buffer.data(), static_cast<size_t>(count));
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
  }
  FailPending("connection closed");
  if (on_closed_)
    post_(on_closed_);
}

void DevToolsConnection::HandleMessage(std::string_view text) {
  Json::Value message;
  if (!ParseDevToolsJson(text, message)) {
    ++refused_messages_;
    return;
  }
  const Json::Value& id = message["id"];
  if (id.isInt()) {
    HandleReply(id.asInt(), message);
    return;
  }
  const Json::Value& method = message["method"];
  const Json::Value& params = message["params"];
  const Json::Value& session = message["sessionId"];
  if (!method.isString() || !(params.isObject() || params.isNull()) ||
      !(session.isString() || session.isNull())) {
    ++refused_messages_;
    return;
  }
  DevToolsEvent event{method.asString(), params, session.isString() ? session.asString() : ""};
  if (on_event_)
    post_([sink = on_event_, event = std::move(event)] { sink(event); });
}

void DevToolsConnection::HandleReply(int id, const Json::Value& message) {
  ReplyCallback callback;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = pending_.find(id);
    if (found == pending_.end()) {
      ++refused_messages_;
      return;
    }
    // The entry goes with its first reply; a second one with the same id counts as refused.
    callback = std::move(found->second);
    pending_.erase(found);
  }
  if (!callback)
    return;
  DevToolsReply reply;
  const Json::Value& error = message["error"];
  if (error.isObject()) {
    const Json::Value& text = error["message"];
    reply.error = text.isString() ? text.asString() : "error";
  } else {
    reply.ok = true;
    const Json::Value& result = message["result"];
    // A reply without an object as its result still succeeds, with an empty object.
    reply.result = result.isObject() ? result : Json::Value(Json::objectValue);
  }
  post_([callback = std::move(callback), reply = std::move(reply)] { callback(reply); });
}

void DevToolsConnection::FailPending(const std::string& reason) {
  std::map<int, ReplyCallback> failed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Swapping empties the map in one step, so no callback is failed twice, and the posting is
    // done with the lock released.
    failed.swap(pending_);
  }
  for (auto& entry : failed) {
    ReplyCallback callback = std::move(entry.second);
    if (callback)
      post_([callback, reason] { callback(DevToolsReply{false, Json::Value(), reason}); });
  }
}

}  // namespace cef_engine
