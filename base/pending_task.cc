/*
 * Builds queued tasks and orders delayed ones by run time.
 */
#include "base/pending_task.h"

#include <utility>

namespace tbase {

PendingTask::PendingTask(std::function<void()> closure, int64_t run_time, bool nestable)
    : run_time(run_time), nestable(nestable), closure(std::move(closure)) {}

bool PendingTask::RunsAfter(const PendingTask& other) const {
  if (run_time != other.run_time)
    return run_time > other.run_time;
  // At equal run times the higher number runs later: 7 after 6.
  return sequence_number > other.sequence_number;
}

}  // namespace tbase
