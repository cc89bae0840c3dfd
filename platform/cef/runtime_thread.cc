/*
 * Runs posted tasks one by one, in the order posted, on a single thread. The queue and its two
 * flags are shared under lock_, which is released while a task runs so that the task can post
 * others.
 */
#include "platform/cef/runtime_thread.h"

#include <future>
#include <utility>

namespace cef_engine {

void RuntimeThread::Start() {
  std::lock_guard<std::mutex> guard(lock_);
  if (running_)
    return;
  running_ = true;
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void RuntimeThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!running_)
      return;
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined without the lock, which the worker needs to finish. Stop must be called from another
  // thread, as a thread cannot join itself.
  if (thread_.joinable())
    thread_.join();
  std::lock_guard<std::mutex> guard(lock_);
  running_ = false;
  tasks_.clear();
}

bool RuntimeThread::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!running_ || stopping_)
      return false;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void RuntimeThread::Flush() {
  std::promise<void> done;
  if (!Post([&done] { done.set_value(); }))
    return;
  // Called from a task this would wait forever, since the marker runs only after that task
  // returns.
  done.get_future().wait();
}

void RuntimeThread::Run() {
  id_ = std::this_thread::get_id();
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
      // Stopping counts only once the queue is empty, so tasks accepted before Stop still run.
      if (tasks_.empty())
        return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace cef_engine
