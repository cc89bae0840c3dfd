#pragma once

// A program run as a child process with its output on a pipe, read line by line. Every wait is
// on the pipe or on the process itself and ends at a deadline; none sleeps for a fixed time.
// Used from the test's own thread only.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(pid_t pid, int output) : pid_(pid), output_(output) {}
  ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is killed and reaped.
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  const std::vector<std::string>& lines() const { return lines_; }
  std::string Transcript() const;

  // The first line (already read or arriving) that contains text; false at the end of the
  // output or after the deadline.
  bool WaitForLine(const std::string& text, std::string* found = nullptr, int seconds = 30);
  // True once a line beginning with prefix has arrived.
  bool WaitForPrefix(const std::string& prefix, int seconds = 60);
  bool WaitForCount(size_t count, int seconds = 60);
  // The next line not yet taken by NextLine; empty at the end of the output or the deadline.
  std::string NextLine(int seconds = 30);
  // True once the output has ended (every writer closed it).
  bool WaitForOutputEnd(int seconds);

  // Reads the rest of the output and reaps the child; its exit code, or -1 when it did not
  // exit by itself (killed by a signal, or still running at the deadline and then killed).
  int Wait(int seconds = 60);
  void Signal(int number);

 private:
  // Reads lines until done() holds (true), the output ends or the deadline passes (false).
  template <typename Done>
  bool ReadUntil(int seconds, Done done);
  bool ReadSome(int milliseconds);

  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffer_;
  std::vector<std::string> lines_;
  size_t next_line_ = 0;
};

// The environment of this process changed by overrides (an empty value removes a variable).
std::map<std::string, std::string> EnvironmentWith(
    const std::map<std::string, std::string>& overrides);

// Starts program with the words (the program's own name first) in folder, with the environment
// of this process changed by overrides. Standard output, and standard error unless
// with_errors is false, go to the pipe.
ChildProcess StartChild(const std::string& program,
                        const std::vector<std::string>& words,
                        const std::string& folder = ".",
                        const std::map<std::string, std::string>& overrides = {},
                        bool with_errors = true);

// The processes running the executable at path, children of this process or not.
std::vector<pid_t> ProcessesRunning(const std::string& path);
// Kills every process running the executable at path.
void KillProgram(const std::string& path);
// Waits until the process (any process, not only a child) has ended; false at the deadline.
bool WaitForProcessEnd(pid_t pid, int seconds = 30);
