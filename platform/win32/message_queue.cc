/*
 * Gives each thread that asks for one a message queue, made on first use and ended with the
 * thread. Other threads find it in the registry, add posted or sent messages under `lock_` and
 * write the wake descriptor; timers, paint windows, input descriptors and the quit flag have no
 * lock and belong to the owner thread. Peek delivers sent messages, pumps input and runs internal
 * timers, then looks for a posted message, a quit, a paint and a timer, in that order. Wait sleeps
 * on the descriptors and judges input by the changed bits, which Peek and Status clear.
 */
#include "platform/win32/message_queue.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "platform/win32/clock.h"
#include "platform/win32/descriptor_wait.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/input_state.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/waitable_object.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_table.h"

namespace {

// As a window filter it picks the messages that have no window, as -1 does for PeekMessage.
HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::map<DWORD, std::shared_ptr<MessageQueue>>& Registry() {
  static std::map<DWORD, std::shared_ptr<MessageQueue>> queues;
  return queues;
}

// Ends the thread's queue when the thread ends.
class QueueHolder {
 public:
  ~QueueHolder() {
    if (!queue)
      return;
    // Shutdown comes before the erase: another thread may already hold the queue from ForThread,
    // and from here on its posts fail instead of landing in a queue nobody reads.
    queue->Shutdown();
    std::lock_guard<std::mutex> hold(RegistryLock());
    Registry().erase(queue->thread_id());
  }
  std::shared_ptr<MessageQueue> queue;
};

// Mouse and key messages count as input, everything else as posted.
UINT BitsOf(UINT message) {
  // Asked first because WM_MOUSEMOVE is also WM_MOUSEFIRST and would otherwise count as a button.
  if (message == WM_MOUSEMOVE)
    return QS_MOUSEMOVE;
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
    return QS_MOUSEBUTTON;
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
    return QS_KEY;
  return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

bool InRange(UINT message, UINT filter_min, UINT filter_max) {
  // Zero for both ends means no filter, as for PeekMessage; otherwise both ends are included.
  if (filter_min == 0 && filter_max == 0)
    return true;
  return message >= filter_min && message <= filter_max;
}

bool WindowMatches(HWND message_window, HWND filter) {
  if (filter == kThreadMessagesOnly)
    return message_window == nullptr;
  return filter == nullptr || message_window == filter;
}

// The signed difference survives the wrap of the millisecond clock: due 0xFFFFFFF0 and now 0x10
// differ by 32, so the time has come, while the reverse gives -32 and it has not. This holds for
// times less than about 24 days apart.
bool IsDue(DWORD due, DWORD now) {
  return static_cast<int32_t>(now - due) >= 0;
}

// Only a visible window is painted; showing it invalidates it anyway.
bool HasUpdate(HWND window) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  if (!entry || !entry->state || !entry->state->visible)
    return false;
  const RECT& update = entry->state->update;
  return update.right > update.left && update.bottom > update.top;
}

}  // namespace

std::shared_ptr<MessageQueue> MessageQueue::Current() {
  thread_local QueueHolder holder;
  if (!holder.queue) {
    holder.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    std::lock_guard<std::mutex> hold(RegistryLock());
    Registry()[holder.queue->thread_id()] = holder.queue;
  }
  return holder.queue;
}

// Null for a thread that never called Current or has ended. The shared pointer keeps the queue
// alive for the caller even if its thread ends meanwhile.
std::shared_ptr<MessageQueue> MessageQueue::ForThread(DWORD thread_id) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  auto found = Registry().find(thread_id);
  if (found == Registry().end())
    return nullptr;
  return found->second;
}

MessageQueue::MessageQueue(DWORD thread_id)
    : thread_id_(thread_id),
      wake_descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      timer_descriptor_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

MessageQueue::~MessageQueue() {
  close(wake_descriptor_);
  close(timer_descriptor_);
}

bool MessageQueue::Post(const MSG& message) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (ended_)
      return false;
    posted_.push_back(message);
    changed_bits_ |= BitsOf(message.message);
  }
  Wake();
  return true;
}

bool MessageQueue::QueueSend(const std::shared_ptr<SentMessage>& sent) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (ended_)
      return false;
    sent_.push_back(sent);
    changed_bits_ |= QS_SENDMESSAGE;
  }
  Wake();
  return true;
}

