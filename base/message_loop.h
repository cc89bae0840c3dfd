#pragma once

// The task loop of one thread. Any thread may post closures, at once or after a delay; the owning
// thread runs them one at a time between the platform messages its pump handles. Lives on the
// thread that made it; only AddToIncomingQueue (and the posts above it) may come from elsewhere,
// and other threads normally post through the loop's proxy instead of holding the loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "base/message_pump.h"
#include "base/observer_list.h"
#include "base/pending_task.h"
#include "base/time_delta.h"
#include "base/win_message_pump.h"
#include "platform/win32/sync_api.h"

namespace tbase {

class MessageLoopProxy;

class MessageLoop : public MessagePump::Delegate {
 public:
  static constexpr int kDefaultMessageLoop = 0;
  static constexpr int kUIMessageLoop = 1;
  static constexpr int kIOMessageLoop = 2;

  // One (possibly nested) run of the loop, on the stack of whoever runs it.
  struct RunState {
    int run_depth;
    bool quit_received;
    WinMessagePump::Dispatcher* dispatcher;
  };

  class TaskObserver {
   public:
    virtual ~TaskObserver() = default;
    virtual void WillProcessTask() = 0;
    virtual void DidProcessTask() = 0;
  };

  class DestructionObserver {
   public:
    virtual ~DestructionObserver() = default;
    virtual void WillDestroyCurrentMessageLoop() = 0;
  };

  MessageLoop();
  ~MessageLoop() override;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The calling thread's loop, or null.
  static MessageLoop* Current();

  void PostTask(std::function<void()> closure);
  void PostDelayedTask(std::function<void()> closure, TimeDelta delay);
  void PostNonNestableTask(std::function<void()> closure);
  void PostNonNestableDelayedTask(std::function<void()> closure, TimeDelta delay);
  // Any thread.
  virtual void AddToIncomingQueue(PendingTask task);

  // Runs the loop until a quit request is noticed; called inside a run, it is a nested run.
  void Run(WinMessagePump::Dispatcher* dispatcher = nullptr);
  // Asks the innermost run to end once no ready work is left.
  void Quit();

  int type() const { return type_; }
  const RunState* run_state() const { return state_; }
  const std::shared_ptr<MessageLoopProxy>& message_loop_proxy() const { return proxy_; }
  MessagePump* pump() const { return pump_.get(); }

  void AddTaskObserver(TaskObserver* observer) { task_observers_.AddObserver(observer); }
  void RemoveTaskObserver(TaskObserver* observer) { task_observers_.RemoveObserver(observer); }
  void AddDestructionObserver(DestructionObserver* observer) {
    destruction_observers_.AddObserver(observer);
  }
  void RemoveDestructionObserver(DestructionObserver* observer) {
    destruction_observers_.RemoveObserver(observer);
  }

 protected:
  bool DoWork() override;
  bool DoDelayedWork(int64_t& next_delayed_work_time) override;
  bool DoIdleWork() override;

  int type_ = kDefaultMessageLoop;
  RunState* state_ = nullptr;
  std::shared_ptr<MessagePump> pump_;

 private:
  void RunInternal();
  void RunTask(PendingTask& task);
  void ReloadWorkQueue();
  void AddToDelayedWorkQueue(PendingTask task);
  PendingTask TakeEarliestDelayedTask();
  bool DeletePendingTasks();

  bool nestable_tasks_allowed_ = true;
  CRITICAL_SECTION incoming_queue_lock_;
  std::queue<PendingTask> incoming_queue_;
  std::queue<PendingTask> work_queue_;
  std::queue<PendingTask> deferred_non_nestable_work_queue_;
  // A heap whose front is the earliest task (of equal run times, the lower sequence number).
  std::vector<PendingTask> delayed_work_queue_;
  int next_delayed_task_sequence_number_ = 0;
  int64_t recent_time_ = 0;
  ObserverList<TaskObserver> task_observers_;
  ObserverList<DestructionObserver> destruction_observers_;
  std::shared_ptr<MessageLoopProxy> proxy_;
};

}  // namespace tbase
