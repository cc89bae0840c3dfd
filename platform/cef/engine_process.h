#pragma once

// The engine's process: started with an argument vector and no shell, its DevTools pipe on
// descriptors 3 (what it reads) and 4 (what it writes), its output appended to a log file. The
// process is waited for by its id; only a process that outlives the time limit is killed, by that
// same id, and it is always reaped.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace cef_engine {

class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // On success to_engine and from_engine are the launcher's ends of the pipe.
  bool Start(const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment,
             const std::string& log_file,
             int& to_engine,
             int& from_engine);
  // True when the process ended within the limit (and was reaped).
  bool WaitForExit(std::chrono::milliseconds limit);
  // Kills the process by its id and reaps it.
  void Kill();
  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int pid_fd_ = -1;
};

}  // namespace cef_engine