// Wakes add up in the eventfd until it is drained, so one that comes before the owner sleeps is
// not lost. A full counter fails the write but leaves the descriptor readable, so the result does
// not matter.
void MessageQueue::Wake() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(wake_descriptor_, &one, sizeof(one));
}

// Writes the quit fields without the lock and wakes nobody, so it must run on the queue's own
// thread. The quit is a flag, not a queued message: two calls before it is taken give one WM_QUIT
// with the later code.
void MessageQueue::PostQuit(int exit_code) {
  quit_posted_ = true;
  quit_code_ = exit_code;
  std::lock_guard<std::mutex> hold(lock_);
  changed_bits_ |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

void MessageQueue::Complete(SentMessage& sent, LRESULT result) {
  // The result is written before the release store of `done`, which WaitForReply loads with
  // acquire, so the sender sees it. The sender's queue is copied first because the sender may go
  // on as soon as `done` is set. The wake comes last, or the sender could wake, find nothing done
  // and sleep again.
  sent.result = result;
  std::shared_ptr<MessageQueue> sender = sent.sender;
  sent.done.store(true, std::memory_order_release);
  if (sender)
    sender->Wake();
}

// Runs sent messages one at a time with the lock released, since a window procedure may post or
// peek on this same queue. A message whose window is gone or belongs to another thread is still
// completed, with 0, or its sender would keep waiting.
bool MessageQueue::DeliverSentMessages() {
  bool delivered = false;
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (sent_.empty())
        return delivered;
      sent = sent_.front();
      sent_.pop_front();
    }
    delivered = true;
    const MSG& message = sent->message;
    std::optional<WindowTable::Entry> window = WindowTable::Get().Find(message.hwnd);
    LRESULT result = 0;
    if (window && window->thread_id == thread_id_)
      result = window->procedure(message.hwnd, message.message, message.wParam, message.lParam);
    Complete(*sent, result);
  }
}

void MessageQueue::RunInputPumps() {
  // Copied: a pump may register or remove descriptors.
  std::vector<InputDescriptor> descriptors = input_descriptors_;
  for (const InputDescriptor& input : descriptors)
    input.pump(input.context);
}

// Gives the oldest posted message that passes both filters; those skipped keep their place. The
// key state behind GetKeyState changes only on removal, so a mere look leaves it alone.
bool MessageQueue::TakePosted(MSG* message,
                              HWND window,
                              UINT filter_min,
                              UINT filter_max,
                              bool remove) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = posted_.begin(); it != posted_.end();) {
    // A message to a window that died while it was queued is dropped.
    if (it->hwnd && !WindowTable::Get().Find(it->hwnd)) {
      it = posted_.erase(it);
      continue;
    }
    if (!WindowMatches(it->hwnd, window) || !InRange(it->message, filter_min, filter_max)) {
      ++it;
      continue;
    }
    *message = *it;
    if (remove) {
      posted_.erase(it);
      RecordTakenKeyMessage(message->message, message->wParam);
    }
    return true;
  }
  return false;
}

bool MessageQueue::TakeQuit(MSG* message,
                            HWND window,
                            UINT filter_min,
                            UINT filter_max,
                            bool remove) {
  // A filter for one window hides the quit, which has no window; a null filter or
  // kThreadMessagesOnly lets it through.
  if (!quit_posted_ || (window && window != kThreadMessagesOnly) ||
      !InRange(WM_QUIT, filter_min, filter_max))
    return false;
  *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quit_code_), 0, timeGetTime(), {0, 0}};
  if (remove)
    quit_posted_ = false;
  return true;
}

// Picks the longest overdue timer, so one with a short period, due later again once taken, cannot
// keep the others from their turn. A null `window` without `any_window` means the timers that have
// no window. The pointer is into `timers_` and holds only until that list changes.
MessageQueue::Timer* MessageQueue::DueTimer(HWND window, bool any_window) {
  DWORD now = timeGetTime();
  Timer* earliest = nullptr;
  for (Timer& timer : timers_) {
    if (!any_window && timer.window != window)
      continue;
    if (!IsDue(timer.due, now))
      continue;
    if (!earliest || static_cast<int32_t>(timer.due - earliest->due) < 0)
      earliest = &timer;
  }
  return earliest;
}

