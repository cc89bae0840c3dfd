// Cross-thread posting between two framework threads through ThreadRegistry::PostTask, beside a
// minimal mutex-and-condition-variable task queue doing the same work in the same run:
// throughput (one thread posts many tasks to the other) and wake-up latency (a ping-pong in which
// every hop wakes a sleeping thread). scripts/bench_threads.sh builds and runs it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "base/framework_thread.h"
#include "base/thread_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds since the given start, on the steady clock, which a change of the system time cannot
// move.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class BenchThread : public tbase::FrameworkThread {
 public:
  BenchThread(const char* name, int id) : FrameworkThread(name), id_(id) {}
  // Stops the thread while this object is still a BenchThread. Once the body ends, virtual calls
  // reach the base class, so a later stop would miss the Cleanup override.
  ~BenchThread() override { Stop(); }

 protected:
  // Runs on the new thread itself, tying id_ to it, so that PostTask can address the thread by
  // number.
  void Init() override { ThreadRegistry::RegisterThread(id_); }
  void Cleanup() override { ThreadRegistry::UnregisterThread(); }

 private:
  int id_;
};

// The peer: one lock, one condition variable, one queue per thread.
class SimpleQueue {
 public:
  SimpleQueue() : thread_([this] { Loop(); }) {}
  ~SimpleQueue() {
    // An empty function is the end mark. The queue is first in, first out, so tasks posted earlier
    // still run before Loop sees it and returns.
    Post(nullptr);
    thread_.join();
  }
  void Post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      tasks_.push_back(std::move(task));
    }
    // Notifying after the lock is released spares the woken thread from blocking at once on a lock
    // the poster still holds.
    wake_.notify_one();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate covers both a spurious wake-up and a task posted before the wait began,
        // whose notification nobody heard.
        wake_.wait(hold, [this] { return !tasks_.empty(); });
        // The task is moved out and run after the lock is released, so others can post while it
        // runs, and it may itself post to this queue.
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      if (!task)
        return;
      task();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  // Declared last so that the lock, the condition variable and the deque exist before the thread
  // starts in Loop and uses them.
  std::thread thread_;
};

struct Figures {
  double tasks_per_second;
  double one_way_microseconds;
};

// Waits for the benchmark's end on the main thread.
class Done {
 public:
  void Set() {
    std::lock_guard<std::mutex> hold(lock_);
    done_ = true;
    // Notified with the lock held, so the waiter cannot leave Wait, and its caller cannot destroy
    // this object, before notify_all has returned.
    wake_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [this] { return done_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool done_ = false;
};

// Runs both measurements over two framework threads, with ids 0 and 1. Both counts must be at
// least 1, since each wait ends when a counter reaches its target. The tasks capture locals by
// reference, which holds because this function waits for the last of them.
Figures MeasureRegistry(int tasks, int round_trips) {
  BenchThread sender("Sender", 0);
  BenchThread receiver("Receiver", 1);
  sender.StartWithLoop(tbase::FrameworkThread::kDefaultLoop);
  receiver.StartWithLoop(tbase::FrameworkThread::kDefaultLoop);
  Figures figures{};

  Done posted_all;
  int received = 0;
  Clock::time_point start = Clock::now();
  ThreadRegistry::PostTask(0, [&] {
    for (int i = 0; i < tasks; ++i) {
      ThreadRegistry::PostTask(1, [&] {
        // Only the receiver's thread touches this counter, so it needs no atomic. The clock
        // therefore stops when the last task has run, not when it was posted.
        if (++received == tasks)
          posted_all.Set();
      });
    }
  });
  posted_all.Wait();
  figures.tasks_per_second = tasks / SecondsSince(start);

  Done ping_pong;
  int left = round_trips;
  // A named std::function rather than a plain lambda, because the last step of a round trip has to
  // call it again. Each next hop is posted only from the one before, so the queues hold no backlog
  // and the target thread has gone idle.
  std::function<void()> ping = [&] {
    ThreadRegistry::PostTask(1, [&] {
      ThreadRegistry::PostTask(0, [&] {
        if (--left == 0)
          ping_pong.Set();
        else
          ping();
      });
    });
  };
  start = Clock::now();
  ThreadRegistry::PostTask(0, ping);
  ping_pong.Wait();
  // Each round trip is two hops, to thread 1 and back to thread 0. With 20000 round trips in 0.4
  // s, 400000 us over 40000 hops gives 10 us each.
  figures.one_way_microseconds = SecondsSince(start) * 1e6 / (2.0 * round_trips);
  return figures;
}

// Repeats the steps of MeasureRegistry over two SimpleQueue threads. Keep the two functions alike,
// or the printed ratio compares different work.
Figures MeasureSimpleQueue(int tasks, int round_trips) {
  SimpleQueue sender;
  SimpleQueue receiver;
  Figures figures{};

  Done posted_all;
  int received = 0;
  Clock::time_point start = Clock::now();
  sender.Post([&] {
    for (int i = 0; i < tasks; ++i) {
      receiver.Post([&] {
        if (++received == tasks)
          posted_all.Set();
      });
    }
  });
  posted_all.Wait();
  figures.tasks_per_second = tasks / SecondsSince(start);

  Done ping_pong;
  int left = round_trips;
  std::function<void()> ping = [&] {
    receiver.Post([&] {
      sender.Post([&] {
        if (--left == 0)
          ping_pong.Set();
        else
          ping();
      });
    });
  };
  start = Clock::now();
  sender.Post(ping);
  ping_pong.Wait();
  figures.one_way_microseconds = SecondsSince(start) * 1e6 / (2.0 * round_trips);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  int tasks = argc > 1 ? std::atoi(argv[1]) : 1000000;
  int round_trips = argc > 2 ? std::atoi(argv[2]) : 20000;
  Figures ours = MeasureRegistry(tasks, round_trips);
  // Starts only after MeasureRegistry has returned and its threads are stopped, so the two do not
  // compete for processors.
  Figures peer = MeasureSimpleQueue(tasks, round_trips);
  std::printf("tasks %d, round trips %d\n", tasks, round_trips);
  std::printf("ThreadRegistry::PostTask: %12.0f tasks/s  wake-up %8.2f us\n", ours.tasks_per_second,
              ours.one_way_microseconds);
  std::printf("mutex + condvar queue:    %12.0f tasks/s  wake-up %8.2f us\n", peer.tasks_per_second,
              peer.one_way_microseconds);
  // The two ratios read in opposite directions: above 1 is better for throughput and worse for
  // latency.
  std::printf("ratio (ours / peer): throughput %.3f, wake-up latency %.3f\n",
              ours.tasks_per_second / peer.tasks_per_second,
              ours.one_way_microseconds / peer.one_way_microseconds);
  return 0;
}
