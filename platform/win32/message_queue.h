#pragma once

// One thread's message queue: posted messages, messages sent from other threads, the quit flag,
// timers and the extra input descriptors. The owning thread waits on it through one poll() over its
// eventfd (written by every post and send), its timerfd (armed for the next timer) and the input
// descriptors. Other threads only post, send and wake.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/window_api.h"

class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
 public:
  // A message sent from another thread, completed by the owner (or with 0 when it cannot be).
  struct SentMessage {
    MSG message{};
    LRESULT result = 0;
    std::atomic<bool> done{false};
    std::shared_ptr<MessageQueue> sender;
  };

  // The calling thread's queue, made on first use.
  static std::shared_ptr<MessageQueue> Current();
  // The queue of a live thread, or null.
  static std::shared_ptr<MessageQueue> ForThread(DWORD thread_id);

  explicit MessageQueue(DWORD thread_id);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  DWORD thread_id() const { return thread_id_; }

  // Any thread. False once the owner has ended.
  bool Post(const MSG& message);
  bool QueueSend(const std::shared_ptr<SentMessage>& sent);
  void Wake();

  // The owning thread.
  void PostQuit(int exit_code);
  bool Peek(MSG* message, HWND window, UINT filter_min, UINT filter_max, bool remove);
  // Handles every message sent to this thread; true when there was one.
  bool DeliverSentMessages();
  DWORD Status(UINT flags);
  DWORD Wait(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wake_mask, DWORD flags);
  // Waits until `sent`, queued on another thread, is done, handling sends to this thread meanwhile.
  void WaitForReply(const SentMessage& sent);
  UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
  bool KillTimer(HWND window, UINT_PTR id);
  void KillWindowTimers(HWND window);
  void AddInputDescriptor(int descriptor, InputDescriptorPump pump, void* context);
  // A window of this thread has an update region: it gets WM_PAINT while the region lasts.
  void AddPaintWindow(HWND window);
  // Runs `action` on this thread once `delay` has passed on the clock, in place of one set before
  // under the same key. Not a WM_TIMER: nothing of it is seen in the queue.
  void SetInternalTimer(const void* key, DWORD delay, std::function<void()> action);
  void KillInternalTimer(const void* key);
  void RemoveInputDescriptor(int descriptor);

  // Ends the queue with its thread: pending sends complete with 0, the thread's windows die.
  void Shutdown();

 private:
  struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    DWORD due;
  };
  struct InternalTimer {
    const void* key;
    DWORD due;
    std::function<void()> action;
  };
  struct InputDescriptor {
    int descriptor;
    InputDescriptorPump pump;
    void* context;
  };

  static void Complete(SentMessage& sent, LRESULT result);
  void RunInputPumps();
  bool TakePosted(MSG* message, HWND window, UINT filter_min, UINT filter_max, bool remove);
  bool TakeQuit(MSG* message, HWND window, UINT filter_min, UINT filter_max, bool remove);
  bool TakeTimer(MSG* message, HWND window, UINT filter_min, UINT filter_max, bool remove);
  bool TakePaint(MSG* message, HWND window, UINT filter_min, UINT filter_max);
  bool PaintPending();
  void RunInternalTimers();
  Timer* DueTimer(HWND window, bool any_window);
  UINT CurrentBits();
  bool InputReady(DWORD wake_mask, DWORD flags);
  DWORD NextTimerDelay(DWORD now);
  DWORD NextInternalTimerDelay(DWORD now);
  void ArmTimerDescriptor(DWORD delay);

  const DWORD thread_id_;
  const int wake_descriptor_;
  const int timer_descriptor_;

  // Guards the posted and sent messages and the flags below; other threads touch only these.
  std::mutex lock_;
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  UINT changed_bits_ = 0;
  bool ended_ = false;

  // Owner only.
  bool quit_posted_ = false;
  int quit_code_ = 0;
  bool timer_seen_ = false;
  std::vector<Timer> timers_;
  UINT_PTR next_thread_timer_id_ = 0x7FF0;
  std::vector<InputDescriptor> input_descriptors_;
  // In the order they were first invalidated.
  std::vector<HWND> paint_windows_;
  std::vector<InternalTimer> internal_timers_;
};