bool MessageQueue::TakeTimer(MSG* message,
                             HWND window,
                             UINT filter_min,
                             UINT filter_max,
                             bool remove) {
  if (!InRange(WM_TIMER, filter_min, filter_max))
    return false;
  bool any_window = window == nullptr;
  Timer* timer = DueTimer(window == kThreadMessagesOnly ? nullptr : window, any_window);
  if (!timer)
    return false;
  DWORD now = timeGetTime();
  *message = MSG{timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->procedure),
                 now,           {0, 0}};
  // With a period of 100, a timer due at 1000 and taken at 1350 is next due at 1450. Clearing
  // `timer_seen_` lets another due timer count as new.
  if (remove) {
    // However late it is, one WM_TIMER stands for all the periods that passed.
    timer->due = now + timer->elapse;
    timer_seen_ = false;
  }
  return true;
}

// Forgets windows that are validated, hidden or gone; one that needs painting later must come back
// through AddPaintWindow.
bool MessageQueue::PaintPending() {
  std::erase_if(paint_windows_, [](HWND window) { return !HasUpdate(window); });
  return !paint_windows_.empty();
}

// WM_PAINT stays until the window's region is validated, so it is never removed here.
bool MessageQueue::TakePaint(MSG* message, HWND window, UINT filter_min, UINT filter_max) {
  if (!InRange(WM_PAINT, filter_min, filter_max) || window == kThreadMessagesOnly ||
      !PaintPending())
    return false;
  for (HWND painted : paint_windows_) {
    if (window && painted != window)
      continue;
    *message = MSG{painted, WM_PAINT, 0, 0, timeGetTime(), {0, 0}};
    return true;
  }
  return false;
}

void MessageQueue::AddPaintWindow(HWND window) {
  if (std::find(paint_windows_.begin(), paint_windows_.end(), window) == paint_windows_.end())
    paint_windows_.push_back(window);
  // The list above is the owner thread's, but other threads set `changed_bits_` too, so this needs
  // the lock.
  std::lock_guard<std::mutex> hold(lock_);
  changed_bits_ |= QS_PAINT;
}

// There is one timer for each key: setting it again replaces the action and starts the delay anew.
void MessageQueue::SetInternalTimer(const void* key, DWORD delay, std::function<void()> action) {
  KillInternalTimer(key);
  internal_timers_.push_back({key, timeGetTime() + delay, std::move(action)});
}

void MessageQueue::KillInternalTimer(const void* key) {
  std::erase_if(internal_timers_, [key](const InternalTimer& timer) { return timer.key == key; });
}

void MessageQueue::RunInternalTimers() {
  DWORD now = timeGetTime();
  std::vector<std::function<void()>> due;
  for (auto it = internal_timers_.begin(); it != internal_timers_.end();) {
    if (!IsDue(it->due, now)) {
      ++it;
      continue;
    }
    due.push_back(std::move(it->action));
    it = internal_timers_.erase(it);
  }
  // Run after the list is settled: an action may set another timer.
  for (auto& action : due)
    action();
}

bool MessageQueue::Peek(MSG* message, HWND window, UINT filter_min, UINT filter_max, bool remove) {
  // These three run before the looks, so a message that a window procedure, a pump or an action
  // posts can be taken by this same call.
  DeliverSentMessages();
  RunInputPumps();
  RunInternalTimers();
  {
    std::lock_guard<std::mutex> hold(lock_);
    // From here on, what is queued counts as seen, even if the filters skip it. A message that
    // another thread posts after this sets its bit again.
    changed_bits_ = 0;
  }
  timer_seen_ = true;
  if (TakePosted(message, window, filter_min, filter_max, remove))
    return true;
  if (TakeQuit(message, window, filter_min, filter_max, remove))
    return true;
  if (TakePaint(message, window, filter_min, filter_max))
    return true;
  return TakeTimer(message, window, filter_min, filter_max, remove);
}

// Gathers what is pending now, whether seen or not; `changed_bits_` holds what is new.
UINT MessageQueue::CurrentBits() {
  UINT bits = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const MSG& message : posted_)
      bits |= BitsOf(message.message);
    if (!sent_.empty())
      bits |= QS_SENDMESSAGE;
  }
  if (quit_posted_)
    bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (DueTimer(nullptr, true))
    bits |= QS_TIMER;
  if (PaintPending())
    bits |= QS_PAINT;
  return bits;
}

