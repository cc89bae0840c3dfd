#pragma once

// The launcher (and the fake game) run as real processes, each launcher in a folder of its own
// with its own save/setting.json, HOME and XDG folders, so that runs never see each other.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

extern char** environ;

// Output lines of a child; waits are bounded by a deadline, never by a fixed sleep.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(pid_t pid, int output) : pid_(pid), output_(output) {}
  ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    std::swap(pid_, other.pid_);
    std::swap(output_, other.output_);
    std::swap(buffer_, other.buffer_);
    std::swap(lines_, other.lines_);
    return *this;
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
      close(output_);
  }

  pid_t pid() const { return pid_; }
  const std::vector<std::string>& lines() const { return lines_; }

  // The first line (already read or arriving) that contains text; false at end of output or
  // after the deadline.
  bool WaitForLine(const std::string& text, std::string* found = nullptr, int seconds = 30) {
    size_t next = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      for (; next < lines_.size(); ++next) {
        if (lines_[next].find(text) != std::string::npos) {
          if (found)
            *found = lines_[next];
          return true;
        }
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
        return false;
    }
  }

  // Reads the rest of the output and reaps the child; its exit code, or -1.
  int Wait() {
    while (ReadSome(30000)) {
    }
    int status = 0;
    pid_t pid = pid_;
    pid_ = -1;
    if (waitpid(pid, &status, 0) != pid)
      return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Signal(int number) { kill(pid_, number); }

 private:
  bool ReadSome(int milliseconds) {
    if (output_ < 0)
      return false;
    pollfd descriptor{output_, POLLIN, 0};
    if (poll(&descriptor, 1, milliseconds) <= 0)
      return false;
    char chunk[4096];
    ssize_t got = read(output_, chunk, sizeof(chunk));
    if (got <= 0) {
      close(output_);
      output_ = -1;
      if (!buffer_.empty())
        lines_.push_back(buffer_);
      buffer_.clear();
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
    for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
      lines_.push_back(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffer_;
  std::vector<std::string> lines_;
};

// The environment of this process changed by overrides (an empty value removes a variable).
inline std::map<std::string, std::string> EnvironmentWith(
    const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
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

// Starts program with the words (the program's own name first) in folder, with the environment
// of this process changed by overrides.
inline ChildProcess StartChild(const std::string& program,
                               const std::vector<std::string>& words,
                               const std::string& folder,
                               const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> environment = EnvironmentWith(overrides);
  std::vector<std::string> texts;
  for (const auto& [name, value] : environment)
    texts.push_back(name + "=" + value);
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0)
    return ChildProcess();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], 1);
    dup2(pipe_ends[1], 2);
    if (chdir(folder.c_str()) != 0)
      _exit(127);
    std::vector<char*> argv, envp;
    for (const std::string& word : words)
      argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    for (const std::string& text : texts)
      envp.push_back(const_cast<char*>(text.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  return ChildProcess(pid, pipe_ends[0]);
}

// A folder holding a copy of launcher.exe, its save/setting.json (servers that refuse at once)
// and the HOME and XDG folders of its runs.
class LauncherFolder {
 public:
  LauncherFolder() {
    namespace fs = std::filesystem;
    fs::copy_file(LAUNCHER_EXE, Join("launcher.exe"));
    for (const char* name : {"home", "run", "data", "config"})
      fs::create_directories(Join(name));
    chmod(Join("run").c_str(), 0700);
    // Memory the font and crypto libraries keep for themselves is not the launcher's leak.
    dir_.WriteFile("leaks.supp", "leak:libfontconfig.so\nleak:libcrypto.so\n");
    dir_.WriteFile(
        "save/setting.json",
        "{\"GateURLs\": [\"http://127.0.0.1:9/\"], \"DlcURLs\": [\"http://127.0.0.1:9/\"],"
        " \"TrackURL\": \"http://127.0.0.1:9/track\","
        " \"CallbackURL\": \"http://127.0.0.1:9/cb\","
        " \"PublicIpURL\": \"http://127.0.0.1:9/ip\"}");
  }

  const TempDir& dir() const { return dir_; }
  std::string Join(const std::string& name) const { return dir_.Join(name); }

  std::map<std::string, std::string> Environment(bool with_display) const {
    std::map<std::string, std::string> environment{
        {"HOME", Join("home")},
        {"XDG_RUNTIME_DIR", Join("run")},
        {"XDG_DATA_HOME", Join("data")},
        {"XDG_CONFIG_HOME", Join("config")},
        {"LSAN_OPTIONS", "suppressions=" + Join("leaks.supp")}};
    if (!with_display)
      environment["DISPLAY"] = "";
    return environment;
  }

  ChildProcess Start(const std::vector<std::string>& arguments,
                     bool with_display = false,
                     std::map<std::string, std::string> extra = {}) const {
    std::vector<std::string> words{"./launcher.exe"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment = Environment(with_display);
    for (const auto& [name, value] : extra)
      environment[name] = value;
    return StartChild(Join("launcher.exe"), words, dir_.path(), environment);
  }

 private:
  TempDir dir_;
};

// The first line of a file that another process appends to, beginning with prefix; empty after
// the deadline.
inline std::string WaitForFileLine(const TempDir& dir,
                                   const std::string& name,
                                   const std::string& prefix,
                                   int seconds = 30) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    std::string text = dir.Exists(name) ? dir.ReadFile(name) : std::string();
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
        break;  // a line still being written
      std::string line = text.substr(start, end - start);
      if (line.compare(0, prefix.size(), prefix) == 0)
        return line;
      start = end + 1;
    }
    if (std::chrono::steady_clock::now() > deadline)
      return std::string();
    std::this_thread::yield();
  }
}
