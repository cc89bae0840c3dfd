#pragma once

// The process's framework threads by small integer id. Work crosses threads by posting closures to
// an id, never by pointer. Any thread.

#include <functional>
#include <memory>

#include "base/message_loop_proxy.h"
#include "base/time_delta.h"
#include "base/weak_callback.h"

constexpr int kThreadUI = 0;
constexpr int kThreadMisc = 1;

class ThreadRegistry {
 public:
  // The calling framework thread takes the id; false for a negative id, for a thread that is not a
  // framework thread and for an id held by another thread. Each registration needs its own
  // UnregisterThread.
  static bool RegisterThread(int id);
  static bool UnregisterThread();
  // Empty when the id is not registered or its thread has no loop.
  static std::shared_ptr<tbase::MessageLoopProxy> GetMessageLoopProxy(int id);
  // False, with the closure destroyed unrun, when nothing takes it.
  static bool PostTask(int id, std::function<void()> closure);
  static bool PostDelayedTask(int id, std::function<void()> closure, tbase::TimeDelta delay);
  // Runs the task every `delay` (measured from the end of one run to the start of the next),
  // `times` times, or with -1 until the task's owner is gone. The first run is one delay away.
  static void PostRepeatedTask(int id,
                               const tbase::WeakCallback<std::function<void()>>& task,
                               tbase::TimeDelta delay,
                               int times);
  // -1 on a thread that is not registered.
  static int CurrentThreadId();

 private:
  static void RunRepeatedly(int id,
                            tbase::WeakCallback<std::function<void()>> task,
                            tbase::TimeDelta delay,
                            int times);
};