// The high word tells what is pending, the low word what is new, and only the bits asked for
// become seen. With QS_TIMER as 0x10, a due timer not yet seen gives 0x00100010, and a second call
// gives 0x00100000.
DWORD MessageQueue::Status(UINT flags) {
  UINT current = CurrentBits();
  UINT changed;
  {
    std::lock_guard<std::mutex> hold(lock_);
    changed = changed_bits_;
    changed_bits_ &= ~flags;
  }
  if ((current & QS_TIMER) && !timer_seen_)
    changed |= QS_TIMER;
  if (flags & QS_TIMER)
    timer_seen_ = true;
  return ((current & flags) << 16) | (changed & flags);
}

// Clears nothing, unlike Status. A message that an earlier Peek left in the queue is no longer
// new, so it ends a wait only with MWMO_INPUTAVAILABLE.
bool MessageQueue::InputReady(DWORD wake_mask, DWORD flags) {
  UINT current = CurrentBits();
  UINT changed;
  {
    std::lock_guard<std::mutex> hold(lock_);
    changed = changed_bits_;
  }
  if ((current & QS_TIMER) && !timer_seen_)
    changed |= QS_TIMER;
  UINT bits = (flags & MWMO_INPUTAVAILABLE) ? (current | changed) : changed;
  return (bits & wake_mask) != 0;
}

DWORD MessageQueue::NextTimerDelay(DWORD now) {
  DWORD delay = INFINITE;
  for (const Timer& timer : timers_) {
    int32_t left = static_cast<int32_t>(timer.due - now);
    // A timer that is due but was already reported does not wake the wait again.
    if (left <= 0)
      continue;
    delay = std::min(delay, static_cast<DWORD>(left));
  }
  return delay;
}

// An overdue internal timer gives 0, where NextTimerDelay skips an overdue window timer, because
// Wait must come round again to run its action.
DWORD MessageQueue::NextInternalTimerDelay(DWORD now) {
  DWORD delay = INFINITE;
  for (const InternalTimer& timer : internal_timers_)
    delay = std::min(delay, IsDue(timer.due, now) ? 0 : timer.due - now);
  return delay;
}

void MessageQueue::ArmTimerDescriptor(DWORD delay) {
  itimerspec deadline{};
  if (delay != INFINITE) {
    deadline.it_value.tv_sec = delay / 1000;
    // The extra nanosecond keeps a delay of 0 from making an all-zero time, which disarms a
    // timerfd; INFINITE leaves it zero for just that. A delay of 1500 becomes 1 s and 500000001
    // ns.
    deadline.it_value.tv_nsec = static_cast<long>(delay % 1000) * 1000000 + 1;
  }
  timerfd_settime(timer_descriptor_, 0, &deadline, nullptr);
}

