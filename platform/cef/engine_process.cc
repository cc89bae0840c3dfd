/*
 * Starts the engine as a child joined to the caller by two socket pairs, one for commands and one
 * for answers, and later waits for its exit or kills it. Start spawns the child on its ends and
 * gives the caller the other two. WaitForExit, once the child has ended, and Kill both reap it and
 * reset pid_ and pid_fd_, after which another start is possible.
 */
#include "platform/cef/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace cef_engine {

namespace {

// The pointers borrow the strings' storage, so words must outlive them; the null ends the list as
// exec expects.
std::vector<char*> WordPointers(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (const std::string& word : words)
    pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Descriptors 3 and 4 of the child are taken over by dup2, so the child's own ends must sit
// above them first.
int MoveAbove(int fd, int floor) {
  if (fd > floor)
    return fd;
  // With floor 4, descriptor 3 is copied to the lowest free number from 5 up.
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, floor + 1);
  ::close(fd);
  return moved;
}

bool MakePair(int pair[2]) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    return false;
  pair[0] = MoveAbove(pair[0], 4);
  pair[1] = MoveAbove(pair[1], 4);
  return pair[0] >= 0 && pair[1] >= 0;
}

bool SpawnWithPipe(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const std::string& log_file,
                   int child_reads,
                   int child_writes,
                   pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The engine's pipe mode reads commands on 3 and writes answers on 4. dup2 clears close-on-exec
  // on the copies, so these two survive the exec while the originals close.
  posix_spawn_file_actions_adddup2(&actions, child_reads, 3);
  posix_spawn_file_actions_adddup2(&actions, child_writes, 4);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals and the signal mask pass through exec, so the launcher's settings would
  // otherwise reach the engine.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv = WordPointers(arguments);
  std::vector<char*> envp = WordPointers(environment);
  int result =
      ::posix_spawn(&pid, arguments[0].c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0;
}

}  // namespace

EngineProcess::~EngineProcess() {
  if (running())
    Kill();
}

bool EngineProcess::Start(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment,
                          const std::string& log_file,
                          int& to_engine,
                          int& from_engine) {
  if (arguments.empty() || running())
    return false;
  int commands[2];
  int answers[2];
  if (!MakePair(commands))
    return false;
  if (!MakePair(answers)) {
    ::close(commands[0]);
    ::close(commands[1]);
    return false;
  }
  bool started = SpawnWithPipe(arguments, environment, log_file, commands[1], answers[1], pid_);
  ::close(commands[1]);
  ::close(answers[1]);
  // The child's ends are closed here in either case; a copy left open would keep from_engine from
  // reaching end of file once the engine is gone.
  if (!started) {
    pid_ = -1;
    ::close(commands[0]);
    ::close(answers[0]);
    return false;
  }
  // A pidfd becomes readable when the process ends, which lets WaitForExit poll with a time limit.
  pid_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  to_engine = commands[0];
  from_engine = answers[0];
  return true;
}

bool EngineProcess::WaitForExit(std::chrono::milliseconds limit) {
  if (!running())
    return true;
  if (pid_fd_ >= 0) {
    pollfd entry{pid_fd_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
      return false;
  }
  int status;
  // After poll has seen the exit, waitpid returns at once; without a pidfd it looks a single time
  // and does not wait.
  if (::waitpid(pid_, &status, pid_fd_ >= 0 ? 0 : WNOHANG) != pid_)
    return false;
  pid_ = -1;
  if (pid_fd_ >= 0)
    ::close(pid_fd_);
  pid_fd_ = -1;
  return true;
}

void EngineProcess::Kill() {
  if (!running())
    return;
  ::kill(pid_, SIGKILL);
  int status;
  // Reaping leaves no zombie behind; an interrupted wait is repeated.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (pid_fd_ >= 0)
    ::close(pid_fd_);
  pid_fd_ = -1;
}

}  // namespace cef_engine
