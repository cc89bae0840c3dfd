#pragma once

// A scripted DevTools peer on a socket pair, standing in for the engine. It records every request
// the launcher writes and answers each with an empty result, unless a test set another answer
// for that method or asked to hold it. createTarget is answered as the engine does: the new page
// is attached (paused) before the answer names it, and so are the developer tools openDevTools
// opens.

#include <json/value.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct PeerRequest {
  int id = 0;
  std::string method;
  Json::Value params;
  std::string session_id;
};

class FakeDevToolsPeer {
 public:
  FakeDevToolsPeer();
  ~FakeDevToolsPeer();

  // The launcher's ends; whoever takes them closes them.
  int launcher_writes() const { return launcher_writes_; }
  int launcher_reads() const { return launcher_reads_; }

  void SetResult(const std::string& method, const Json::Value& result);
  void Hold(const std::string& method);
  void Reply(int id, const Json::Value& result);
  void ReplyError(int id, const std::string& message);
  void SendEvent(const std::string& method,
                 const Json::Value& params,
                 const std::string& session_id = "");
  void SendRaw(const std::string& bytes);
  // Ends the pipe as an engine that exits does.
  void Disconnect();

  // The first request of that method (and session, when given) not yet taken; waits for it.
  PeerRequest WaitFor(const std::string& method, const std::string& session_id = "");
  // Every request so far, in order.
  std::vector<PeerRequest> Requests();
  std::vector<std::string> MethodsOf(const std::string& session_id);
  // Waits until the peer has read a request of that method, then returns all so far.
  std::vector<PeerRequest> RequestsUntil(const std::string& method);

  // The session and target of the n-th page created (from 1).
  static std::string SessionOf(int n) { return "S" + std::to_string(n); }
  static std::string TargetOf(int n) { return "T" + std::to_string(n); }
  // Attaches a page the launcher did not create (a popup when opener is given).
  void AttachForeignPage(const std::string& target_id,
                         const std::string& session_id,
                         const std::string& opener_id);
  // Attaches developer tools as the engine lists them at first.
  void AttachDevToolsPage(const std::string& target_id, const std::string& session_id);

 private:
  void ReadLoop();
  void Answer(const PeerRequest& request);
  void Write(const Json::Value& message);

  int peer_reads_ = -1;
  int peer_writes_ = -1;
  int launcher_writes_ = -1;
  int launcher_reads_ = -1;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<PeerRequest> requests_;
  std::set<size_t> taken_;
  std::map<std::string, Json::Value> results_;
  std::set<std::string> held_;
  int pages_ = 0;
  std::mutex write_lock_;
};
