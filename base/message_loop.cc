/*
 * Queues closures from any thread and runs them one at a time on the owning thread, as the pump
 * calls DoWork, DoDelayedWork and DoIdleWork. Posts enter a locked incoming queue, which the owner
 * swaps whole into its private work queue. From there a task runs, moves to the delayed heap, or,
 * if it may not run nested, waits in the deferred queue until the outermost run is idle. Quit only
 * sets a flag, which DoIdleWork passes on to the pump.
 */
#include "base/message_loop.h"

#include <algorithm>
#include <utility>

#include "base/default_message_pump.h"
#include "base/message_loop_proxy.h"
#include "base/tick_clock.h"
#include "base/win_ui_message_pump.h"

namespace tbase {

namespace {

// A bound for closures whose destruction keeps posting new delayed tasks.
constexpr int kMaxDestructionPasses = 100;

MessageLoop*& CurrentMessageLoopSlot() {
  thread_local MessageLoop* current = nullptr;
  return current;
}

bool HeapOrder(const PendingTask& a, const PendingTask& b) {
  // The standard heap keeps its greatest element in front, so "runs after" serves as "less than":
  // of run times 500 and 300, 300 comes out first.
  return a.RunsAfter(b);
}

}  // namespace

MessageLoop::MessageLoop() : pump_(std::make_shared<DefaultMessagePump>()) {
  InitializeCriticalSectionAndSpinCount(&incoming_queue_lock_, 2000);
  CurrentMessageLoopSlot() = this;
  // The custom deleter lets the proxy choose the thread it is deleted on when its last reference
  // goes.
  proxy_ = std::shared_ptr<MessageLoopProxy>(new MessageLoopProxy(this),
                                             [](MessageLoopProxy* proxy) { proxy->OnDestruct(); });
}

MessageLoop::~MessageLoop() {
  // Destroying a closure may post more tasks; a few passes catch them.
  for (int pass = 0; pass < kMaxDestructionPasses; ++pass) {
    DeletePendingTasks();
    ReloadWorkQueue();
    // The result tells only of delayed tasks. Closures posted during this last deletion stay in
    // the incoming queue and are freed further down.
    if (!DeletePendingTasks())
      break;
  }
  // Observers are told while the proxy and Current() still work; both are withdrawn next.
  destruction_observers_.Notify(
      [](DestructionObserver* observer) { observer->WillDestroyCurrentMessageLoop(); });
  proxy_->DetachLoop();
  proxy_.reset();
  CurrentMessageLoopSlot() = nullptr;
  // Whatever is still queued is destroyed with the queues; posts through the proxy now fail.
  std::queue<PendingTask> incoming;
  EnterCriticalSection(&incoming_queue_lock_);
  // Swapped out so that the closures' destructors do not run under the lock.
  incoming.swap(incoming_queue_);
  LeaveCriticalSection(&incoming_queue_lock_);
  incoming = {};
  DeleteCriticalSection(&incoming_queue_lock_);
}

MessageLoop* MessageLoop::Current() {
  return CurrentMessageLoopSlot();
}

void MessageLoop::PostTask(std::function<void()> closure) {
  AddToIncomingQueue(PendingTask(std::move(closure), 0, true));
}

void MessageLoop::PostDelayedTask(std::function<void()> closure, TimeDelta delay) {
  // Stored as an absolute time, since 0 marks a task that is ready at once: a 50 ms delay at clock
  // 1000000 gives 1050000.
  int64_t run_time = TickClockNowMicroseconds() + delay.ToMicroseconds();
  AddToIncomingQueue(PendingTask(std::move(closure), run_time, true));
}

void MessageLoop::PostNonNestableTask(std::function<void()> closure) {
  AddToIncomingQueue(PendingTask(std::move(closure), 0, false));
}

void MessageLoop::PostNonNestableDelayedTask(std::function<void()> closure, TimeDelta delay) {
  int64_t run_time = TickClockNowMicroseconds() + delay.ToMicroseconds();
  AddToIncomingQueue(PendingTask(std::move(closure), run_time, false));
}

void MessageLoop::AddToIncomingQueue(PendingTask task) {
  std::shared_ptr<MessagePump> pump;
  EnterCriticalSection(&incoming_queue_lock_);
  bool was_empty = incoming_queue_.empty();
  incoming_queue_.push(std::move(task));
  // Once the lock is released the owner may run the task, quit and destroy the loop. This
  // reference keeps the pump alive for the wake-up.
  pump = pump_;
  LeaveCriticalSection(&incoming_queue_lock_);
  // Only the empty to non-empty change needs a wake-up.
  if (was_empty)
    pump->ScheduleWork();
}

void MessageLoop::Run(WinMessagePump::Dispatcher* dispatcher) {
  // The first run has depth 1, and a run started inside it has depth 2. The state lives on this
  // stack frame, so state_ must be restored on every way out, exceptions included.
  RunState state{state_ ? state_->run_depth + 1 : 1, false, dispatcher};
  RunState* previous = state_;
  state_ = &state;
  struct RestoreRunState {
    RunState*& slot;
    RunState* previous;
    ~RestoreRunState() { slot = previous; }
  } restore{state_, previous};
  RunInternal();
}

void MessageLoop::Quit() {
  if (state_)
    state_->quit_received = true;
}

void MessageLoop::RunInternal() {
  // The cast relies on type_ and pump_ being set as a pair. Loops of other types ignore the
  // dispatcher.
  if (type_ == kUIMessageLoop && state_->dispatcher) {
    static_cast<WinUIMessagePump*>(pump_.get())->RunWithDispatcher(this, state_->dispatcher);
    return;
  }
  pump_->Run(this);
}

void MessageLoop::RunTask(PendingTask& task) {
  // While this is false DoWork and DoDelayedWork refuse to run anything, so a run nested inside a
  // task executes no tasks of its own.
  nestable_tasks_allowed_ = false;
  task_observers_.Notify([](TaskObserver* observer) { observer->WillProcessTask(); });
  if (task.closure)
    task.closure();
  task_observers_.Notify([](TaskObserver* observer) { observer->DidProcessTask(); });
  nestable_tasks_allowed_ = true;
}

void MessageLoop::ReloadWorkQueue() {
  // Refilling only an empty queue keeps posting order and takes the lock once per batch. The swap
  // leaves the incoming queue empty, so the next post wakes the pump again.
  if (!work_queue_.empty())
    return;
  EnterCriticalSection(&incoming_queue_lock_);
  if (!incoming_queue_.empty())
    incoming_queue_.swap(work_queue_);
  LeaveCriticalSection(&incoming_queue_lock_);
}

void MessageLoop::AddToDelayedWorkQueue(PendingTask task) {
  // Numbered on reaching the heap, so tasks with equal run times keep their queue order.
  task.sequence_number = next_delayed_task_sequence_number_++;
  delayed_work_queue_.push_back(std::move(task));
  std::push_heap(delayed_work_queue_.begin(), delayed_work_queue_.end(), HeapOrder);
}

PendingTask MessageLoop::TakeEarliestDelayedTask() {
  std::pop_heap(delayed_work_queue_.begin(), delayed_work_queue_.end(), HeapOrder);
  PendingTask task = std::move(delayed_work_queue_.back());
  delayed_work_queue_.pop_back();
  return task;
}

bool MessageLoop::DoWork() {
  if (!nestable_tasks_allowed_)
    return false;
  for (;;) {
    ReloadWorkQueue();
    if (work_queue_.empty())
      return false;
    do {
      PendingTask task = std::move(work_queue_.front());
      work_queue_.pop();
      if (task.run_time != 0) {
        // The number the task is about to receive. Finding it at the front of the heap means the
        // new task is the earliest, so the pump must wake sooner: with 900 in front, a task for
        // 500 reschedules and one for 1200 does not.
        int sequence_number = next_delayed_task_sequence_number_;
        int64_t run_time = task.run_time;
        AddToDelayedWorkQueue(std::move(task));
        if (delayed_work_queue_.front().sequence_number == sequence_number)
          pump_->ScheduleDelayedWork(run_time);
        continue;
      }
      if (task.nestable || state_->run_depth == 1) {
        RunTask(task);
        return true;
      }
      deferred_non_nestable_work_queue_.push(std::move(task));
    } while (!work_queue_.empty());
  }
}

bool MessageLoop::DoDelayedWork(int64_t& next_delayed_work_time) {
  if (!nestable_tasks_allowed_ || delayed_work_queue_.empty()) {
    recent_time_ = 0;
    next_delayed_work_time = 0;
    return false;
  }
  int64_t run_time = delayed_work_queue_.front().run_time;
  // The clock is read only when the cached time does not settle the matter: with 1000 cached,
  // tasks due at 800 and 950 run without a reading, and one due at 1100 forces it.
  if (run_time > recent_time_) {
    recent_time_ = TickClockNowMicroseconds();
    if (run_time > recent_time_) {
      next_delayed_work_time = run_time;
      return false;
    }
  }
  PendingTask task = TakeEarliestDelayedTask();
  // When the heap is now empty the old, already past time stays, and the next call sets it to 0.
  if (!delayed_work_queue_.empty())
    next_delayed_work_time = delayed_work_queue_.front().run_time;
  if (task.nestable || state_->run_depth == 1) {
    RunTask(task);
    return true;
  }
  deferred_non_nestable_work_queue_.push(std::move(task));
  return false;
}

bool MessageLoop::DoIdleWork() {
  // Deferred tasks go before the quit check, so the outermost run finishes them before it ends.
  // One runs per call, which lets newly posted work go in between.
  if (state_->run_depth == 1 && !deferred_non_nestable_work_queue_.empty()) {
    PendingTask task = std::move(deferred_non_nestable_work_queue_.front());
    deferred_non_nestable_work_queue_.pop();
    RunTask(task);
    return true;
  }
  if (state_->quit_received)
    pump_->Quit();
  return false;
}

bool MessageLoop::DeletePendingTasks() {
  while (!work_queue_.empty()) {
    PendingTask task = std::move(work_queue_.front());
    work_queue_.pop();
    // Delayed tasks join the heap first, so that the result counts them too.
    if (task.run_time != 0)
      AddToDelayedWorkQueue(std::move(task));
  }
  deferred_non_nestable_work_queue_ = {};
  bool had_delayed_tasks = !delayed_work_queue_.empty();
  // Moved out first: a closure's destruction may post again, which touches only the incoming queue.
  std::vector<PendingTask> delayed;
  delayed.swap(delayed_work_queue_);
  delayed.clear();
  return had_delayed_tasks;
}

}  // namespace tbase
