#pragma once

// The engine's own UI thread: every handler callback, every answer of the engine and every task
// posted to it runs here, one at a time, in the order posted. Owned by the runtime between its
// start and its shutdown; tasks posted after Stop are dropped.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace cef_engine {

class RuntimeThread {
 public:
  RuntimeThread() = default;
  ~RuntimeThread() { Stop(); }
  RuntimeThread(const RuntimeThread&) = delete;
  RuntimeThread& operator=(const RuntimeThread&) = delete;

  void Start();
  // Runs what was posted before, then ends the thread.
  void Stop();
  bool Post(std::function<void()> task);
  bool IsCurrent() const { return std::this_thread::get_id() == id_.load(); }
  // Returns once every task posted before it has run (not from the thread itself).
  void Flush();

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  bool running_ = false;
  std::thread thread_;
  std::atomic<std::thread::id> id_{};
};

}  // namespace cef_engine
