/*
 * Passes SIGINT and SIGTERM to registered handlers through a pipe. The signal handler writes an
 * event byte, and a detached thread reads it and calls the handlers. The first call of
 * SetConsoleCtrlHandler sets this up; until then the signals act as they did before.
 */
#include "platform/win32/console_api.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int signal_pipe[2] = {-1, -1};
std::mutex handlers_lock;

std::vector<PHANDLER_ROUTINE>& Handlers() {
  // Never freed, so the detached thread can still use the list while the process exits.
  static auto* handlers = new std::vector<PHANDLER_ROUTINE>();
  return *handlers;
}

void OnSignal(int number) {
  unsigned char event = number == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT;
  // A signal handler may call write but may not take locks or allocate, so the handlers cannot run
  // here.
  [[maybe_unused]] ssize_t written = write(signal_pipe[1], &event, 1);
}

void DeliverEvents() {
  for (;;) {
    unsigned char event = 0;
    ssize_t got = read(signal_pipe[0], &event, 1);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return;
    std::vector<PHANDLER_ROUTINE> handlers;
    {
      // Handlers run on a copy, without the lock, so one of them may add or remove handlers
      // without a deadlock.
      std::lock_guard<std::mutex> hold(handlers_lock);
      handlers = Handlers();
    }
    for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) {
      if ((*handler)(event))
        break;
    }
  }
}

// The watcher lives as long as the process; the signal handler only writes one byte.
bool StartWatcher() {
  // The pipe comes first because both the thread and the signal handler use its ends.
  if (pipe2(signal_pipe, O_CLOEXEC) != 0)
    return false;
  std::thread(DeliverEvents).detach();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return true;
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  static bool watching = StartWatcher();
  if (!watching || !handler)
    return FALSE;
  std::lock_guard<std::mutex> hold(handlers_lock);
  std::vector<PHANDLER_ROUTINE>& handlers = Handlers();
  if (add) {
    handlers.push_back(handler);
    return TRUE;
  }
  // A handler added twice is listed twice, and one removal takes out only the earlier entry.
  auto found = std::find(handlers.begin(), handlers.end(), handler);
  if (found == handlers.end())
    return FALSE;
  handlers.erase(found);
  return TRUE;
}