DWORD MessageQueue::Wait(DWORD count,
                         const HANDLE* handles,
                         DWORD milliseconds,
                         DWORD wake_mask,
                         DWORD flags) {
  std::vector<WaitableObject*> objects;
  // Each handle is looked up before one is acquired, so a bad handle fails the wait with nothing
  // taken.
  for (DWORD i = 0; i < count; ++i) {
    WaitableObject* object = WaitableObjectFromHandle(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(object);
  }
  DWORD start = timeGetTime();
  for (;;) {
    // Drained before the looks at the queue: a wake that arrives during them leaves the descriptor
    // readable, and the sleep below ends at once. Draining after them could swallow it.
    DrainDescriptor(wake_descriptor_);
    DrainDescriptor(timer_descriptor_);
    // One reading for the whole pass, taken before the looks at the queue: a timer that falls due
    // after it is either seen by them or waited for, never taken for one already reported.
    DWORD now = timeGetTime();
    RunInputPumps();
    RunInternalTimers();
    // Objects go before input, and the lowest index wins when several are ready.
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->TryAcquire())
        return WAIT_OBJECT_0 + i;
    }
    if (InputReady(wake_mask, flags))
      return WAIT_OBJECT_0 + count;
    // The unsigned difference is right across a clock wrap. A timeout of 0 makes one full pass and
    // returns here without sleeping.
    DWORD elapsed = now - start;
    if (milliseconds != INFINITE && elapsed >= milliseconds)
      return WAIT_TIMEOUT;
    DWORD remaining = milliseconds == INFINITE ? INFINITE : milliseconds - elapsed;
    // Window timers shorten the sleep only when the caller asks for QS_TIMER; internal ones do so
    // regardless, as this loop runs them itself.
    DWORD timer_delay = (wake_mask & QS_TIMER) ? NextTimerDelay(now) : INFINITE;
    timer_delay = std::min(timer_delay, NextInternalTimerDelay(now));
    std::vector<pollfd> descriptors{{wake_descriptor_, POLLIN, 0}};
    if (TestClockInstalled()) {
      remaining = std::min(remaining, timer_delay);
    } else {
      ArmTimerDescriptor(timer_delay);
      descriptors.push_back({timer_descriptor_, POLLIN, 0});
    }
    // This is 1 under a test clock and 2 otherwise, after the timer descriptor; the check after
    // the sleep relies on this order.
    size_t first_input = descriptors.size();
    for (const InputDescriptor& input : input_descriptors_)
      descriptors.push_back({input.descriptor, POLLIN, 0});
    for (WaitableObject* object : objects)
      descriptors.push_back({object->descriptor(), POLLIN, 0});
    WaitForReadable(descriptors, remaining, now);
    // Readable input ends the wait whatever `wake_mask` asks. It is left unread here for the
    // pumps, which the next Peek or Wait runs.
    for (size_t i = first_input; i < first_input + input_descriptors_.size(); ++i) {
      if (descriptors[i].revents != 0)
        return WAIT_OBJECT_0 + count;
    }
  }
}

// Goes on delivering messages sent to this thread, or two threads sending to each other would both
// wait forever. Posted messages stay queued. A receiver that ends answers through Shutdown, so the
// wait ends then too.
void MessageQueue::WaitForReply(const SentMessage& sent) {
  std::vector<pollfd> descriptors{{wake_descriptor_, POLLIN, 0}};
  for (;;) {
    DrainDescriptor(wake_descriptor_);
    DeliverSentMessages();
    if (sent.done.load(std::memory_order_acquire))
      return;
    WaitForReadable(descriptors, INFINITE, 0);
  }
}

UINT_PTR MessageQueue::SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  DWORD due = timeGetTime() + elapse;
  // Without a window, id 0 asks for a fresh id.
  if (!window && id == 0)
    id = next_thread_timer_id_++;
  for (Timer& timer : timers_) {
    if (timer.window == window && timer.id == id) {
      timer = Timer{window, id, elapse, procedure, due};
      // A window's timer may have id 0 and keeps it in the list; 1 is returned because 0 would
      // mean failure.
      return id == 0 ? 1 : id;
    }
  }
  timers_.push_back(Timer{window, id, elapse, procedure, due});
  return id == 0 ? 1 : id;
}

bool MessageQueue::KillTimer(HWND window, UINT_PTR id) {
  auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
    return timer.window == window && timer.id == id;
  });
  if (found == timers_.end())
    return false;
  timers_.erase(found);
  return true;
}

void MessageQueue::KillWindowTimers(HWND window) {
  std::erase_if(timers_, [&](const Timer& timer) { return timer.window == window; });
}

void MessageQueue::AddInputDescriptor(int descriptor, InputDescriptorPump pump, void* context) {
  // Keeps a descriptor listed once: adding it again replaces its pump and context.
  RemoveInputDescriptor(descriptor);
  input_descriptors_.push_back({descriptor, pump, context});
}

void MessageQueue::RemoveInputDescriptor(int descriptor) {
  std::erase_if(input_descriptors_,
                [&](const InputDescriptor& input) { return input.descriptor == descriptor; });
}

void MessageQueue::Shutdown() {
  std::deque<std::shared_ptr<SentMessage>> sent;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Once this is set under the lock, Post and QueueSend refuse, so the list swapped out holds
    // the last sends. Completing them with 0 frees their senders from WaitForReply.
    ended_ = true;
    sent.swap(sent_);
    posted_.clear();
  }
  for (auto& message : sent)
    Complete(*message, 0);
  for (HWND window : WindowTable::Get().WindowsOfThread(thread_id_))
    WindowTable::Get().Remove(window);
  timers_.clear();
  internal_timers_.clear();
  paint_windows_.clear();
}
