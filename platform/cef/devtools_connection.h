#pragma once

// One connection to the engine's DevTools pipe: JSON messages separated by NUL bytes, written on
// one socket and read on another. Requests carry ids and a completion callback; answers and
// events are read by a thread of the connection and handed to the poster, which runs them on the
// runtime thread. Messages that are not valid JSON objects, too large or too deeply nested are
// dropped and counted. Send may be called from any thread.

#include <json/value.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace cef_engine {

struct DevToolsReply {
  bool ok = false;
  Json::Value result;
  std::string error;
};

struct DevToolsEvent {
  std::string method;
  Json::Value params;
  std::string session_id;
};

class DevToolsConnection {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  using ReplyCallback = std::function<void(const DevToolsReply&)>;
  using EventSink = std::function<void(const DevToolsEvent&)>;
  using ClosedSink = std::function<void()>;

  // Takes both descriptors; to_engine is written, from_engine read.
  DevToolsConnection(int to_engine, int from_engine, Poster post);
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  void Start(EventSink on_event, ClosedSink on_closed);
  // Stops reading and fails every request still waiting; idempotent.
  void Close();

  // The id of the request, or -1 when it could not be written (the callback then fails at once).
  int Send(const std::string& method,
           const Json::Value& params,
           const std::string& session_id = std::string(),
           ReplyCallback on_reply = ReplyCallback());

  int refused_messages() const { return refused_messages_; }

 private:
  void ReadLoop();
  void HandleMessage(std::string_view text);
  void HandleReply(int id, const Json::Value& message);
  void FailPending(const std::string& reason);
  bool WriteAll(const std::string& bytes);

  int to_engine_;
  int from_engine_;
  Poster post_;
  EventSink on_event_;
  ClosedSink on_closed_;
  std::thread reader_;
  std::mutex lock_;
  std::map<int, ReplyCallback> pending_;
  int next_id_ = 1;
  bool closed_ = false;
  std::mutex write_lock_;
  std::atomic<int> refused_messages_{0};
};

}  // namespace cef_engine
