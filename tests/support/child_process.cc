/*
 * Runs a program with its output on a pipe, cuts that output into lines, and finds, kills or
 * awaits processes by path or id. StartChild forks and hands the process id and the pipe's read
 * end to a ChildProcess, which owns both from then on. Its line waits go through ReadUntil, which
 * tests a condition on lines_ and calls ReadSome for more. Lines stay in lines_ once read, so a
 * wait can match one that an earlier wait brought in. An output_ of -1 means the output has ended,
 * and a pid_ of -1 that there is no child left to signal or reap.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// Never negative, as poll takes a negative timeout to mean waiting without end.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A descriptor that becomes readable when the process ends; -1 when it has ended already.
int OpenProcess(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool WaitForDescriptor(int descriptor, int milliseconds) {
  pollfd entry{descriptor, POLLIN, 0};
  // A closed pipe also makes poll return above 0, so the reader wakes at the end of the output and
  // sees it in read.
  return poll(&entry, 1, milliseconds) > 0;
}

}  // namespace

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  // Swapping hands the child held so far to other, whose destructor kills and reaps it.
  std::swap(pid_, other.pid_);
  std::swap(output_, other.output_);
  std::swap(buffer_, other.buffer_);
  std::swap(lines_, other.lines_);
  std::swap(next_line_, other.next_line_);
  return *this;
}

ChildProcess::~ChildProcess() {
  // The check matters: kill with -1 would signal every process this one may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0)
    close(output_);
}

std::string ChildProcess::Transcript() const {
  std::string text;
  for (const std::string& line : lines_)
    text += line + "\n";
  return text;
}

bool ChildProcess::WaitForLine(const std::string& text, std::string* found, int seconds) {
  // Kept between calls of the condition, so each line is looked at once however often more output
  // arrives. It is an index because lines_ grows meanwhile.
  size_t next = 0;
  return ReadUntil(seconds, [&] {
    for (; next < lines_.size(); ++next) {
      if (lines_[next].find(text) == std::string::npos)
        continue;
      if (found)
        *found = lines_[next];
      return true;
    }
    return false;
  });
}

bool ChildProcess::WaitForPrefix(const std::string& prefix, int seconds) {
  size_t next = 0;
  return ReadUntil(seconds, [&] {
    for (; next < lines_.size(); ++next) {
      if (lines_[next].compare(0, prefix.size(), prefix) == 0)
        return true;
    }
    return false;
  });
}

bool ChildProcess::WaitForCount(size_t count, int seconds) {
  return ReadUntil(seconds, [&] { return lines_.size() >= count; });
}

std::string ChildProcess::NextLine(int seconds) {
  // next_line_ moves only here; the other waits neither use nor advance it.
  if (!ReadUntil(seconds, [&] { return next_line_ < lines_.size(); }))
    return std::string();
  return lines_[next_line_++];
}

bool ChildProcess::WaitForOutputEnd(int seconds) {
  // A condition that never holds makes ReadUntil run to the end or the deadline; output_ tells
  // which it was.
  ReadUntil(seconds, [] { return false; });
  return output_ < 0;
}

int ChildProcess::Wait(int seconds) {
  // One deadline covers both phases: if the output ends after 45 of 60 seconds, 15 are left for
  // the exit.
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  ReadUntil(seconds, [] { return false; });
  if (pid_ <= 0)
    return -1;
  pid_t pid = pid_;
  // Given up before reaping, because the system may reuse the number afterwards and the destructor
  // would then kill a stranger.
  pid_ = -1;
  int process = OpenProcess(pid);
  if (process >= 0) {
    if (!WaitForDescriptor(process, MillisecondsLeft(deadline)))
      kill(pid, SIGKILL);
    close(process);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Signal(int number) {
  if (pid_ > 0)
    kill(pid_, number);
}

template <typename Done>
bool ChildProcess::ReadUntil(int seconds, Done done) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // Tested before the deadline and the end of the output, so lines already read count even with
    // no time left, and so does the last line.
    if (done())
      return true;
    int left = MillisecondsLeft(deadline);
    if (output_ < 0 || left <= 0)
      return false;
    ReadSome(left);
  }
}

bool ChildProcess::ReadSome(int milliseconds) {
  if (output_ < 0 || !WaitForDescriptor(output_, milliseconds))
    return false;
  char chunk[4096];
  ssize_t got = read(output_, chunk, sizeof(chunk));
  // An error is treated as the end. A last line without a newline is still kept.
  if (got <= 0) {
    close(output_);
    output_ = -1;
    if (!buffer_.empty())
      lines_.push_back(buffer_);
    buffer_.clear();
    return false;
  }
  buffer_.append(chunk, static_cast<size_t>(got));
  // A chunk may hold several lines or part of one: "a\nb" gives the line "a" and leaves "b", and a
  // following "c\n" completes "bc".
  for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
    lines_.push_back(buffer_.substr(0, end));
    buffer_.erase(0, end + 1);
  }
  return true;
}

std::map<std::string, std::string> EnvironmentWith(
    const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    // Splits at the first equals sign, so a value may contain more of them.
    size_t equals = text.find('=');
    if (equals != std::string::npos)
      environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : overrides) {
    if (value.empty())
      environment.erase(name);
    else
      environment[name] = value;
  }
  return environment;
}

ChildProcess StartChild(const std::string& program,
                        const std::vector<std::string>& words,
                        const std::string& folder,
                        const std::map<std::string, std::string>& overrides,
                        bool with_errors) {
  std::vector<std::string> texts;
  for (const auto& [name, value] : EnvironmentWith(overrides))
    texts.push_back(name + "=" + value);
  // Everything the child needs is prepared before the fork: after it only async-safe calls.
  std::vector<char*> argv, envp;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // Taken only once texts is complete, since growing the vector could move the strings and leave
  // these pointers dangling.
  for (const std::string& text : texts)
    envp.push_back(const_cast<char*>(text.c_str()));
  envp.push_back(nullptr);
  int pipe_ends[2];
  // Both ends close on exec, while the copies made by dup2 stay open. A child started later thus
  // cannot hold this pipe open and delay its end.
  if (pipe2(pipe_ends, O_CLOEXEC) != 0)
    return ChildProcess();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], 1);
    if (with_errors)
      dup2(pipe_ends[1], 2);
    if (chdir(folder.c_str()) != 0)
      _exit(127);
    // Runs after chdir, so a relative program path is looked up in folder.
    execve(program.c_str(), argv.data(), envp.data());
    // _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(127);
  }
  // While the parent held a write end, the output would never end.
  close(pipe_ends[1]);
  if (pid < 0) {
    close(pipe_ends[0]);
    return ChildProcess();
  }
  return ChildProcess(pid, pipe_ends[0]);
}

std::vector<pid_t> ProcessesRunning(const std::string& path) {
  std::vector<pid_t> found;
  std::error_code error;
  // The exe links in /proc hold resolved absolute paths, so the wanted path needs the same form.
  std::string wanted = fs::weakly_canonical(path, error).string();
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::error_code link_error;
    fs::path target = fs::read_symlink(entry.path() / "exe", link_error);
    // Processes whose link cannot be read are passed over.
    if (!link_error && target.string() == wanted)
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

void KillProgram(const std::string& path) {
  for (pid_t pid : ProcessesRunning(path)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, WNOHANG);  // not always our child: its parent, or init, reaps it
  }
}

bool WaitForProcessEnd(pid_t pid, int seconds) {
  int process = OpenProcess(pid);
  if (process < 0)
    return true;  // gone already
  bool ended = WaitForDescriptor(process, seconds * 1000);
  close(process);
  return ended;
}
