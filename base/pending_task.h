#pragma once

// One queued closure of a message loop.

#include <cstdint>
#include <functional>

namespace tbase {

struct PendingTask {
  PendingTask(std::function<void()> closure, int64_t run_time, bool nestable);

  // The delayed queue's heap order: true when this task runs after `other`.
  bool RunsAfter(const PendingTask& other) const;

  // Loop-clock microseconds; 0 means as soon as possible.
  int64_t run_time;
  // Set when the task enters the delayed queue; orders tasks of equal run time.
  int sequence_number = 0;
  bool nestable;
  std::function<void()> closure;
};

}  // namespace tbase
